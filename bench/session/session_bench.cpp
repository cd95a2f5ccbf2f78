// The session service on loopback: what it adds to ENet on a round trip, and what a host with
// seven clients spends on snapshots.
//   RoundTrip/Layer against RoundTrip/PlainEnet: the layer should take at most 1.2 times as long.
//   HostSnapshots: host_cpu_ms_per_s is the host thread's CPU time per second of play.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/session/session.h"

namespace {

using namespace session;

// Everything runs in one process over loopback, and progress happens by polling: the loops call
// Service with a timeout of 0, which hands events to a callback. The two round-trip benchmarks
// bounce a 64-byte reliable message between a client and a host on one thread, through the layer
// and through bare ENet. HostSnapshots instead moves its clients to a second thread, so that the
// CPU clock of the host's thread leaves their work out. Host and clients are created with this
// same protocol value.
const Protocol kProtocol{MakeAppId(0x23532653, 0x2658, 0x3457, {0x2A, 0x6E, 0x79, 0x9F, 0x32, 0x68, 0x70, 0x66}), 1};

std::unique_ptr<Host> MakeHost(Network& net) {
    HostOptions o;
    o.bindAddress = "127.0.0.1";
    // Port 0 lets the system choose a free port; Join asks the host for the real one.
    o.port = 0;
    o.sessionName = "Bench";
    auto host = net.CreateHost(kProtocol, o);
    if (!host) throw std::runtime_error("no host");
    return host;
}

// Connects while the host is serviced on this thread.
std::unique_ptr<Client> Join(Network& net, Host& host, const char* name) {
    auto client = net.CreateClient(kProtocol, {});
    // Connect waits for the host's answer, so calling it on this thread would leave nobody to
    // service the host. The lambda borrows client, which is fine because the result is collected
    // before the function returns.
    auto joined = std::async(std::launch::async, [&] { return client->Connect({0x7F000001, host.Port()}, name, 3000); });
    while (joined.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) host.Service(0, [](const Event&) {});
    if (!joined.get()) throw std::runtime_error("no connection");
    return client;
}

void RoundTripLayer(benchmark::State& state) {
    auto net = CreateEnetNetwork();
    auto host = MakeHost(*net);
    auto client = Join(*net, *host, "Pinger");
    std::vector<uint8_t> message(64, 0x42);
    EventHandler echo = [&](const Event& e) {
        if (e.kind == EventKind::Received) host->SendTo(e.player, e.data, Delivery::Guaranteed);
    };
    bool back = false;
    // The |= keeps the flag set when another kind of event follows the answer within the same
    // Service call.
    EventHandler arrived = [&](const Event& e) { back |= e.kind == EventKind::Received; };
    for (auto _ : state) {
        client->Send(message, Delivery::Guaranteed);
        // Without this reset the loop below would end at once on the previous round's answer.
        back = false;
        // Neither side sleeps, so the time is that of the software and the loopback, not of a
        // timer.
        while (!back) {
            client->Service(0, arrived);
            host->Service(0, echo);
        }
    }
}

void RoundTripPlainEnet(benchmark::State& state) {
    if (enet_initialize() != 0) throw std::runtime_error("no enet");
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    ENetHost* server = enet_host_create(&address, 32, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    // The server was bound to port 0, so the port actually given must be read back before the
    // client can connect to it.
    enet_socket_get_address(server->socket, &address);
    ENetPeer* peer = enet_host_connect(client, &address, 1, 0);
    ENetEvent event;
    bool connected = false;
    // The handshake needs both ends serviced in turn. Events on the server's side are dropped
    // here; the echo loop below cares only about received packets.
    while (!connected) {
        while (enet_host_service(server, &event, 0) > 0) {}
        while (enet_host_service(client, &event, 0) > 0) connected |= event.type == ENET_EVENT_TYPE_CONNECT;
    }
    std::vector<uint8_t> message(64, 0x42);
    for (auto _ : state) {
        // A successful send hands the packet to ENet, which frees it; a received packet belongs to
        // the receiver and must be destroyed here.
        enet_peer_send(peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        bool back = false;
        while (!back) {
            while (enet_host_service(client, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    back = true;
                    enet_packet_destroy(event.packet);
                }
            }
            while (enet_host_service(server, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // enet_packet_create copies the data, so the received packet can be destroyed
                    // right after, but not before.
                    enet_peer_send(event.peer, 0,
                                   enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
}

// Counts only the calling thread and leaves out time spent asleep.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One second of play per iteration: the host services every 10 ms frame and sends a 2 KB
// snapshot to all seven clients every 50 ms; the clients are serviced on another thread.
void HostSnapshots(benchmark::State& state) {
    constexpr int kClients = 7;
    auto net = CreateEnetNetwork();
    auto host = MakeHost(*net);
    std::vector<std::unique_ptr<Client>> clients;
    // The clients all join before the service thread starts, so no client is used by two threads
    // at once.
    for (int i = 0; i < kClients; ++i) clients.push_back(Join(*net, *host, "Client"));
    std::atomic<bool> stop{false};
    // Atomic because the client thread adds to it while the host's thread reads it.
    std::atomic<long> snapshots{0};
    std::thread serviceClients([&] {
        EventHandler count = [&](const Event& e) { snapshots += e.kind == EventKind::Received; };
        while (!stop) {
            for (auto& c : clients) c->Service(0, count);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<uint8_t> snapshot(2048, 0x17);
    EventHandler ignore = [](const Event&) {};
    double cpu = 0;
    long seconds = 0;
    for (auto _ : state) {
        long before = snapshots;
        double start = ThreadCpuSeconds();
        auto frame = std::chrono::steady_clock::now();
        // 100 frames of 10 ms make the second; f = 0, 5, ... 95 send, which is 20 snapshots per
        // client.
        for (int f = 0; f < 100; ++f) {
            host->Service(0, ignore);
            if (f % 5 == 0) {
                host->SendTo(kAllPlayers, snapshot, Delivery::NotGuaranteed);
                host->Flush();
            }
            // The deadline moves on from the last deadline, not from the time of waking, so late
            // wake-ups don't add up.
            frame += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(frame);
        }
        double used = ThreadCpuSeconds() - start;
        // Reports the CPU time used as the iteration's time, in place of the full second that
        // passed.
        state.SetIterationTime(used);
        cpu += used;
        ++seconds;
        // Overwritten each iteration, so the last second is what shows: 140 arrivals over 7
        // clients give 20. Delivery is not guaranteed, so it may be lower.
        state.counters["snapshots_per_client_per_s"] = double(snapshots - before) / kClients;
    }
    state.counters["host_cpu_ms_per_s"] = cpu * 1000 / double(seconds);
    // The thread uses the clients and counters of this function, so it must be stopped and joined
    // before they are destroyed.
    stop = true;
    serviceClients.join();
}

}  // namespace

BENCHMARK(RoundTripLayer)->Name("RoundTrip/Layer");
BENCHMARK(RoundTripPlainEnet)->Name("RoundTrip/PlainEnet");
// The iteration count is fixed because each takes a real second while reporting only a little CPU
// time; left to choose, the library would run far more of them to fill its minimum time.
BENCHMARK(HostSnapshots)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
