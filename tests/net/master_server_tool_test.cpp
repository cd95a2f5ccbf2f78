// The test master server of the tools: announcements, the list it answers, expiry, and what it
// refuses; then the game's HTTP client against it on the loopback address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_server.h"
#include "net/http_get_lines.h"
#include "net/master_server.h"

namespace {

using master::GameList;

// Calls the list with request paths, sender addresses and times in milliseconds, so that expiry is
// tested without waiting, and ends with a real server on a port of its own. Announcements are
// mostly built by the game's RegistrationPath, and several replies are read back by its
// ParseServerList, so both sides must agree on the format. The head below stops before the
// Content-Length number, which changes with the body.
const std::string kListHead =
    "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: ";

// The body of a reply, after its blank line.
std::string Body(const std::string& reply) {
    size_t end = reply.find("\r\n\r\n");
    // A reply without a blank line gives an empty body, which no expected list matches; the 4
    // skips the two CR LF pairs.
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}
// Without a CR LF, find returns npos and the whole reply is returned.
std::string Status(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

TEST(MasterServerList, AnnouncedGamesAreListedOncePerAddressUntilTheyExpire) {
    GameList list(60000);
    // An empty list still has its first line and its terminator, so a reader can tell it from a
    // reply that was cut short.
    EXPECT_EQ(Body(list.Answer("/tvkserver/client.php", "10.0.0.9", 0)), "SERVERLIST:\r\n-----------------------\r\n");
    EXPECT_EQ(Status(list.Answer(RegistrationPath("Joe's Game", "Desert Storm", 8), "10.0.0.1", 1000)),
              "HTTP/1.0 200 OK");
    list.Answer("/tvkserver/server.php?serverName=Beta&mapName=Arena&numPlayers=1&maxPlayers=4", "10.0.0.2", 2000);
    const std::string reply = list.Answer("/tvkserver/client.php", "10.0.0.9", 3000);
    EXPECT_EQ(reply.substr(0, kListHead.size()), kListHead);
    EXPECT_EQ(Body(reply),
              "SERVERLIST:\r\n"
              "Joe's Game### 10.0.0.1### Desert Storm### 1### 8\r\n"
              "Beta### 10.0.0.2### Arena### 1### 4\r\n"
              "-----------------------\r\n");

    // Announcing again from the same address replaces the game and keeps it for longer.
    list.Answer(RegistrationPath("Joe's Game", "Canyon", 6), "10.0.0.1", 50000);
    // The first announcement, made at 1000, would have run out at 61000, so being listed at 62000
    // proves the renewal. Beta is exactly 60000 old here, and that age already counts as expired.
    std::vector<master::ListedGame> games = list.Games(62000);
    ASSERT_EQ(games.size(), 1u) << "Beta was announced at 2 s and is gone at 62 s";
    EXPECT_EQ(games[0].map, "Canyon");
    EXPECT_EQ(games[0].maxPlayers, 6);
    // 50000 + 60000 = 110000: the renewed game goes at the moment its time is up.
    EXPECT_TRUE(list.Games(110000).empty());
}

TEST(MasterServerList, ValuesAreKeptToWhatTheGameCanReadBack) {
    GameList list(60000);
    // Three # in a row would read as a separator, so A###B is stored as A##B. A # at the end goes
    // too, since it would run into the separator that follows and shift the split. CR and LF
    // become blanks to keep the game on one line. Counts that are missing, negative or not numbers
    // become 0, and 1000 players become 64.
    struct Case {
        const char* query;
        const char* name;
        const char* map;
        int players, most;
    } cases[] = {
        {"serverName=A%23%23%23B&mapName=x%0D%0Ay&numPlayers=2&maxPlayers=8", "A##B", "x  y", 2, 8},
        {"serverName=Room%20%231%23&mapName=Pit%23%23&numPlayers=lots&maxPlayers=-3", "Room #1", "Pit", 0, 0},
        {"mapName=M&serverName=a+b&maxPlayers=1000", "a b", "M", 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Each case announces from the same address and so replaces the one before, which is why
        // exactly one entry is read back.
        EXPECT_EQ(Status(list.Answer(std::string("/tvkserver/server.php?") + c.query, "10.0.0.1", 0)), "HTTP/1.0 200 OK");
        std::vector<std::string> lines;
        std::string partial;
        std::string reply = list.Answer("/tvkserver/client.php", "10.0.0.5", 0);
        // The raw reply is split into lines and parsed by the game's own code, so the values
        // compared are the ones a player would see.
        AppendLines(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), lines, partial);
        std::vector<MasterListEntry> read = ParseServerList(lines);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].name, c.name);
        EXPECT_EQ(read[0].map, c.map);
        EXPECT_EQ(read[0].address, "10.0.0.1");
        EXPECT_EQ(read[0].numPlayers, c.players);
        EXPECT_EQ(read[0].maxPlayers, c.most);
    }
    std::string longName(100, 'n');
    list.Answer(RegistrationPath(longName, "M", 2), "10.0.0.1", 0);
    EXPECT_EQ(list.Games(0)[0].name.size(), kMaxListedNameLength);
}

