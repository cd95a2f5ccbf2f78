/*
 * Joins hosts and clients of one process by placing messages straight into the receiver's inbox,
 * where they wait for that end's Service. LoopbackNetwork::State maps bound addresses to live
 * hosts; enumeration and Connect look hosts up there and pass them encoded wire records. An
 * accepted Connect makes a Link that both ends share for byte counts, size limits and
 * last-serviced times. Close turns an ending into queued events, which reach each side behind its
 * earlier messages. Hosts and clients share ownership of the state, so they may outlive the
 * network object.
 */
#include "platform/session/loopback.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "platform/os/tick.h"
#include "platform/session/enumeration.h"
#include "platform/session/wire.h"

namespace session {
namespace {

class LoopHost;
class LoopClient;

// One client's connection to a host, shared by both ends; each end clears its pointer when it
// goes.
struct Link {
    LoopHost* host = nullptr;
    LoopClient* client = nullptr;
    PlayerId id = 0;
    bool open = true;
    size_t toHost = 0, toClient = 0;  // bytes queued at the other end, not yet serviced
    size_t hostMax = 0, clientMax = 0;  // the longest message each end takes
    uint32_t hostSeen = 0, clientSeen = 0;  // when each end last serviced
};

struct Item {
    EventKind kind;
    PlayerId player = 0;
    std::string name;
    std::vector<uint8_t> data;
    // Keeps the link alive while the item is queued, because Service takes the bytes off its
    // counter even after the connection has closed and the host has forgotten it.
    std::shared_ptr<Link> link;
    uint32_t sent = 0, timeoutMs = 0;  // a message with a time-out not taken in time is dropped
};

// Unsigned subtraction keeps this right when the tick counter wraps: since 0xFFFFFFF0 and now 0x10
// give 32 ms. Reaching the limit exactly does not count as elapsed.
bool Elapsed(uint32_t since, uint32_t ms) { return uint32_t(os::TickCount() - since) > ms; }

}  // namespace

struct LoopbackNetwork::State {
    std::map<std::pair<uint32_t, uint16_t>, LoopHost*> hosts;  // by bound ip and port
    uint16_t nextPort = 49152;
    uint32_t roundTripMs = 0;

    // The host a datagram to this address would reach: bound to that ip, or to every interface.
    LoopHost* Find(const Address& a) const {
        for (uint32_t ip : {a.ip, 0u}) {
            auto it = hosts.find({ip, a.port});
            if (it != hosts.end()) return it->second;
        }
        return nullptr;
    }

    // Binding to ip 0 clashes with every host on the port, and a host on ip 0 with every newcomer.
    // Two different specific addresses can share a port.
    bool PortTaken(uint32_t ip, uint16_t port) const {
        return std::any_of(hosts.begin(), hosts.end(), [&](const auto& h) {
            return h.first.second == port && (ip == 0 || h.first.first == 0 || h.first.first == ip);
        });
    }
};

namespace {

class LoopHost final : public Host {
public:
    LoopHost(std::shared_ptr<LoopbackNetwork::State> state, const Protocol& protocol, const HostOptions& options,
             Address bound)
        : state_(std::move(state)), protocol_(protocol), options_(options), bound_(bound),
          sessionName_(FitName(options.sessionName)), instance_(enumeration::RandomInstance()) {
        // Registers a raw pointer for Find; the destructor erases the same key, so a lookup cannot
        // reach a host that is gone.
        state_->hosts[{bound_.ip, bound_.port}] = this;
    }
    ~LoopHost() override;

    uint16_t Port() const override { return bound_.port; }
    void SendTo(PlayerId to, std::span<const uint8_t> data, Delivery delivery, uint32_t timeoutMs) override;
    void Disconnect(PlayerId player) override;
    void Drop(PlayerId player) override { Disconnect(player); }
    size_t BytesWaiting(PlayerId player) const override {
        auto it = links_.find(player);
        return it == links_.end() ? 0 : it->second->toClient;
    }
    uint32_t RoundTripMs(PlayerId player) const override { return links_.count(player) ? state_->roundTripMs : 0; }
    void Service(uint32_t budgetMs, const EventHandler& handler) override;
    void Flush() override {}

