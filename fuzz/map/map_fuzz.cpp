// The map reader on arbitrary bytes: it must refuse or accept without fault, and whatever it
// accepts must write, read back to the same bytes and build a map.
#include <algorithm>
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
    // A short walk between points of the wrap square, which always ends within 500 steps: a
    // longer one would write its report file.
    const float h = map->MapSize() / 2, span = std::min(map->MapSize() * 0.8f, 300.0f);
    map->IsPathClear({-h + 1, 0, -h + 1}, {-h + span, 0, -h + span / 2}, nullptr, nullptr);
    map->IsBlocked(map->MaxX(), map->MinZ(), map->CellIndexAt(map->MaxX(), map->MinZ()));
    return 0;
}
