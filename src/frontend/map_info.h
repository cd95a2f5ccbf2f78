// One entry of a map list: a map file's title and player count, or a map-list file with the names
// of its rotation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/files.h"

struct MapInfo {
    os::DirEntry entry;  // the file as the directory walk found it
    std::string title;
    int32_t maxPlayers = 0;
    uint8_t headerFlag = 0;   // the header's first flag byte
    uint8_t mapListFlag = 0;  // 1 for a map-list file
    std::vector<std::string> mapNames;  // the rotation: bare map names without folder or ".map"
    size_t current = 0;                 // index in mapNames of the map to play next
};
