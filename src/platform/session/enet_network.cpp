// The real session back end: ENet over UDP. Every message travels on one ENet channel, so
// guaranteed (reliable) and not-guaranteed (unreliable, sequenced) messages keep their order.
// A connection becomes a player only after its first message, a valid hello; the host answers
// enumeration queries on its own socket before ENet sees them.
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/session/enet_common.h"
#include "platform/session/enumeration.h"
#include "platform/session/session.h"
#include "platform/session/wire.h"

namespace session {
namespace {

using enet::Bytes;
using enet::NowMs;
using enet::PacketPtr;

// Bytes handed to ENet for one peer that ENet has not released yet: not sent, or (guaranteed)
// not acknowledged.
struct Backlog {
    size_t bytes = 0;
};

// ENet calls this as it destroys a packet, so the Backlog behind userData must outlive the packets
// that point to it. That is why a peer is reset, or its host destroyed, before the object holding
// its Backlog goes.
void ENET_CALLBACK ReleasePacket(ENetPacket* packet) {
    static_cast<Backlog*>(packet->userData)->bytes -= packet->dataLength;
}

// Hands one message to ENet on channel 0 and counts it in the backlog until ReleasePacket takes it
// off again. ENet copies the data, so the caller's buffer may go as soon as this returns.
void Queue(ENetPeer* peer, Backlog& backlog, std::span<const uint8_t> data, Delivery delivery) {
    // A long unreliable packet is cut into unreliable fragments; without the flag ENet would
    // send its fragments reliably.
    enet_uint32 flags =
        delivery == Delivery::Guaranteed ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return;
    backlog.bytes += packet->dataLength;
    packet->userData = &backlog;
    packet->freeCallback = ReleasePacket;
    // ENet refuses a packet when the peer is no longer connected or the message is over
    // maximumPacketSize. The message is then dropped without a report, and destroying the packet
    // runs ReleasePacket, which puts the backlog back.
    if (enet_peer_send(peer, 0, packet) < 0) enet_packet_destroy(packet);
}

// The minimum may not exceed the maximum, hence the std::min: 2000 ms gives 2000 for both, while
// 30000 gives ENet's default minimum and a maximum of 30000. The 0 keeps ENet's default limit.
void SetTimeout(ENetPeer* peer, uint32_t ms) {
    enet_peer_timeout(peer, 0, std::min<uint32_t>(ms, ENET_PEER_TIMEOUT_MINIMUM), ms);
}

// Not-guaranteed messages are never dropped before sending: ENet's throttle would drop them
// whenever the round trip grows, which a frame-paced service makes it do all the time. The
// setting is passed on to the client, so it holds both ways.
void KeepUnreliable(ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

class EnetHost;
// The host being serviced on this thread: enumeration queries are answered only then.
thread_local EnetHost* tServicing = nullptr;

// Owns the ENet host and a Peer for each connection. Service does the receiving: it turns ENet
// events into handler calls, promotes a connection to a player once its hello passes, and sends
// out messages that SendTo held back.
class EnetHost final : public Host {
public:
    EnetHost(ENetHost* host, const Protocol& protocol, const HostOptions& options)
        : host_(host),
          protocol_(protocol),
          options_(options),
          sessionName_(FitName(options.sessionName)),
          instance_(enumeration::RandomInstance()) {
        ENetAddress bound{};
        // Asks the socket for its port, because with a requested port of 0 the system picks one.
        port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options.port;
        host_->intercept = Intercept;
    }

    // Closes in steps: players get what is queued for them and then the closing reason,
    // connections without an accepted hello are cut at once, and the wait for confirmations lasts
    // about closeMs at most. No PlayerDestroyed events are raised here.
    ~EnetHost() override {
        ReleaseAll();
        for (auto it = peers_.begin(); it != peers_.end();) {
            if (it->second->id != 0) {
                enet_peer_disconnect_later(it->first, uint32_t(wire::Refusal::Closing));
                ++it;
            } else {
                // ENet raises no disconnect event after enet_peer_disconnect_now, so the entry has
                // to be erased here. The call also frees the peer's queued packets, which must
                // happen while its Backlog still exists.
                enet_peer_disconnect_now(it->first, uint32_t(wire::Refusal::Closing));
                it = peers_.erase(it);
            }
        }
        uint64_t start = NowMs();
        ENetEvent event;
        while (!peers_.empty() && NowMs() - start < options_.closeMs) {
            if (enet_host_service(host_, &event, 1) < 0) break;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            // A connection completed during the wait is turned away and never enters peers_, so it
            // cannot prolong the loop.
            if (event.type == ENET_EVENT_TYPE_CONNECT) enet_peer_disconnect_now(event.peer, uint32_t(wire::Refusal::Closing));
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) peers_.erase(event.peer);
        }
        // Those that have not confirmed are told at once, losing what they have not received.
        for (auto& [peer, state] : peers_) enet_peer_disconnect_now(peer, uint32_t(wire::Refusal::Closing));
        // Releases the packets still queued, before their backlogs go.
        enet_host_destroy(host_);
    }

    uint16_t Port() const override { return port_; }

    // A not-guaranteed message with a time-out is held in the Peer; other messages go straight to
    // ENet unless something is already held. An unknown player id is ignored.
    void SendTo(PlayerId to, std::span<const uint8_t> data, Delivery delivery, uint32_t timeoutMs) override {
        bool timed = delivery == Delivery::NotGuaranteed && timeoutMs != 0;
        auto send = [&](Peer& peer) {
            // Whatever follows a held message is held behind it, to keep the order.
            if (timed || !peer.held.empty()) {
                peer.held.push_back({timed ? NowMs() + timeoutMs : 0, delivery, {data.begin(), data.end()}});
                // Held bytes count as waiting although ENet has not seen them yet; Release takes
                // them off again.
                peer.backlog.bytes += data.size();
            } else {
                Queue(peer.peer, peer.backlog, data, delivery);
            }
        };
        if (to == kAllPlayers) {
            // One packet per player, so that each backlog counts its own bytes.
            for (auto& [id, peer] : players_) send(*peer);
        } else if (Peer* peer = Find(to)) {
            send(*peer);
        }
    }

    // ENet sends the packets it already has queued for the peer before it disconnects. The player
    // stays in players_ until Service handles the disconnect event.
    void Disconnect(PlayerId player) override {
        if (Peer* peer = Find(player)) enet_peer_disconnect_later(peer->peer, uint32_t(wire::Refusal::Dropped));
    }

    // Unlike Disconnect, this discards what ENet still has queued for the peer. PlayerDestroyed
    // again comes from a later Service.
    void Drop(PlayerId player) override {
        if (Peer* peer = Find(player)) enet_peer_disconnect(peer->peer, uint32_t(wire::Refusal::Dropped));
    }

    size_t BytesWaiting(PlayerId player) const override {
        const Peer* peer = Find(player);
        return peer ? peer->backlog.bytes : 0;
    }

    uint32_t RoundTripMs(PlayerId player) const override {
        const Peer* peer = Find(player);
        return peer ? peer->peer->roundTripTime : 0;
    }

    // Handles at least one round even with a budget of 0, and stops early once ENet has nothing
    // more. The budget is checked between events, so a slow handler can overrun it.
    void Service(uint32_t budgetMs, const EventHandler& handler) override {
        struct Scope {
            EnetHost* previous;
            // The previous host is remembered and put back, so a handler may service another host
            // on the same thread without ending this one's turn.
            explicit Scope(EnetHost* host) : previous(std::exchange(tServicing, host)) {}
            ~Scope() { tServicing = previous; }
        } scope(this);
        ReleaseAll();
        uint64_t start = NowMs();
        ENetEvent event;
        bool drained = false;
        do {
            // The call that finds nothing more to hand over has sent what the handler queued.
            drained = enet_host_service(host_, &event, 0) <= 0;
            if (!drained) Handle(event, handler);
        } while (!drained && NowMs() - start <= budgetMs);
        // Runs after the events, so a hello handled in this call has already given its connection
        // an id.
        DropSilentNewcomers();
        // When the budget ran out first, the last service call came before the last handler call,
        // so what that handler queued still has to be sent.
        if (!drained) enet_host_flush(host_);
    }

    void Flush() override {
        ReleaseAll();
        enet_host_flush(host_);
    }

private:
    // A not-guaranteed message with a time-out, or any message sent after one, kept back until
    // the next service or flush hands it to ENet, so that one kept past its deadline can still
    // be dropped.
    struct Held {
        uint64_t deadline = 0;  // 0: never dropped
        Delivery delivery;
        std::vector<uint8_t> data;
    };
    struct Peer {
        ENetPeer* peer = nullptr;
        PlayerId id = 0;  // 0 until the hello was accepted
        uint64_t helloDeadline = 0;
        Backlog backlog;
        std::vector<Held> held;  // in the order sent
    };

    // Passes the held messages to ENet in order and drops those past their deadline. A message
    // held at 1000 with a 50 ms time-out still goes out at 1050 and is dropped at 1051.
    static void Release(Peer& peer) {
        uint64_t now = NowMs();
        for (Held& m : peer.held) {
            // Queue adds the size again for a message that is sent, so its total stays level; for
            // a dropped one the bytes simply disappear.
            peer.backlog.bytes -= m.data.size();
            if (m.deadline == 0 || now <= m.deadline) Queue(peer.peer, peer.backlog, m.data, m.delivery);
        }
        peer.held.clear();
    }
    void ReleaseAll() {
        for (auto& [id, peer] : players_) Release(*peer);
    }

    // ENet calls this for each datagram before parsing it. Returning 0 lets ENet process it, and 1
    // marks it as consumed, so an enumeration record never reaches the protocol code even when no
    // answer is given. The callback receives no EnetHost pointer, which is why the object is found
    // through tServicing.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
        std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
        if (!wire::IsEnumRecord(datagram)) return 0;
        if (tServicing && tServicing->host_ == host) tServicing->Answer(datagram, host->receivedAddress);
        return 1;
    }

