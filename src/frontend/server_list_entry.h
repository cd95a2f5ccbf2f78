// One game that the master server offers, as the network-game list shows and joins it.
#pragma once
#include <cstdint>
#include <string>

struct ServerListEntry {
    std::string name;     // the game's (server's) name
    std::string map;      // the title of its map
    std::string address;  // the host that a join enumerates
    int32_t numPlayers = 0;
    int32_t maxPlayers = 0;
    int32_t fifthCount = 0;  // 0 for every entry read from the list; shown as the row's last column
};
