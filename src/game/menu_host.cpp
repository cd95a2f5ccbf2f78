// What the screens ask of the game's network session and of the master server.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/front_end_menu.h"
#include "game/game.h"
#include "net/http_get_lines.h"
#include "net/master_server.h"
#include "net/net_player.h"
#include "net/net_session.h"
#include "net/text_field.h"

namespace {

char* NameField(NetSession& session, SessionName name) {
    return name == SessionName::Player ? session.playerName : session.serverName;
}

}  // namespace

void Game::NewSession() {
    EndSession();
    session = new NetSession(network);
}

void Game::ServiceSession(uint32_t budgetMs) {
    if (session) session->DoWork(budgetMs);
}

void Game::EndSession() {
    if (!session) return;
    session->Shutdown();
    delete session;
    session = nullptr;
}

bool Game::HostSession() { return session && session->HostSession(); }

void Game::SendMapName(const std::string& path) {
    if (session) session->SendMapName(path, NetSession::kAllPlayers);
}

bool Game::CreateClient() { return session && session->CreateClient(); }

bool Game::EnumHosts(std::string_view hostName) { return session && session->EnumHosts(hostName); }

bool Game::ConnectToAnsweringHost() {
    if (!session) return false;
    // The list holds the latest answer first: its last valid entry answered first. A copy is
    // taken, as a late answer may still change the list while the join waits.
    std::optional<HostListEntry> host;
    {
        std::lock_guard lock(session->hostListLock);
        for (const HostListEntry& entry : session->hostList)
            if (entry.valid) host = entry;
    }
    if (!host) return false;
    DrawPleaseWaitScreen();
    session->Connect(&*host);
    return true;
}

void Game::SendLeaving() {
    if (session) session->SendLeaving();
}

void Game::LeaveHostsGame() {
    if (!session) return;
    session->SendLeaving();
    session->joined = false;
}

void Game::BeginSessionNameEntry(SessionName name) {
    if (!session) return;
    // Both fields have the same width.
    BeginTextEntry(NameField(*session, name), int(sizeof session->playerName));
}

std::string Game::SessionNameText(SessionName name) const {
    if (!session) return {};
    return std::string(TextField(name == SessionName::Player ? session->playerName : session->serverName));
}

std::string_view Game::ChatInput() const { return session ? TextField(session->chatInput) : std::string_view(); }

std::vector<SessionPlayer> Game::SessionPlayers() const {
    std::vector<SessionPlayer> players;
    if (!session) return players;
    players.reserve(session->players.size());
    for (const NetPlayer& player : session->players)
        players.push_back({std::string(TextField(player.info.name)), player.info.unitId, player.info.colour});
    return players;
}

void Game::SetSessionInputSlot(InputSlot* slot) {
    if (session) session->inputSlot = slot;
}

void Game::SendColourChoice(int colour) {
    if (session) session->SendColourChoice(colour);
}

void Game::ChooseHostColour(int colour) {
    PlayerRecord host{};  // the host's own player
    if (session) SetTextField(host.name, TextField(session->playerName));
    OnColourRequest(host, colour);
}

std::vector<ServerListEntry> Game::ListMasterServerGames() {
    std::vector<std::string> lines;
    // A failed request leaves no lines, and so an empty list.
    if (auto master = MasterServerFromSettings(settings)) HttpGetLines(master->host, kServerListPath, lines, master->port);
    std::vector<ServerListEntry> games;
    for (MasterListEntry& listed : ParseServerList(lines))
        games.push_back({std::move(listed.name), std::move(listed.map), std::move(listed.address), listed.numPlayers,
                         listed.maxPlayers, listed.fifthCount});
    return games;
}

void Game::RegisterWithMasterServer(const std::string& serverName, const std::string& mapTitle, int startPositions) {
    auto master = MasterServerFromSettings(settings);
    if (!master) return;
    // The reply says nothing the game acts on, and a game that is not listed goes on all the same.
    std::vector<std::string> lines;
    HttpGetLines(master->host, RegistrationPath(serverName, mapTitle, startPositions), lines, master->port);
}