    void Answer(std::span<const uint8_t> query, const ENetAddress& from) {
        auto answer = wire::AnswerEnumQuery(query, protocol_, instance_, sessionName_);
        if (!answer) return;
        ENetBuffer buffer{answer->data(), answer->size()};
        // Replies from the game socket, so the sender address the client reads in ReceiveAnswers
        // carries the port to connect to.
        enet_socket_send(host_->socket, &from, &buffer, 1);
    }

    Peer* Find(PlayerId id) const {
        auto it = players_.find(id);
        return it == players_.end() ? nullptr : it->second;
    }

    // Counts upward from 2 and steps over the reserved ids, which have meanings of their own in
    // SendTo and in events.
    PlayerId NextId() {
        PlayerId id;
        do id = nextId_++;
        while (id == kAllPlayers || id == kHostId || id == kNoPlayer);
        return id;
    }

    // Takes a connection through its life: connecting creates a Peer with id 0, the first packet
    // must be a valid hello and earns an id, and later packets go to the handler.
    void Handle(const ENetEvent& event, const EventHandler& handler) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                auto peer = std::make_unique<Peer>();
                peer->peer = event.peer;
                peer->helloDeadline = NowMs() + options_.helloTimeoutMs;
                SetTimeout(event.peer, options_.timeoutMs);
                KeepUnreliable(event.peer);
                peers_[event.peer] = std::move(peer);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                PacketPtr packet(event.packet);
                auto it = peers_.find(event.peer);
                if (it == peers_.end()) break;
                Peer& peer = *it->second;
                if (peer.id != 0) {
                    // The event's bytes lie inside the packet, which is destroyed when this case
                    // ends; a handler that needs them later must copy them.
                    handler(Event{EventKind::Received, peer.id, {}, Bytes(packet.get())});
                    break;
                }
                std::string name;
                wire::Refusal refusal = wire::CheckHello(Bytes(packet.get()), protocol_, name);
                if (refusal != wire::Refusal::None) {
                    // Since no PlayerCreated was raised for this connection, it goes without a
                    // PlayerDestroyed, and the refusal code travels as the disconnect data.
                    enet_peer_disconnect_now(event.peer, uint32_t(refusal));
                    peers_.erase(it);
                    break;
                }
                peer.id = NextId();
                players_[peer.id] = &peer;
                // The accept is queued before the handler hears of the player, because
                // EnetClient::Connect gives up if the first message is anything else and the
                // handler may send at once. The player is already in players_, so such a send
                // finds it.
                Queue(peer.peer, peer.backlog, wire::EncodeAccept(protocol_, peer.id), Delivery::Guaranteed);
                handler(Event{EventKind::PlayerCreated, peer.id, name, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto it = peers_.find(event.peer);
                if (it == peers_.end()) break;
                // The id is copied out because erasing the entry destroys the Peer. Both maps are
                // cleared before the handler runs, so a send to this id from there finds nobody.
                PlayerId id = it->second->id;
                peers_.erase(it);
                if (id != 0) {
                    players_.erase(id);
                    handler(Event{EventKind::PlayerDestroyed, id, {}, {}});
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    // Connections that have not said a valid hello in time never become players.
    void DropSilentNewcomers() {
        uint64_t now = NowMs();
        for (auto it = peers_.begin(); it != peers_.end();) {
            // With a 500 ms hello time-out, a connection made at 1000 is dropped from 1500 on.
            if (it->second->id == 0 && now >= it->second->helloDeadline) {
                enet_peer_disconnect_now(it->first, uint32_t(wire::Refusal::HelloTimeout));
                it = peers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ENetHost* host_;
    Protocol protocol_;
    HostOptions options_;
    std::string sessionName_;
    InstanceId instance_;
    uint16_t port_ = 0;
    PlayerId nextId_ = 2;
    // Owns the peers. They are allocated one by one so that their addresses stay fixed when the
    // map grows: players_ and the userData of queued packets point into them.
    std::unordered_map<ENetPeer*, std::unique_ptr<Peer>> peers_;
    std::map<PlayerId, Peer*> players_;  // the created players, in order of arrival
};

// One connection to a host, with an ENet host of its own that Connect creates and Release
// destroys. EnumHosts uses a separate plain socket, so it works without a connection.
class EnetClient final : public Client {
public:
    EnetClient(const Protocol& protocol, const ClientOptions& options) : protocol_(protocol), options_(options) {}

    ~EnetClient() override {
        if (connected_) {
            // Lets queued messages go out before the disconnect; the loop then waits up to about
            // closeMs for the confirmation, discarding whatever still arrives.
            enet_peer_disconnect_later(peer_, 0);
            uint64_t start = NowMs();
            ENetEvent event;
            while (peer_ && NowMs() - start < options_.closeMs) {
                if (enet_host_service(host_, &event, 1) < 0) break;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = nullptr;
            }
        }
        Release();
    }

    bool EnumHosts(std::string_view hostName, uint16_t port, const EnumOptions& options,
                   std::vector<HostAnswer>& answers) override;

    // Blocks until the host accepts or the attempt fails. The steps are the ENet connection, then
    // the hello, then the accept; a failure releases everything, so another Connect can follow.
    bool Connect(const Address& address, std::string_view playerName, uint32_t timeoutMs) override {
        if (connected_) return false;
        Release();
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!host_) return false;
        host_->maximumPacketSize = options_.maxMessageBytes;
        ENetAddress target{};
        // Address holds the IP in host byte order while ENet wants it in network order; the port
        // is in host order in both.
        target.host = htonl(address.ip);
        target.port = address.port;
        peer_ = enet_host_connect(host_, &target, 1, 0);
        if (!peer_) {
            Release();
            return false;
        }
        SetTimeout(peer_, options_.timeoutMs);
        bool helloSent = false;
        uint64_t start = NowMs();
        ENetEvent event;
        for (uint64_t elapsed = 0; elapsed < timeoutMs; elapsed = NowMs() - start) {
            // Waits at most 10 ms a time and never past the end: a 25 ms time-out with no events
            // gives waits of about 10, 10 and 5. A time-out of 0 fails without servicing ENet.
            int result = enet_host_service(host_, &event, uint32_t(std::min<uint64_t>(timeoutMs - elapsed, 10)));
            if (result < 0) break;
            if (result == 0) continue;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                Queue(peer_, backlog_, wire::EncodeHello(protocol_, playerName), Delivery::Guaranteed);
                enet_host_flush(host_);
                helloSent = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // The host's first message must be the accept; what it sends after it waits in
                // ENet's queue for the next Service.
                PacketPtr packet(event.packet);
                if (helloSent && wire::DecodeAccept(Bytes(packet.get()), protocol_)) {
                    connected_ = true;
                    enet_host_flush(host_);  // the acknowledgement
                    return true;
                }
                break;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                peer_ = nullptr;
                break;
            }
        }
        Release();
        return false;
    }

    bool Connected() const override { return connected_; }

    void Send(std::span<const uint8_t> data, Delivery delivery) override {
        if (connected_) Queue(peer_, backlog_, data, delivery);
    }

    size_t BytesWaiting() const override { return backlog_.bytes; }
    uint32_t RoundTripMs() const override { return connected_ ? peer_->roundTripTime : 0; }

    void Service(uint32_t budgetMs, const EventHandler& handler) override {
        if (!host_) return;
        uint64_t start = NowMs();
        ENetEvent event;
        bool drained = false;
        do {
            drained = enet_host_service(host_, &event, 0) <= 0;
            if (drained) break;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                PacketPtr packet(event.packet);
                if (connected_) handler(Event{EventKind::Received, kHostId, {}, Bytes(packet.get())});
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                peer_ = nullptr;
                bool ended = connected_;
                // Releases before calling the handler, so Connected() is already false there and
                // the handler may call Connect again. The return is needed because host_ is no
                // longer the one this loop was servicing.
                Release();
                if (ended) handler(Event{EventKind::SessionEnded, 0, {}, {}});
                return;
            }
        } while (NowMs() - start <= budgetMs);
        if (!drained) enet_host_flush(host_);
    }

    void Flush() override {
        if (host_) enet_host_flush(host_);
    }

private:
    // The peer lives in memory owned by the host, so it is disconnected first. Destroying the host
    // frees the remaining packets, which brings backlog_ back down. Calling this with nothing open
    // does no harm.
    void Release() {
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        peer_ = nullptr;
        connected_ = false;
    }

    Protocol protocol_;
    ClientOptions options_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    Backlog backlog_;
};

// Reads until recvfrom fails, which on this non-blocking socket is also how an empty queue shows.
// Datagrams of the wrong size are skipped without ending the loop.
void ReceiveAnswers(int fd, const Protocol& protocol, uint32_t queryId, std::vector<HostAnswer>& answers) {
    uint8_t buffer[wire::kEnumRecordSize + 1];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // MSG_TRUNC makes the result the datagram's real length, so a longer one is not taken
        // for an answer.
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n < 0) return;
        if (size_t(n) != wire::kEnumRecordSize || from.sin_family != AF_INET) continue;
        auto answer = wire::DecodeEnumAnswer(std::span(buffer, size_t(n)), protocol, queryId);
        if (answer) enumeration::Add(answers, std::move(*answer), {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)});
    }
}

// Sends the query up to tries times and gathers answers in between. False means that the targets
// or the socket could not be had or that no query went out; true with no answers means nobody
// replied.
bool EnetClient::EnumHosts(std::string_view hostName, uint16_t port, const EnumOptions& options,
                           std::vector<HostAnswer>& answers) {
    answers.clear();
    auto targets = enumeration::Targets(hostName, port, options);
    if (!targets) return false;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (hostName.empty()) {
        int yes = 1;
        // The system refuses to send to a broadcast address without this option.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    }

    uint32_t queryId = enumeration::RandomId();
    std::vector<uint8_t> query = wire::EncodeEnumQuery(protocol_, queryId);
    int tries = std::max(1, options.tries);
    uint64_t start = NowMs();
    // The time-out counts from the last try: 3 tries 100 ms apart with a 500 ms time-out send at
    // 0, 100 and 200 and end at 700.
    uint64_t end = start + uint64_t(tries - 1) * options.retryMs + options.timeoutMs;
    int sent = 0;
    bool anySent = false;
    for (;;) {
        uint64_t now = NowMs();
        if (sent < tries && now >= start + uint64_t(sent) * options.retryMs) {
            for (const Address& target : *targets) {
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(target.ip);
                to.sin_port = htons(target.port);
                anySent |= sendto(fd, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                           ssize_t(query.size());
            }
            ++sent;
            // Goes back to read the time again, so tries missed during a late wake-up are made up
            // at once, and the last try is sent before the end is tested.
            continue;
        }
        // A named host needs one answer; a search without a name listens to the end to collect
        // more.
        if (now >= end || (!hostName.empty() && !answers.empty())) break;
        uint64_t wake = sent < tries ? std::min(end, start + uint64_t(sent) * options.retryMs) : end;
        pollfd waiting{fd, POLLIN, 0};
        // The difference is above 0, since a due try or a passed end has been dealt with above.
        // That matters because poll waits forever on a negative time-out.
        poll(&waiting, 1, int(wake - now));
        ReceiveAnswers(fd, protocol_, queryId, answers);
    }
    return anySent;
}

class EnetNetwork final : public Network {
public:
    std::unique_ptr<Host> CreateHost(const Protocol& protocol, const HostOptions& options) override {
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = options.port;
        if (!options.bindAddress.empty()) {
            auto bind = ResolveAddress(options.bindAddress, options.port);
            // A bind address that cannot be resolved fails the call instead of falling back to
            // listening on all interfaces.
            if (!bind) return nullptr;
            address.host = htonl(bind->ip);
        }
        ENetHost* host = enet_host_create(&address, std::max<size_t>(1, options.maxClients), 1, 0, 0);
        if (!host) return nullptr;
        host->maximumPacketSize = options.maxMessageBytes;
        // Limits how many connections ENet accepts from one IP address; like the peer count above,
        // it is at least 1.
        host->duplicatePeers = std::max<size_t>(1, options.maxClientsPerAddress);
        return std::make_unique<EnetHost>(host, protocol, options);
    }

    std::unique_ptr<Client> CreateClient(const Protocol& protocol, const ClientOptions& options) override {
        return std::make_unique<EnetClient>(protocol, options);
    }
};

}  // namespace

// Null when ENet cannot start; callers must check before using the network.
std::unique_ptr<Network> CreateEnetNetwork() {
    if (!enet::Start()) return nullptr;
    return std::make_unique<EnetNetwork>();
}

}  // namespace session
