// The network-game list from the master server, and the announcement of a hosted game. Both
// requests block the frame for at most the HTTP client's time-outs.
#include <string>
#include <vector>

#include "frontend/front_end_menu.h"
#include "net/http_get_lines.h"
#include "net/master_server.h"
#include "game/game.h"

void FrontEndMenu::FetchServerList() {
    std::vector<std::string> lines;
    // A failed request leaves no lines, and so an empty list.
    if (auto master = MasterServerFromSettings(game->settings))
        HttpGetLines(master->host, kServerListPath, lines, master->port);
    serverList.clear();
    for (MasterListEntry& listed : ParseServerList(lines))
        serverList.push_back({std::move(listed.name), std::move(listed.map), std::move(listed.address), listed.numPlayers,
                              listed.maxPlayers, listed.fifthCount});
    selectedServer = 0;  // the first entry, or none when the list is empty
}

void FrontEndMenu::RegisterWithMasterServer(const std::string& serverName, const std::string& mapTitle,
                                            int startPositions) {
    auto master = MasterServerFromSettings(game->settings);
    if (!master) return;
    // The reply says nothing the game acts on, and a game that is not listed goes on all the same.
    std::vector<std::string> lines;
    HttpGetLines(master->host, RegistrationPath(serverName, mapTitle, startPositions), lines, master->port);
}