TEST(MasterServerList, RefusesWhatIsNoAnnouncementAndAFullList) {
    // The second argument is the most games the list holds, two here.
    GameList list(60000, 2);
    EXPECT_EQ(Status(list.Answer("/index.html", "10.0.0.1", 0)), "HTTP/1.0 404 Not Found");
    EXPECT_EQ(Status(list.Answer("/tvkserver/server.php?mapName=M", "10.0.0.1", 0)), "HTTP/1.0 400 Bad Request");
    // G is no hex digit, and in the next request the escape ends after one digit. Either makes the
    // whole announcement fail, and none of these requests may leave an entry.
    EXPECT_EQ(Status(list.Answer("/tvkserver/server.php?serverName=%G1&mapName=M", "10.0.0.1", 0)),
              "HTTP/1.0 400 Bad Request");
    EXPECT_EQ(Status(list.Answer("/tvkserver/server.php?serverName=A%2&mapName=M", "10.0.0.1", 0)),
              "HTTP/1.0 400 Bad Request");
    EXPECT_TRUE(list.Games(0).empty());
    list.Answer(RegistrationPath("A", "M", 2), "10.0.0.1", 0);
    list.Answer(RegistrationPath("B", "M", 2), "10.0.0.2", 0);
    EXPECT_EQ(Status(list.Answer(RegistrationPath("C", "M", 2), "10.0.0.3", 0)), "HTTP/1.0 503 Service Unavailable");
    EXPECT_EQ(Status(list.Answer(RegistrationPath("A2", "M", 2), "10.0.0.1", 0)), "HTTP/1.0 200 OK")
        << "a listed host may still announce again";
    EXPECT_EQ(list.Games(0).size(), 2u);
}

TEST(MasterServerQuery, DecodesValuesByKey) {
    std::string v;
    // Both %20 and + decode to a blank.
    EXPECT_TRUE(master::QueryValue("a=1&b=x%20y+z&c=", "b", v));
    EXPECT_EQ(v, "x y z");
    EXPECT_TRUE(master::QueryValue("a=1&b=2&c=", "c", v));
    EXPECT_EQ(v, "");
    // The key must match as a whole: ab does not answer for a.
    EXPECT_TRUE(master::QueryValue("ab=1&a=2", "a", v));
    EXPECT_EQ(v, "2");
    EXPECT_FALSE(master::QueryValue("a=1", "b", v));
    // False stands for a broken escape as well as for a missing key, while a key with an empty
    // value is found.
    EXPECT_FALSE(master::QueryValue("a=%4", "a", v));
}

TEST(MasterServerProgram, ServesTheGameOverTheLoopbackAddress) {
    master::Server server;
    // Port 0 lets the system pick a free port, so the test cannot collide with another program;
    // Port() then tells which one to call.
    ASSERT_EQ(server.Start("127.0.0.1", 0), tcp::Status::Ok);
    std::vector<std::string> lines;
    ASSERT_TRUE(HttpGetLines("127.0.0.1", RegistrationPath("Loop", "Ring", 4), lines, server.Port()));
    EXPECT_EQ(lines.at(0), "HTTP/1.0 200 OK");
    lines.clear();
    ASSERT_TRUE(HttpGetLines("127.0.0.1", kServerListPath, lines, server.Port()));
    std::vector<MasterListEntry> list = ParseServerList(lines);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Loop");
    // The registration path carries no address, so this one was taken from the connection.
    EXPECT_EQ(list[0].address, "127.0.0.1");

    // A client that sends half a request and then nothing holds the server for its time-out only.
    tcp::Socket idle;
    // Connected and sent before the next request, so the server has the unfinished one waiting
    // when the real client calls. The socket stays open to the end of the test.
    ASSERT_EQ(idle.Connect("127.0.0.1", server.Port(), 1000), tcp::Status::Ok);
    ASSERT_EQ(idle.Send(std::string_view("GET /tvk"), 1000), tcp::Status::Ok);
    lines.clear();
    EXPECT_TRUE(HttpGetLines("127.0.0.1", "/nothing", lines, server.Port()));
    EXPECT_EQ(lines.at(0), "HTTP/1.0 404 Not Found");

    std::vector<master::Server::Request> requests = server.Requests();
    // The registration, the list and /nothing: a path answered with 404 is recorded too, the half
    // request is not.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].line, "GET /tvkserver/server.php?serverName=Loop&mapName=Ring&numPlayers=1&maxPlayers=4 HTTP/1.0");
    EXPECT_EQ(requests[0].peer, "127.0.0.1");
    EXPECT_EQ(requests[2].line, "GET /nothing HTTP/1.0");

    server.Stop();
    lines.clear();
    // Once stopped, the server must no longer answer on its old port.
    EXPECT_FALSE(HttpGetLines("127.0.0.1", kServerListPath, lines, server.Port()));
}

}  // namespace
