// The master server's list lines and list section, the registration path, and where the game
// finds the master server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "net/master_server.h"
#include "platform/os/settings.h"

namespace {

using Lines = std::vector<std::string>;

// Feeds literal text to the functions that turn a master server's reply into entries, build the
// path that announces a game and read the server's address, then compares the results. Several
// tests walk a table of cases, with SCOPED_TRACE naming the one that failed. Nothing here opens a
// connection. Only the last test touches state outside itself, an environment variable, and a
// scoped object restores it. The terminator below must be exactly 23 hyphens, since runs of 22 and
// 24 do not end the list.
const std::string kEnd(23, '-');

// No field of a line feeds fifthCount, so it is expected to be 0 for every entry, even one whose
// line carries a sixth field.
void ExpectEntry(const MasterListEntry& e, const std::string& name, const std::string& address, const std::string& map,
                 int players, int most) {
    EXPECT_EQ(e.name, name);
    EXPECT_EQ(e.address, address);
    EXPECT_EQ(e.map, map);
    EXPECT_EQ(e.numPlayers, players);
    EXPECT_EQ(e.maxPlayers, most);
    EXPECT_EQ(e.fifthCount, 0);
}

TEST(ServerListLine, SplitsFiveFieldsSkippingTheCharacterAfterEachSeparator) {
    // Text after a fifth separator is ignored. A count is read from its leading number, so "3
    // players" gives 3 while "lots" and an empty field give 0; -2 stays negative, and 99999999999
    // stops at 2147483647, the largest 32-bit int. An empty name or title still makes an entry.
    struct Case {
        std::string line;
        std::string name, address, map;
        int players, most;
    } cases[] = {
        {"Alpha### 192.168.1.20### Desert### 2### 8", "Alpha", "192.168.1.20", "Desert", 2, 8},
        {"Alpha### 192.168.1.20### Desert### 2### 8### and more", "Alpha", "192.168.1.20", "Desert", 2, 8},
        // Joined without blanks, each field loses its first character.
        {"Beta###x10.0.0.1###xArena###x1###x4", "Beta", "10.0.0.1", "Arena", 1, 4},
        {"Big Game### host-1.example.org### Two Rivers###  3 players### 8 max", "Big Game", "host-1.example.org",
         "Two Rivers", 3, 8},
        {"Odd### ::1### ### lots### ", "Odd", "::1", "", 0, 0},
        {"### 10.0.0.2### M### -2### 99999999999", "", "10.0.0.2", "M", -2, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto entry = ParseServerListLine(c.line);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(entry);
        ExpectEntry(*entry, c.name, c.address, c.map, c.players, c.most);
    }
}

TEST(ServerListLine, LinesThatCannotBeJoinedAreNoEntries) {
    // Fewer than four separators leave no fifth field and so no entry. In the other lines the
    // address decides: if it is empty, holds a blank or shell characters, or starts with a hyphen,
    // the whole line is dropped instead of being trimmed to something usable.
    for (const char* line : {
             "",                                      // the empty line after each CR LF
             "Alpha### 10.0.0.1### Desert### 2",      // three separators
             "Alpha",                                 //
             "Alpha### ### Desert### 2### 8",         // no address
             "Alpha### 10.0.0.1;reboot### D### 2### 8",  // not a host name
             "Alpha### $(id)### D### 2### 8",         //
             "Alpha### -oProxy### D### 2### 8",       // would read as an option
             "Alpha### 10.0.0.1 x### D### 2### 8",    //
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseServerListLine(line));
    }
    // Both sides of the limit: a host name of 253 characters passes, one of 254 loses the line. An
    // address cannot be shortened as a name can, because the shorter text would mean another host.
    EXPECT_FALSE(ParseServerListLine("A### " + std::string(254, 'h') + "### D### 2### 8"));
    EXPECT_TRUE(ParseServerListLine("A### " + std::string(253, 'h') + "### D### 2### 8"));
}

TEST(ServerListLine, LongNamesAndTitlesAreCut) {
    // 100 characters exceed both limits. Too long a name or title costs only its tail, and the
    // fields after it are still found.
    auto entry = ParseServerListLine(std::string(100, 'n') + "### 10.0.0.1### " + std::string(100, 'm') + "### 1### 2");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, std::string(kMaxListedNameLength, 'n'));
    EXPECT_EQ(entry->map, std::string(kMaxListedMapLength, 'm'));
}

TEST(ServerList, TheSectionRunsFromTheListLineToTheTerminator) {
    // All three lines are complete entries, so one that is absent from a result was left out for
    // its place in the reply, not for its text.
    const std::string a = "Alpha### 10.0.0.1### Desert### 2### 8", b = "Beta### 10.0.0.2### Arena### 1### 4",
                      c = "Gamma### 10.0.0.3### Pit### 0### 2";
    // Blank lines inside the section are skipped, as is a second list line, which has no
    // separators. The X-Game header has all five fields but comes before the list line, so it must
    // not count. A terminator that comes first ends the reading, and the list after it yields
    // nothing.
    struct Case {
        const char* what;
        Lines lines;
        std::vector<std::string> names;
    } cases[] = {
        {"an empty section", {"HTTP/1.0 200 OK", "", "", "", "SERVERLIST:", "", kEnd, ""}, {}},
        {"CR LF lines and headers before the list",
         {"HTTP/1.0 200 OK", "", "X-Game: Early### 10.0.0.9### M### 1### 2", "", "", "", "SERVERLIST:", "", a, "", b,
          "", kEnd, "", c},
         {"Alpha", "Beta"}},
        {"22 and 24 hyphens are entries' neighbours", {"SERVERLIST:", a, std::string(22, '-'), b, std::string(24, '-'), c, kEnd},
         {"Alpha", "Beta", "Gamma"}},
        {"no terminator", {"SERVERLIST:", a, b}, {"Alpha", "Beta"}},
        {"no list line", {"HTTP/1.0 200 OK", a, b, kEnd}, {}},
        {"a terminator before the list line", {kEnd, "SERVERLIST:", a}, {}},
        {"a list line that is not exact", {"SERVERLIST: ", a, "serverlist:", b}, {}},
        {"a second list line", {"SERVERLIST:", a, "SERVERLIST:", b}, {"Alpha", "Beta"}},
        {"no lines at all", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> names;
        for (const MasterListEntry& e : ParseServerList(k.lines)) names.push_back(e.name);
        EXPECT_EQ(names, k.names);
    }
}

TEST(ServerList, KeepsAtMostItsNumberOfEntries) {
    Lines lines{"SERVERLIST:"};
    // The numbered names show which entries stay when the reply holds more than the limit: the
    // first ones, in the server's order.
    for (int i = 0; i < 200; ++i) lines.push_back("G" + std::to_string(i) + "### 10.0.0.1### M### 1### 2");
    auto list = ParseServerList(lines);
    ASSERT_EQ(list.size(), kMaxServerListEntries);
    EXPECT_EQ(list.front().name, "G0");
    EXPECT_EQ(list.back().name, "G" + std::to_string(kMaxServerListEntries - 1));
}

TEST(Registration, ValuesAreEncodedSoTheyCannotAddOrCutKeys) {
    EXPECT_EQ(UrlEncode("Azaz09-._~"), "Azaz09-._~");
    EXPECT_EQ(UrlEncode("a b&c#d=e?f/g%h+"), "a%20b%26c%23d%3De%3Ff%2Fg%25h%2B");
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end after CR LF. The last byte, 0xE9, must come out as %E9 even where char is signed.
    EXPECT_EQ(UrlEncode(std::string("\r\n\0\x7f\xe9", 5)), "%0D%0A%00%7F%E9");
    EXPECT_EQ(RegistrationPath("Joe's Game", "Desert Storm", 8),
              "/tvkserver/server.php?serverName=Joe%27s%20Game&mapName=Desert%20Storm&numPlayers=1&maxPlayers=8");
    // Left as they are, the & would start a second numPlayers key and the # would begin a
    // fragment, cutting off both counts.
    EXPECT_EQ(RegistrationPath("A&numPlayers=9", "B#frag", 4),
              "/tvkserver/server.php?serverName=A%26numPlayers%3D9&mapName=B%23frag&numPlayers=1&maxPlayers=4");
}

TEST(MasterServerAddress, TakesAHostAndAnOptionalPort) {
    using A = MasterServerAddress;
    // Without a port the result is 80, and a given port must be a whole number from 1 to 65535. A
    // bare ::1 is taken as an address, not as a host with port 1; brackets are needed to add a
    // port to it and may hold nothing but such an address. Blanks are trimmed at the ends only.
    struct Case {
        const char* text;
        std::optional<A> address;
    } cases[] = {
        {"master.example.org", A{"master.example.org", 80}},
        {"  10.0.0.5:8080 ", A{"10.0.0.5", 8080}},
        {"[::1]:2364", A{"::1", 2364}},
        {"[::1]", A{"::1", 80}},
        {"::1", A{"::1", 80}},
        {"localhost:65535", A{"localhost", 65535}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:80x", std::nullopt},
        {":80", std::nullopt},
        {"host name", std::nullopt},
        {"http://host", std::nullopt},
        {"host/path", std::nullopt},
        {"[::1", std::nullopt},
        {"[host]:80", std::nullopt},
        {"[::1]x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMasterServerAddress(c.text), c.address);
    }
}

// Sets or clears the run's variable for one test, and puts the old state back.
class ScopedVariable {
public:
    explicit ScopedVariable(const char* value) {
        // The old value is copied into a string at once, since the pointer from getenv may no
        // longer be valid after setenv.
        if (const char* old = std::getenv(kMasterServerVariable)) old_ = old;
        if (value)
            setenv(kMasterServerVariable, value, 1);
        else
            unsetenv(kMasterServerVariable);
    }
    ~ScopedVariable() {
        // A variable that was not set is removed again, not set to empty, because an empty one has
        // a meaning of its own.
        if (old_)
            setenv(kMasterServerVariable, old_->c_str(), 1);
        else
            unsetenv(kMasterServerVariable);
    }

private:
    // Empty when the variable was not set before.
    std::optional<std::string> old_;
};

TEST(MasterServerAddress, TheSettingNamesItAndTheVariableOverridesItForARun) {
    os::MemorySettingsStore store;
    {
        // Clears the variable first, so that one set in the tester's own environment cannot decide
        // the result.
        ScopedVariable none(nullptr);
        EXPECT_FALSE(MasterServerFromSettings(&store)) << "no host is built in";
        store.Set("masterServer", "lists.example.org:8000");
        EXPECT_EQ(MasterServerFromSettings(&store), (MasterServerAddress{"lists.example.org", 8000}));
        store.Set("masterServer", "bad host");
        EXPECT_FALSE(MasterServerFromSettings(&store));
    }
    store.Set("masterServer", "lists.example.org");
    {
        // The store holds a valid address throughout, so the result can only come from the
        // variable.
        ScopedVariable run("127.0.0.1:9000");
        EXPECT_EQ(MasterServerFromSettings(&store), (MasterServerAddress{"127.0.0.1", 9000}));
    }
    {
        ScopedVariable off("");
        EXPECT_FALSE(MasterServerFromSettings(&store)) << "set but empty: no master server for this run";
    }
}

}  // namespace