    const Address& Bound() const { return bound_; }
    std::shared_ptr<Link> Accept(LoopClient* client, std::span<const uint8_t> hello, size_t clientMax);
    std::optional<std::vector<uint8_t>> Answer(std::span<const uint8_t> query) const {
        return wire::AnswerEnumQuery(query, protocol_, instance_, sessionName_);
    }
    void Deliver(Item item) { inbox_.push_back(std::move(item)); }
    void Forget(PlayerId id) { links_.erase(id); }

private:
    std::shared_ptr<LoopbackNetwork::State> state_;
    Protocol protocol_;
    HostOptions options_;
    Address bound_;
    std::string sessionName_;
    InstanceId instance_;
    PlayerId nextId_ = 2;
    std::map<PlayerId, std::shared_ptr<Link>> links_;  // the open connections
    std::deque<Item> inbox_;
};

class LoopClient final : public Client {
public:
    LoopClient(std::shared_ptr<LoopbackNetwork::State> state, const Protocol& protocol, const ClientOptions& options)
        : state_(std::move(state)), protocol_(protocol), options_(options) {}
    ~LoopClient() override;

    bool EnumHosts(std::string_view hostName, uint16_t port, const EnumOptions& options,
                   std::vector<HostAnswer>& answers) override;
    bool Connect(const Address& host, std::string_view playerName, uint32_t timeoutMs) override;
    bool Connected() const override { return link_ != nullptr; }
    void Send(std::span<const uint8_t> data, Delivery delivery) override;
    size_t BytesWaiting() const override { return link_ ? link_->toHost : 0; }
    uint32_t RoundTripMs() const override { return link_ ? state_->roundTripMs : 0; }
    void Service(uint32_t budgetMs, const EventHandler& handler) override;
    void Flush() override {}

