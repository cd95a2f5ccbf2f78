/*
 * Reads the master server's list reply, builds the path that registers a hosted game and works out
 * where the master server is. ParseServerList finds the list section and hands its lines to
 * ParseServerListLine, which cuts them at the separators and limits the length of the stored text.
 * Addresses from the list and from the settings must both pass IsHostAddress before they are kept.
 * No state is held between calls, and input that cannot be used gives an empty optional or a
 * skipped line.
 */
#include "net/master_server.h"

#include <algorithm>
#include <cstdlib>

#include "platform/os/numbers.h"
#include "shell/settings/registry_settings.h"

namespace {

constexpr size_t kSettingBuffer = 200;

// The characters from `from` up to `to` (or to the end), empty where that range is empty.
std::string_view Field(std::string_view line, size_t from, size_t to) {
    // Callers start one character past a separator, which may lie beyond the end of the line,
    // where substr would throw.
    if (from >= line.size()) return {};
    to = std::min(to, line.size());
    return from < to ? line.substr(from, to - from) : std::string_view();
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Drops blanks and tabs at both ends; the result still points into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
    // Five digits reach at most 99999, so the sum cannot overflow before the range check. Signs
    // and blanks are refused, while leading zeros pass: "00080" is 80.
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + uint32_t(c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    return uint16_t(port);
}

}  // namespace

bool IsHostAddress(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostNameLength) return false;
    if (text.find(':') != std::string_view::npos)
        return std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        });
    if (text.front() == '-' || text.front() == '.') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
    });
}

std::optional<MasterListEntry> ParseServerListLine(std::string_view line) {
    constexpr size_t kSep = kServerListSeparator.size();
    auto find = [&](size_t from) { return line.find(kServerListSeparator, from); };
    const size_t p1 = find(0);
    if (p1 == std::string_view::npos) return std::nullopt;
    const size_t p2 = find(p1 + kSep);
    if (p2 == std::string_view::npos) return std::nullopt;
    const size_t p3 = find(p2 + kSep);
    if (p3 == std::string_view::npos) return std::nullopt;
    const size_t p4 = find(p3 + kSep);
    if (p4 == std::string_view::npos) return std::nullopt;
    // A fifth separator is optional: without one p5 is npos, and Field cuts the last count at the
    // end of the line.
    const size_t p5 = find(p4 + kSep);

    std::string_view address = Field(line, p1 + kSep + 1, p2);
    if (!IsHostAddress(address)) return std::nullopt;
    MasterListEntry entry;
    // The name begins the line, so no character is skipped before it.
    entry.name = std::string(line.substr(0, std::min(p1, kMaxListedNameLength)));
    entry.address = std::string(address);
    std::string_view map = Field(line, p2 + kSep + 1, p3);
    entry.map = std::string(map.substr(0, std::min(map.size(), kMaxListedMapLength)));
    entry.numPlayers = os::AtoI(Field(line, p3 + kSep + 1, p4));
    entry.maxPlayers = os::AtoI(Field(line, p4 + kSep + 1, p5));
    entry.fifthCount = 0;
    return entry;
}

std::vector<MasterListEntry> ParseServerList(const std::vector<std::string>& lines) {
    std::vector<MasterListEntry> list;
    bool inList = false;
    for (const std::string& line : lines) {
        if (line == kServerListEnd) break;
        if (inList && list.size() < kMaxServerListEntries)
            if (auto entry = ParseServerListLine(line)) list.push_back(std::move(*entry));
        // Tested after the parse, so the start marker itself is not tried as an entry.
        if (line == kServerListStart) inList = true;
    }
    return list;
}

std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast a byte such as 0xE9 could be negative and index kHex out of range. As
        // unsigned it splits into 0xE and 0x9 and gives "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string RegistrationPath(std::string_view serverName, std::string_view mapTitle, int startPositions) {
    // Encoding keeps an '&' or '=' in a name from starting another parameter, and leaves no
    // blanks, which HttpGetLines would refuse. "My Game" on "Desert" with 4 starts ends in
    // "?serverName=My%20Game&mapName=Desert&numPlayers=1&maxPlayers=4".
    return std::string(kRegistrationPath) + "?serverName=" + UrlEncode(serverName) + "&mapName=" + UrlEncode(mapTitle) +
           "&numPlayers=1&maxPlayers=" + std::to_string(startPositions);
}

std::optional<MasterServerAddress> ParseMasterServerAddress(std::string_view text) {
    text = Trim(text);
    MasterServerAddress address;
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:8080" the bracket closes at 4, the host is the 3 characters "::1" and the
        // rest is ":8080".
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (host.find(':') == std::string_view::npos) return std::nullopt;
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else if (size_t colon = text.find(':'); colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        // Exactly one colon separates host and port. With two or more, as in "fe80::1", the whole
        // text stays the host and the port keeps its default of 80.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty() || host.find(':') != std::string_view::npos) return std::nullopt;
    }
    // Empty text, and a port without a host such as ":80", end here.
    if (!IsHostAddress(host)) return std::nullopt;
    if (!port.empty()) {
        auto number = ParsePort(port);
        if (!number) return std::nullopt;
        address.port = *number;
    }
    address.host = std::string(host);
    return address;
}

std::optional<MasterServerAddress> MasterServerFromSettings(os::SettingsStore* store) {
    // A variable that is set decides alone: if its text is no address the result is empty, and the
    // settings are not asked.
    if (const char* run = std::getenv(kMasterServerVariable)) return ParseMasterServerAddress(run);
    SettingsKey key(store);
    return ParseMasterServerAddress(RegReadString(key.Store(), kMasterServerSetting, kSettingBuffer));
}
