// What the game says to the master server and reads from it: the list reply's line format, the
// registration request of a hosted game, and where the master server is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {
class SettingsStore;
}  // namespace os

inline constexpr std::string_view kServerListPath = "/tvkserver/client.php";
inline constexpr std::string_view kRegistrationPath = "/tvkserver/server.php";
inline constexpr std::string_view kServerListStart = "SERVERLIST:";
inline constexpr std::string_view kServerListEnd = "-----------------------";  // 23 hyphens
inline constexpr std::string_view kServerListSeparator = "###";

// What a list entry keeps of a peer's reply: longer names and titles are cut, further entries
// are dropped, and an address longer than a host name can be is no address at all.
inline constexpr size_t kMaxListedNameLength = 32;
inline constexpr size_t kMaxListedMapLength = 64;
inline constexpr size_t kMaxHostNameLength = 253;
inline constexpr size_t kMaxServerListEntries = 64;

// The master server's host: the environment variable for one run, else the settings value.
inline constexpr const char* kMasterServerVariable = "TARVOK_MASTER_SERVER";
inline constexpr std::string_view kMasterServerSetting = "masterServer";

// One game that the master server lists: what its line says.
struct MasterListEntry {
    std::string name;     // the game's (server's) name
    std::string map;      // the title of its map
    std::string address;  // the host that a join enumerates
    int32_t numPlayers = 0;
    int32_t maxPlayers = 0;
    int32_t fifthCount = 0;  // 0 for every entry read from the list
};

// One line of the list section: five fields split by "###", each after the first beginning one
// character past the end of its separator (so "Alpha### 10.0.0.1### Desert### 2### 8" reads
// without blanks). The counts read as atoi reads them; the fifth count is 0. Nothing for a line
// with fewer than four separators (an empty line included) or whose address is not a host name
// or a numeric address.
std::optional<MasterListEntry> ParseServerListLine(std::string_view line);

// The entries of a reply's lines in reply order: the lines after the first "SERVERLIST:" up to
// the first later line of exactly 23 hyphens, or to the end. Lines that are not entries are skipped.
std::vector<MasterListEntry> ParseServerList(const std::vector<std::string>& lines);

// The text as a URL query value: every byte but ASCII letters, digits and "-._~" as %XX.
std::string UrlEncode(std::string_view text);

// The path that announces a hosted game, its one player and its start-position count.
std::string RegistrationPath(std::string_view serverName, std::string_view mapTitle, int startPositions);

// True for a host name ("master.example.org", "10.0.0.5") or an IPv6 address ("::1"): the
// characters a name lookup takes, nothing that would mean anything else to anybody.
bool IsHostAddress(std::string_view text);

struct MasterServerAddress {
    std::string host;
    uint16_t port = 80;
    bool operator==(const MasterServerAddress&) const = default;
};

// "host", "host:port", "[v6]:port" or a bare IPv6 address, with blanks around it allowed.
// Nothing for empty text or anything else.
std::optional<MasterServerAddress> ParseMasterServerAddress(std::string_view text);

// Where the master server is for this run: TARVOK_MASTER_SERVER when it is set (set but empty:
// none), else the "masterServer" value of the settings (`store`, or the settings file when null).
// Nothing when neither names one: then the game does not ask any.
std::optional<MasterServerAddress> MasterServerFromSettings(os::SettingsStore* store);
