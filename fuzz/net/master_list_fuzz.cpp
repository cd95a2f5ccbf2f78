// The test master server on arbitrary requests: each line of the input is a request target sent
// from one of four addresses. Whatever was announced, the list it answers must read back in the
// game as exactly the games it keeps, field for field.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "list_server.h"
#include "net/http_get_lines.h"
#include "net/master_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    master::GameList list(1000000, 3);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    uint64_t now = 0;
    for (int i = 0; !input.empty() && i < 16; ++i) {
        size_t end = input.find('\n');
        std::string_view target = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        std::string address = "10.0.0." + std::to_string(i % 4);
        std::string reply = list.Answer(target, address, now += 10);
        if (reply.rfind("HTTP/1.0 ", 0) != 0) std::abort();
    }
    std::string reply = list.Answer(std::string(kServerListPath), "10.0.0.9", now);
    std::vector<std::string> lines;
    std::string partial;
    AppendLines(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), lines, partial);
    std::vector<MasterListEntry> read = ParseServerList(lines);
    std::vector<master::ListedGame> kept = list.Games(now);
    if (read.size() != kept.size() || kept.size() > 3) std::abort();
    for (size_t i = 0; i < read.size(); ++i) {
        const MasterListEntry& e = read[i];
        const master::ListedGame& g = kept[i];
        if (e.name != g.name || e.map != g.map || e.address != g.address) std::abort();
        if (e.numPlayers != g.numPlayers || e.maxPlayers != g.maxPlayers) std::abort();
    }
    return 0;
}
