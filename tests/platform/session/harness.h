// Shared by the behaviour tests that every session back end must pass: a fixture holding
// hosts and clients with what each has seen, and the back end's way of running a blocking call.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/session/session.h"

namespace sessiontest {

using namespace session;

// What a back end's tests provide.
class Harness {
public:
    virtual ~Harness() = default;
    virtual Network& Net() = 0;
    // Runs a blocking client call while `service` keeps the other ends going.
    virtual void During(const std::function<void()>& call, const std::function<void()>& service) = 0;
};
std::unique_ptr<Harness> MakeHarness();

inline constexpr AppId kAppId = MakeAppId(0x23532653, 0x2658, 0x3457, {0x2A, 0x6E, 0x79, 0x9F, 0x32, 0x68, 0x70, 0x66});
inline const Protocol kProtocol{kAppId, 7};

inline constexpr uint32_t Loopback(int n) { return 0x7F000000u + uint32_t(n); }

// An event as kept after the handler returned.
struct Seen {
    EventKind kind;
    PlayerId player;
    std::string name;
    std::vector<uint8_t> data;
};

struct Recorder {
    std::vector<Seen> events;
    EventHandler Handler() {
        return [this](const Event& e) {
            events.push_back({e.kind, e.player, std::string(e.name), {e.data.begin(), e.data.end()}});
        };
    }
    std::vector<Seen> Of(EventKind kind) const {
        std::vector<Seen> out;
        for (const Seen& s : events)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
    size_t Count(EventKind kind) const { return Of(kind).size(); }
};

inline std::vector<uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }
inline std::string AsText(const std::vector<uint8_t>& d) { return {d.begin(), d.end()}; }

// Numbered messages whose length and contents follow from the number, so a receiver can tell
// that one arrived whole.
inline std::vector<uint8_t> Numbered(uint32_t n, size_t size) {
    std::vector<uint8_t> m(std::max<size_t>(size, 4));
    std::memcpy(m.data(), &n, 4);
    for (size_t i = 4; i < m.size(); ++i) m[i] = uint8_t(n * 31 + i);
    return m;
}
inline std::optional<uint32_t> NumberOf(const std::vector<uint8_t>& m) {
    if (m.size() < 4) return std::nullopt;
    uint32_t n;
    std::memcpy(&n, m.data(), 4);
    return n;
}

class SessionTest : public ::testing::Test {
protected:
    struct HostEnd {
        std::unique_ptr<Host> host;
        Address address;
        Recorder seen;
    };
    struct ClientEnd {
        std::unique_ptr<Client> client;
        Recorder seen;
    };

    std::unique_ptr<Harness> harness = MakeHarness();
    std::deque<HostEnd> hosts;
    std::deque<ClientEnd> clients;

    static HostOptions Options(std::string name, int loopback = 1, uint16_t port = 0) {
        HostOptions o;
        o.sessionName = std::move(name);
        o.bindAddress = "127.0.0." + std::to_string(loopback);
        o.port = port;
        return o;
    }

    HostEnd& Adopt(std::unique_ptr<Host> host, uint32_t ip) {
        Address address{ip, host->Port()};
        hosts.push_back({std::move(host), address, {}});
        return hosts.back();
    }

    // A host on 127.0.0.1 and a free port.
    HostEnd& StartHost(const HostOptions& options = Options("Arena"), const Protocol& protocol = kProtocol) {
        auto host = harness->Net().CreateHost(protocol, options);
        if (!host) throw std::runtime_error("no host");
        return Adopt(std::move(host), Loopback(1));
    }

    ClientEnd& NewClient(const Protocol& protocol = kProtocol, ClientOptions options = {}) {
        clients.push_back({harness->Net().CreateClient(protocol, options), {}});
        return clients.back();
    }

    void ServiceHosts() {
        for (HostEnd& h : hosts)
            if (h.host) h.host->Service(0, h.seen.Handler());
    }
    void Step() {
        ServiceHosts();
        for (ClientEnd& c : clients)
            if (c.client) c.client->Service(0, c.seen.Handler());
    }
    // Services everything until the condition holds; false after timeoutMs of real time.
    bool Until(const std::function<bool()>& done, uint32_t timeoutMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool Join(ClientEnd& c, HostEnd& h, std::string_view name) {
        bool ok = false;
        harness->During([&] { ok = c.client->Connect(h.address, name, 3000); },
                        [&] { h.host->Service(0, h.seen.Handler()); });
        return ok;
    }

    bool Enumerate(ClientEnd& c, std::string_view hostName, uint16_t port, const EnumOptions& options,
                   std::vector<HostAnswer>& answers) {
        bool ok = false;
        harness->During([&] { ok = c.client->EnumHosts(hostName, port, options, answers); }, [&] { ServiceHosts(); });
        return ok;
    }

    // Closes a host while the clients are serviced, as they would be on their own machines.
    void Close(HostEnd& h) {
        harness->During([&] { h.host.reset(); }, [&] {
            for (ClientEnd& c : clients)
                if (c.client) c.client->Service(0, c.seen.Handler());
        });
    }
    void Leave(ClientEnd& c) {
        harness->During([&] { c.client.reset(); }, [&] { ServiceHosts(); });
    }

    // A host with one client that has joined as a player.
    struct Game {
        HostEnd& h;
        ClientEnd& c;
        PlayerId id;
    };
    Game OnePlayer(const HostOptions& hostOptions = Options("Arena"), const ClientOptions& clientOptions = {}) {
        HostEnd& h = StartHost(hostOptions);
        ClientEnd& c = NewClient(kProtocol, clientOptions);
        if (!Join(c, h, "Player")) throw std::runtime_error("no connection");
        return {h, c, LastPlayer(h)};
    }

    // The id the host gave the client that joined last.
    PlayerId LastPlayer(const HostEnd& h) const {
        auto created = h.seen.Of(EventKind::PlayerCreated);
        return created.empty() ? kNoPlayer : created.back().player;
    }
};

}  // namespace sessiontest
