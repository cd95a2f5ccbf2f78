// The map reader on arbitrary bytes: it must refuse or accept without fault, and whatever it
// accepts must write, read back to the same bytes and build a map.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "world/map/game_map.h"
#include "world/map/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::string error;
    MapSummary summary;
    DecodeMapSummary(bytes, summary, error);
    MapFile header;
    DecodeMapHeader(bytes, header, error);

    MapFile file;
    if (!DecodeMap(bytes, file, error)) return 0;
    std::vector<uint8_t> written, rewritten;
    MapFile again;
    if (!EncodeMap(file, written, error) || !DecodeMap(written, again, error) || !EncodeMap(again, rewritten, error) ||
        rewritten != written)
        std::abort();

    auto map = GameMap::FromMapFile(nullptr, nullptr, file, "Maps//fuzz.map", MapUse::Play, &error);
    if (!map) std::abort();
    // Short walks only: a walk of more than 500 steps writes a report file.
    const float x0 = map->MinX(), z0 = map->MinZ();
    map->IsPathClear({x0 + 1, 0, z0 + 1}, {x0 + 40, 0, z0 + 25}, nullptr, nullptr);
    map->IsBlocked(map->MaxX(), z0, map->CellIndexAt(map->MaxX(), z0));
    return 0;
}
