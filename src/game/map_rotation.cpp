/*
 * Picks the next map's path from a named list, else by random draws, else from the rotation
 * itself, whose list position moves on with use.
 */
#include "game/map_rotation.h"

#include "shell/rand_int.h"

namespace {
constexpr int kRandomTries = 1000;
const std::string kMapsFolder = "Maps//";
}  // namespace

bool NextRotationMap(MapInfo& rotation, const std::vector<MapInfo>& mapList, std::string& path) {
    // A map list without names plays as a single map would.
    if (rotation.mapListFlag && !rotation.mapNames.empty()) {
        if (rotation.current >= rotation.mapNames.size()) rotation.current = 0;
        const std::string& name = rotation.mapNames[rotation.current];
        rotation.current = (rotation.current + 1) % rotation.mapNames.size();
        path = kMapsFolder + name + ".map";
        // The position has moved on already, so a refused name is not tried again by the next
        // call.
        return os::IsBareFileName(name);
    }
    // The bound ends the search when the draws keep hitting map lists.
    for (int i = 0; i < kRandomTries && !mapList.empty(); ++i) {
        size_t pick = size_t(RandInt(int(mapList.size())));
        if (pick < mapList.size() && !mapList[pick].mapListFlag) {
            path = kMapsFolder + mapList[pick].entry.name;
            return true;
        }
    }
    path = kMapsFolder + rotation.entry.name;
    return true;
}