    void Deliver(Item item) { inbox_.push_back(std::move(item)); }

private:
    std::shared_ptr<LoopbackNetwork::State> state_;
    Protocol protocol_;
    ClientOptions options_;
    std::shared_ptr<Link> link_;  // from an accepted Connect until SessionEnded was handed over
    std::deque<Item> inbox_;
};

// Ends a connection: the host learns that the player is gone and the client that the session
// ended, each after what it had already been sent.
void Close(const std::shared_ptr<Link>& link) {
    if (!link->open) return;
    // Cleared before anything is queued, so a second Close of the same link returns at once and
    // neither end hears of the ending twice.
    link->open = false;
    if (link->host) {
        link->host->Deliver({EventKind::PlayerDestroyed, link->id, {}, {}, link});
        // Erases the map's reference to the link, so callers pass one held elsewhere: Disconnect
        // and Service copy it first.
        link->host->Forget(link->id);
    }
    if (link->client) link->client->Deliver({EventKind::SessionEnded, 0, {}, {}, link});
}

LoopHost::~LoopHost() {
    for (auto& [id, link] : std::map(links_)) {
        link->host = nullptr;
        Close(link);
    }
    state_->hosts.erase({bound_.ip, bound_.port});
}

std::shared_ptr<Link> LoopHost::Accept(LoopClient* client, std::span<const uint8_t> hello, size_t clientMax) {
    std::string name;
    if (wire::CheckHello(hello, protocol_, name) != wire::Refusal::None) return nullptr;
    // A maxClients of 0 still admits one client. Only open links count, since Close removes a link
    // from the map.
    if (links_.size() >= std::max<size_t>(1, options_.maxClients)) return nullptr;
    auto link = std::make_shared<Link>();
    link->host = this;
    link->client = client;
    // Takes the next number and passes over the reserved ones: after 0xFFFFFFFE the counter goes
    // through 0xFFFFFFFF, 0 and 1 and continues at 2.
    do link->id = nextId_++;
    while (link->id == kAllPlayers || link->id == kHostId || link->id == kNoPlayer);
    link->hostMax = options_.maxMessageBytes;
    link->clientMax = clientMax;
    // Both clocks start now; left at 0, the first Service could take the other end for long
    // silent.
    link->hostSeen = link->clientSeen = os::TickCount();
    links_[link->id] = link;
    Deliver({EventKind::PlayerCreated, link->id, std::move(name), {}, link});
    return link;
}

void LoopHost::SendTo(PlayerId to, std::span<const uint8_t> data, Delivery delivery, uint32_t timeoutMs) {
    if (data.size() > options_.maxMessageBytes) return;
    if (delivery == Delivery::Guaranteed) timeoutMs = 0;
    auto send = [&](const std::shared_ptr<Link>& link) {
        if (data.size() > link->clientMax) return;
        link->toClient += data.size();
        // No null test is needed: a link stays in links_ only while open, and a client clears its
        // pointer just before Close removes the link.
        link->client->Deliver(
            {EventKind::Received, kHostId, {}, {data.begin(), data.end()}, link, os::TickCount(), timeoutMs});
    };
    if (to == kAllPlayers) {
        for (auto& [id, link] : links_) send(link);
    } else if (auto it = links_.find(to); it != links_.end()) {
        send(it->second);
    }
}

void LoopHost::Disconnect(PlayerId player) {
    auto it = links_.find(player);
    if (it == links_.end()) return;
    std::shared_ptr<Link> link = it->second;
    Close(link);
}

void LoopHost::Service(uint32_t budgetMs, const EventHandler& handler) {
    // Collected first and closed afterwards, because Close erases from links_ and would invalidate
    // the running iteration. With timeoutMs 10000, a client last seen at tick 5000 is closed from
    // tick 15001 on.
    std::vector<std::shared_ptr<Link>> silent;
    for (auto& [id, link] : links_) {
        link->hostSeen = os::TickCount();
        if (Elapsed(link->clientSeen, options_.timeoutMs)) silent.push_back(link);
    }
    for (auto& link : silent) Close(link);
    uint32_t start = os::TickCount();
    while (!inbox_.empty()) {
        // Taken out of the queue before the handler runs, since the handler may disconnect players
        // and so append to the inbox. The event's name and data point into this local item and die
        // with it.
        Item item = std::move(inbox_.front());
        inbox_.pop_front();
        if (item.kind == EventKind::Received) item.link->toHost -= item.data.size();
        handler(Event{item.kind, item.player, item.name, item.data});
        // Tested after an event, so even a budget of 0 hands over one when the inbox is not empty.
        if (Elapsed(start, budgetMs)) break;
    }
}

LoopClient::~LoopClient() {
    if (!link_) return;
    link_->client = nullptr;
    Close(link_);
}

bool LoopClient::EnumHosts(std::string_view hostName, uint16_t port, const EnumOptions& options,
                           std::vector<HostAnswer>& answers) {
    answers.clear();
    auto targets = enumeration::Targets(hostName, port, options);
    if (!targets) return false;
    uint32_t queryId = enumeration::RandomId();
    std::vector<uint8_t> query = wire::EncodeEnumQuery(protocol_, queryId);
    auto ask = [&](const LoopHost& host, uint32_t ip) {
        // Query and answer are real wire records, so a host of another application or version
        // yields nothing here. Hosts reply within the call, so the retry and waiting times of the
        // options play no part.
        auto reply = host.Answer(query);
        if (!reply) return;
        auto answer = wire::DecodeEnumAnswer(*reply, protocol_, queryId);
        if (answer) enumeration::Add(answers, std::move(*answer), {ip, host.Bound().port});
    };
    for (const Address& target : *targets) {
        if (target.ip == 0xFFFFFFFFu) {
            // Every host on the port hears a broadcast; one bound to every interface answers
            // from the first loopback address.
            for (auto& [key, host] : state_->hosts)
                if (key.second == target.port) ask(*host, key.first ? key.first : 0x7F000001u);
        } else if (LoopHost* host = state_->Find(target)) {
            ask(*host, host->Bound().ip ? host->Bound().ip : target.ip);
        }
    }
    return true;
}

bool LoopClient::Connect(const Address& address, std::string_view playerName, uint32_t) {
    // A link is kept until SessionEnded has been handed over, so reconnecting also fails while
    // that event still waits in the inbox.
    if (link_) return false;
    inbox_.clear();
    LoopHost* host = address.ip == 0xFFFFFFFFu ? nullptr : state_->Find(address);
    if (!host) return false;
    link_ = host->Accept(this, wire::EncodeHello(protocol_, playerName), options_.maxMessageBytes);
    return link_ != nullptr;
}

void LoopClient::Send(std::span<const uint8_t> data, Delivery) {
    if (!link_ || !link_->open || !link_->host) return;
    if (data.size() > options_.maxMessageBytes || data.size() > link_->hostMax) return;
    link_->toHost += data.size();
    link_->host->Deliver({EventKind::Received, link_->id, {}, {data.begin(), data.end()}, link_});
}

void LoopClient::Service(uint32_t budgetMs, const EventHandler& handler) {
    if (link_ && link_->open) {
        link_->clientSeen = os::TickCount();
        if (Elapsed(link_->hostSeen, options_.timeoutMs)) Close(link_);
    }
    uint32_t start = os::TickCount();
    while (!inbox_.empty()) {
        Item item = std::move(inbox_.front());
        inbox_.pop_front();
        if (item.kind == EventKind::Received) {
            // Counted off before the time-out test, so an expired message stops counting as
            // waiting too. Sent at tick 1000 with a time-out of 50, it is handed over at 1050 and
            // dropped at 1051.
            item.link->toClient -= item.data.size();
            if (item.timeoutMs != 0 && Elapsed(item.sent, item.timeoutMs)) continue;
        }
        // Cleared before the handler runs, so the handler can already call Connect; the break
        // below leaves the new session's messages to the next Service.
        if (item.kind == EventKind::SessionEnded) link_ = nullptr;
        handler(Event{item.kind, item.player, item.name, item.data});
        if (item.kind == EventKind::SessionEnded || Elapsed(start, budgetMs)) break;
    }
}

}  // namespace

LoopbackNetwork::LoopbackNetwork() : state_(std::make_shared<State>()) {}
LoopbackNetwork::~LoopbackNetwork() = default;

void LoopbackNetwork::SetRoundTripMs(uint32_t ms) { state_->roundTripMs = ms; }

std::unique_ptr<Host> LoopbackNetwork::CreateHost(const Protocol& protocol, const HostOptions& options) {
    uint32_t ip = 0;
    if (!options.bindAddress.empty()) {
        auto bind = ResolveAddress(options.bindAddress, options.port);
        if (!bind) return nullptr;
        ip = bind->ip;
    }
    uint16_t port = options.port;
    // 16384 tries visit each port from 49152 to 65535 once. nextPort keeps its place between
    // calls, so a port that was just freed is not picked again until the range has come round.
    for (int tries = 0; port == 0 && tries < 16384; ++tries) {
        uint16_t candidate = state_->nextPort;
        state_->nextPort = candidate == 65535 ? 49152 : candidate + 1;
        if (!state_->PortTaken(ip, candidate)) port = candidate;
    }
    if (port == 0 || state_->PortTaken(ip, port)) return nullptr;
    return std::make_unique<LoopHost>(state_, protocol, options, Address{ip, port});
}

std::unique_ptr<Client> LoopbackNetwork::CreateClient(const Protocol& protocol, const ClientOptions& options) {
    return std::make_unique<LoopClient>(state_, protocol, options);
}

}  // namespace session
