// The map lists' header reader on arbitrary files: map-list text and binary map headers alike
// must read without fault, with titles and names within their limits.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/map_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/tv_fuzz_map_list_" + std::to_string(getpid()) + ".map";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    MapInfo info;
    int32_t level = 0;
    ReadMapHeader(path, level, info);
    if (info.mapListFlag) {
        if (info.title.size() > kMaxMapListTitle || level != 1) std::abort();
        for (const std::string& name : info.mapNames) {
            if (name.empty()) std::abort();
            for (char c : name)
                if (std::isspace(static_cast<unsigned char>(c))) std::abort();
        }
    } else if (info.title.size() > 199) {
        std::abort();
    }
    return 0;
}
