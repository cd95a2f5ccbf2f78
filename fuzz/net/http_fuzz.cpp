// A master server's reply is outside input, split into lines a block at a time. The first byte
// sets the block size; no line may keep a line end or a NUL, and nothing is invented. The lines
// then read as a server list: every entry within its limits, every address a host name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/http_get_lines.h"
#include "net/master_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t block = size_t(data[0]) + 1;
    std::vector<std::string> lines;
    std::string partial;
    for (size_t i = 1; i < size; i += block) AppendLines(data + i, std::min(block, size - i), lines, partial);
    size_t chars = partial.size();
    for (const std::string& line : lines) {
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
        chars += line.size() + 1;
    }
    if (partial.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
    if (chars > size + lines.size()) std::abort();
    std::vector<MasterListEntry> list = ParseServerList(lines);
    if (list.size() > kMaxServerListEntries) std::abort();
    for (const MasterListEntry& e : list) {
        if (e.name.size() > kMaxListedNameLength || e.map.size() > kMaxListedMapLength) std::abort();
        if (!IsHostAddress(e.address) || e.fifthCount != 0) std::abort();
    }
    return 0;
}
