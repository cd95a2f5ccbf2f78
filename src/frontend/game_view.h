// The game as the screens see it, and what they ask of it: the network session with its players
// and names, and the master server's list of games. The game implements the requests; the screens
// never reach the session or the master server themselves.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/server_list_entry.h"
#include "world/round/world.h"

struct InputSlot;

// A player of the network session, as the HUD and the set-up screens name and place it.
struct SessionPlayer {
    std::string name;
    int unitId = -1;  // the tank it drives; -1 before it has one
    int colour = -1;
};

// The first player of the list who drives the unit, or null.
const SessionPlayer* PlayerOfUnit(const std::vector<SessionPlayer>& players, int unitId);

// The two names of the session that the menu edits: the local player's and the hosted game's.
enum class SessionName { Player, Server };

class GameView : public World {
public:
    // --- The network session: there is one (InSession) from the network page on until the game
    // leaves it.
    // A new session over the menu's network, in place of any before.
    virtual void NewSession() = 0;
    // Lets the session deliver what it has, for up to `budgetMs`.
    virtual void ServiceSession(uint32_t budgetMs) = 0;
    // Shuts the session down and deletes it; nothing when there is none.
    virtual void EndSession() = 0;
    // Makes the session the host of a game; false when there is no session or it cannot.
    virtual bool HostSession() = 0;
    // Tells every player of the session the path of the map played.
    virtual void SendMapName(const std::string& path) = 0;
    // Makes the session a client; false when there is no session or it cannot.
    virtual bool CreateClient() = 0;
    // Lists the hosts that answer at `hostName` (the local network when empty), blocking; false
    // when there is no session or no query could be sent.
    virtual bool EnumHosts(std::string_view hostName) = 0;
    // Joins the host that answered first, with the please-wait picture up while it blocks; false
    // when no host answered.
    virtual bool ConnectToAnsweringHost() = 0;
    // A client tells its host that it leaves; LeaveHostsGame also stops counting as joined.
    virtual void SendLeaving() = 0;
    virtual void LeaveHostsGame() = 0;

    // Starts the text entry into one of the session's names.
    virtual void BeginSessionNameEntry(SessionName name) = 0;
    virtual std::string SessionNameText(SessionName name) const = 0;
    // The chat line being typed; empty without a session.
    virtual std::string_view ChatInput() const = 0;
    // The session's players in its order; none without a session.
    virtual std::vector<SessionPlayer> SessionPlayers() const = 0;

    // The input slot of this machine's player in a network game.
    virtual void SetSessionInputSlot(InputSlot* slot) = 0;
    // A client asks its host for the colour.
    virtual void SendColourChoice(int colour) = 0;
    // The host's own player takes the colour, as a client's request would on the host.
    virtual void ChooseHostColour(int colour) = 0;

    // --- The master server.
    // The games it offers; none when it cannot be asked or does not answer.
    virtual std::vector<ServerListEntry> ListMasterServerGames() = 0;
    // Announces a hosted game.
    virtual void RegisterWithMasterServer(const std::string& serverName, const std::string& mapTitle,
                                          int startPositions) = 0;
};
