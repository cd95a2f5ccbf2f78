// The game's one network connection: the host of a session or a client of one. What the session
// layer reports is queued in the inbox, which the game drains once per frame.
#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/host_list_entry.h"
#include "net/net_message.h"
#include "net/net_player.h"
#include "net/peer_checks.h"
#include "platform/session/session.h"

struct NetEvent;

// All four floats and the six flag bytes equal; the controller index does not count.
bool InputSlotEquals(const InputSlot& a, const InputSlot& b);

class NetSession {
public:
    static constexpr int kAllPlayers = 0;  // send target: every player
    // Enumeration sends its queries 100 ms apart and awaits answers 1000 ms after the last.
    static constexpr int kEnumTries = 3;
    static constexpr uint32_t kEnumRetryMs = 100;
    static constexpr uint32_t kEnumTimeoutMs = 1000;
    // How long a join waits for the host to accept it.
    static constexpr uint32_t kConnectTimeoutMs = 3000;
    // A snapshot not delivered this soon is dropped: the next one supersedes it.
    static constexpr uint32_t kSnapshotTimeoutMs = 100;
    // Hosts that answer beyond this many are not listed.
    static constexpr size_t kMaxHostListEntries = 64;
    // Only sessions of this game are hosted, found and joined.
    static constexpr session::Protocol kProtocol{
        session::MakeAppId(0x23532653, 0x2658, 0x3457, {0x2A, 0x6E, 0x79, 0x9F, 0x32, 0x68, 0x70, 0x66}), 1};

    // The first object id of what the client driving `unit` makes, in a range of its own above
    // the host's ids.
    static int FirstClientObjectId(int unit) { return (unit + 1) * 1000000 + 100; }

    // Hosts and clients are made with `network`; null for the real network.
    explicit NetSession(std::shared_ptr<session::Network> network = nullptr);
    // Runs Shutdown.
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Closes the session and frees what it holds; runs before the session is freed.
    void Shutdown();

    // Makes the client end, with an empty host list. False when it cannot be made.
    bool CreateClient();
    // Hosts a session named `serverName` on `port` (0 picks a free one and `port` then tells
    // it) and queues the host's own player. False, after a message box, when it cannot.
    bool HostSession();
    // Lists the hosts that answer at `hostName`, or on the local network when it is empty, in
    // place of the ones listed before. Blocks for the whole enumeration. False when no query
    // could be sent.
    bool EnumHosts(std::string_view hostName);
    // Joins the host of a valid entry as `playerName`; blocks until it accepts or the time-out.
    bool Connect(const HostListEntry* entry);
    // Lists an answer: refreshes the entry of the same session, else takes the first invalid
    // entry, else a new one at the front, so that the last valid entry answered first.
    void OnEnumHostsResponse(const session::HostAnswer& answer);
    // The handler of everything the session layer reports, under the inbox lock.
    void OnSessionMessage(const session::Event& event);
    // Lets the session layer deliver what it has, for up to `budgetMs`.
    void DoWork(uint32_t budgetMs);
    // Sends what is queued now.
    void Flush();

    // --- Session messages. A target is a player id, or kAllPlayers; the host's own player
    // (-1) is never sent anything.
    void SendChat(std::string_view text);
    // To every client with sender -1, and into the host's own chat lines.
    void BroadcastChat(std::string_view text);
    void SendPlayerInfo(const PlayerRecord& player, int target);
    void BroadcastPlayerGone(int playerId);
    void SendLeaving();
    // The other players' descriptions to the newcomer, in list order, then its own id.
    void WelcomePlayer(int playerId);
    // A path that does not fit its 100-byte field is not sent.
    void SendMapName(const std::string& path, int target);
    void BroadcastSnapshot(std::span<const uint8_t> payload);
    void SendEventBatch(std::span<const uint8_t> payload, int target, session::Delivery delivery);
    void SendEventBatchToHost(std::span<const uint8_t> payload);
    void SendInputState(const InputSlot& slot);
    // Flags for colours 0-3 that appear in the list.
    void SendFreeColours(std::span<const int> colours, int target);
    void SendColourChoice(int colour);
    // Index of the first player who drives the unit; -1 when none.
    int FindPlayerByUnit(int unitId) const;
    // One message as it came from `sender`, with its true length. What does not have the size,
    // the sender or the values its type allows is ignored.
    void OnReceive(int32_t sender, std::span<const uint8_t> message);
    void AddChatLine(std::string_view text);
    // Host: every remote player's round trip, also queued to it as a Ping event.
    void RefreshPings();
    // Bytes waiting to be delivered to the player (host) or to the host (client).
    size_t BytesWaiting(int playerId) const;
    // Host: ends a client's connection now, without what waits for it, and takes its player out
    // of the game with the next drain; nothing more it sends is taken.
    void DropPeer(int playerId);
    bool Dropped(int playerId) const;

    std::vector<NetPlayer> players;   // host: the host's own player first
    std::vector<std::string> chatLines;  // received, waiting to be shown
    std::deque<std::unique_ptr<NetMessage>> inbox;
    std::vector<NetEvent*> eventsToAllUnreliable;  // owned until flushed
    std::vector<NetEvent*> eventsToAll;            // guaranteed; a client's events for the host
    bool isHost = false;
    bool joined = false;  // a client that the host has described itself to
    bool closeRequested = false;  // the session ended: the next drain frees it
    int port = session::kDefaultPort;
    int ping = 0;  // client: the round trip in ms last reported by the host
    uint32_t lastTick = 0;
    uint32_t lastTankSnapshotTick = 0;
    uint32_t lastPingTick = 0;
    char serverName[20] = "Tarvok";
    char playerName[20] = "Joe Schmoe";
    char chatInput[80] = {};
    int ownId = -1;  // a client's player id as the host told it; -1 on the host
    InputSlot* inputSlot = nullptr;  // the local player's, inside the game
    // The handler holds the inbox lock for every notice and the drain for its whole run; the
    // host-list lock is never held while the inbox lock is taken.
    std::recursive_mutex hostListLock, inboxLock;
    std::unordered_map<int, peer::Client> peerClients;  // host: the rates of each client, by player id
    std::list<HostListEntry> hostList;  // the latest answer first: the last valid entry answered first
    std::unique_ptr<session::Client> client;
    std::unique_ptr<session::Host> server;

private:
    void SendToPlayer(std::span<const uint8_t> message, int target, session::Delivery delivery,
                      uint32_t timeoutMs = 0);
    void SendToHost(std::span<const uint8_t> message, session::Delivery delivery);

    std::shared_ptr<session::Network> network_;
    session::EventHandler handler_;
};
