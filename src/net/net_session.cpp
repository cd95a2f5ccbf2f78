/*
 * Opens, services and closes the connection, and turns what the session layer reports into inbox
 * messages. A join runs CreateClient, EnumHosts and Connect in that order, while HostSession alone
 * sets up a host. From then on DoWork lets either end deliver events through handler_ to
 * OnSessionMessage, which queues arrivals and departures under inboxLock and hands received bytes
 * to OnReceive. Shutdown closes both ends and empties the queues, and the destructor relies on it.
 */
#include "net/net_session.h"

#include <algorithm>

#include "net/net_event.h"
#include "net/text_field.h"
#include "platform/os/message_box.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"

namespace {

// The game keeps player ids as int, with -1 for the host's own player, which the session layer
// never names.
int32_t DpnId(session::PlayerId id) { return int32_t(id); }
static_assert(int32_t(session::kNoPlayer) == -1);

}  // namespace

// lastPingTick copies lastTick, which works because the header declares lastTick first: members
// are initialised in declaration order, whatever order this list has.
NetSession::NetSession(std::shared_ptr<session::Network> network)
    : lastTick(os::TickCount()),
      lastPingTick(lastTick),
      network_(network ? std::move(network) : std::shared_ptr<session::Network>(session::CreateEnetNetwork())),
      handler_([this](const session::Event& event) { OnSessionMessage(event); }) {}

NetSession::~NetSession() { Shutdown(); }

void NetSession::Shutdown() {
    players.clear();
    peerClients.clear();
    chatLines.clear();
    // Closing the host tells every client that the session ended.
    server.reset();
    client.reset();
    {
        // The inner scope releases hostListLock before inboxLock is taken below. EnumHosts nests
        // them the other way round, inbox first, so holding both here could deadlock.
        std::lock_guard lock(hostListLock);
        hostList.clear();
    }
    FreeEvents(eventsToAllUnreliable);
    FreeEvents(eventsToAll);
    std::lock_guard lock(inboxLock);
    // Emptied last, so that anything queued while the two ends were closing goes too.
    inbox.clear();
}

bool NetSession::CreateClient() {
    if (!network_) return false;
    client = network_->CreateClient(kProtocol, {});
    std::lock_guard lock(hostListLock);
    hostList.clear();
    return client != nullptr;
}

bool NetSession::HostSession() {
    session::HostOptions options;
    options.port = uint16_t(port);
    options.sessionName = std::string(TextField(serverName));
    std::unique_ptr<session::Host> host = network_ ? network_->CreateHost(kProtocol, options) : nullptr;
    if (!host) {
        os::MessageBox("Tarvok",
                       os::FormatC("Cannot host a network game on port %d: another program is using the port, or "
                                   "the network is not available.",
                                   port),
                       os::MessageIcon::Error);
        return false;
    }
    // The new host replaces the old one only once it exists, so a failed attempt leaves server,
    // port and isHost as they were.
    server = std::move(host);
    port = server->Port();
    isHost = true;
    std::lock_guard lock(inboxLock);
    // The session layer sends no PlayerCreated for the host itself, so its own player is queued by
    // hand under id -1.
    inbox.push_back(NetMessage::PlayerConnected(-1, TextField(playerName)));
    return true;
}

bool NetSession::EnumHosts(std::string_view hostName) {
    if (!client) return false;
    // An enumeration lists the hosts that answer it, never one that answered an earlier one.
    {
        std::lock_guard lock(hostListLock);
        hostList.clear();
    }
    session::EnumOptions options;
    options.tries = kEnumTries;
    options.retryMs = kEnumRetryMs;
    options.timeoutMs = kEnumTimeoutMs;
    std::vector<session::HostAnswer> answers;
    bool sent = client->EnumHosts(hostName, uint16_t(port), options, answers);
    // Three queries 100 ms apart and 1000 ms after the last make a wait of about 1.2 s, so the
    // lock is taken only afterwards. It must come before hostListLock, which OnEnumHostsResponse
    // takes for each answer.
    std::lock_guard lock(inboxLock);
    for (const session::HostAnswer& answer : answers) OnEnumHostsResponse(answer);
    return sent;
}

void NetSession::OnEnumHostsResponse(const session::HostAnswer& answer) {
    std::lock_guard lock(hostListLock);
    auto entry = std::find_if(hostList.begin(), hostList.end(),
                              [&](const HostListEntry& e) { return e.instance == answer.instance; });
    if (entry == hostList.end())
        entry = std::find_if(hostList.begin(), hostList.end(), [](const HostListEntry& e) { return !e.valid; });
    // New entries go in front: answers from A, B and C to an empty list give C, B, A, so the last
    // one is the first to have answered. A full list still refreshes the sessions it holds and
    // only turns new ones away.
    if (entry == hostList.end()) {
        if (hostList.size() >= kMaxHostListEntries) return;
        entry = hostList.emplace(hostList.begin());
    }
    entry->sessionName = answer.sessionName;
    entry->instance = answer.instance;
    entry->hostAddress = answer.address;
    entry->answerTime = os::TickCount();
    entry->valid = true;
}

bool NetSession::Connect(const HostListEntry* entry) {
    if (!client || !entry || !entry->valid) return false;
    return client->Connect(entry->hostAddress, TextField(playerName), kConnectTimeoutMs);
}

// The lock is recursive because OnReceive may call DropPeer, which takes it again on the same
// thread.
void NetSession::OnSessionMessage(const session::Event& event) {
    std::lock_guard lock(inboxLock);
    switch (event.kind) {
        case session::EventKind::PlayerCreated:
            inbox.push_back(NetMessage::PlayerConnected(DpnId(event.player), event.name));
            break;
        case session::EventKind::PlayerDestroyed:
            // This also forgets the dropped flag. For a client that DropPeer ended, the message
            // below is the second PlayerGone, so the drain must cope with a player already gone.
            peerClients.erase(DpnId(event.player));
            inbox.push_back(NetMessage::PlayerGone(DpnId(event.player)));
            break;
        case session::EventKind::Received:
            OnReceive(DpnId(event.player), event.data);
            break;
        case session::EventKind::SessionEnded:
            inbox.push_back(NetMessage::SessionEnded());
            break;
    }
}

// Each end that exists gets the whole budget, so with both present the call may take twice
// budgetMs.
void NetSession::DoWork(uint32_t budgetMs) {
    if (server) server->Service(budgetMs, handler_);
    if (client) client->Service(budgetMs, handler_);
}

void NetSession::Flush() {
    if (server) server->Flush();
    if (client) client->Flush();
}
