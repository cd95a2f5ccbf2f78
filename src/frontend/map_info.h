// One entry of a map list: a map file's title and player count, or a map-list file with the names
// of its rotation; and what the lists and the campaigns read from disk.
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
    std::vector<std::string> mapNames;  // the rotation: map names as the file gives them
    size_t current = 0;                 // index in mapNames of the map to play next
};

// Map-list files longer than this are read only this far.
inline constexpr size_t kMaxMapListBytes = 1 << 20;
// Titles of map-list files are cut to this many characters.
inline constexpr size_t kMaxMapListTitle = 59;

// Reads the first header fields of a map file, or a whole map-list file (a text file that starts
// with the word "maplist"), into `info`; the directory entry is left alone. A map list has level
// id 1; a map stores its map number from version 0.8 on, else 0. A file that cannot be read lists
// as "Untitled" for 4 players with level id 0.
void ReadMapHeader(const std::string& path, int32_t& levelId, MapInfo& info);

// The path "Campaigns//folder//file" of the first level file, in listing order, of the campaign
// folder whose level id is `levelId`. False when there is none or the folder name is not bare.
bool FindCampaignLevel(int32_t levelId, const std::string& folder, std::string& path);

// The ".map" files of a folder (sub-folders are not maps), in listing order.
std::vector<os::DirEntry> ListMapFiles(const std::string& folder);
