// The ENet back end on loopback addresses: the shared behaviour, plus what only real datagrams
// show (time-outs, strangers on the game port, unreliable fragments, measured round trips).
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "harness.h"
#include "platform/session/enet_testing.h"
#include "platform/session/wire.h"

namespace sessiontest {

namespace {
class EnetHarness final : public Harness {
public:
    EnetHarness() : net_(CreateEnetNetwork()) {
        if (!net_) throw std::runtime_error("ENet did not start");
    }
    Network& Net() override { return *net_; }
    // The call runs on a thread of its own; the endpoint it uses is handed back when it returns.
    void During(const std::function<void()>& call, const std::function<void()>& service) override {
        auto done = std::async(std::launch::async, call);
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) service();
        done.get();
        service();
    }

private:
    std::unique_ptr<Network> net_;
};
}  // namespace

std::unique_ptr<Harness> MakeHarness() { return std::make_unique<EnetHarness>(); }

namespace {

using session::testing::RawPeer;
using wire::Refusal;

class Enet : public SessionTest {
protected:
    // A plain UDP socket on 127.0.0.1 for talking to a game port directly.
    struct Udp {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ~Udp() { close(fd); }
        void SendTo(const Address& a, const std::vector<uint8_t>& bytes) const {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(a.ip);
            to.sin_port = htons(a.port);
            sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        // The datagrams that arrive within ms.
        std::vector<std::vector<uint8_t>> Replies(int ms) const {
            std::vector<std::vector<uint8_t>> out;
            pollfd p{fd, POLLIN, 0};
            while (poll(&p, 1, ms) > 0) {
                std::vector<uint8_t> buffer(65536);
                ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
                if (n < 0) break;
                buffer.resize(size_t(n));
                out.push_back(std::move(buffer));
            }
            return out;
        }
    };

    // Runs a raw peer's blocking call while the hosts are serviced.
    template <class F>
    auto WithHosts(F call) {
        decltype(call()) result{};
        harness->During([&] { result = call(); }, [&] { ServiceHosts(); });
        return result;
    }
};

TEST_F(Enet, SilentClientIsDroppedAndTheClientThenEndsTheSession) {
    HostOptions o = Options("Arena");
    o.timeoutMs = 400;
    ClientOptions quick;
    quick.timeoutMs = 400;
    auto [h, c, id] = OnePlayer(o, quick);
    h.host->SendTo(id, Text("are you there?"), Delivery::Guaranteed);

    // Only the host is serviced: the client acknowledges nothing.
    auto start = std::chrono::steady_clock::now();
    while (h.seen.Count(EventKind::PlayerDestroyed) == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        ServiceHosts();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(h.seen.Count(EventKind::PlayerDestroyed), 1u);
    EXPECT_EQ(h.seen.Of(EventKind::PlayerDestroyed)[0].player, id);

    // The host forgot the client; when the client wakes up nobody answers it any more.
    ASSERT_TRUE(Until([&] { return c.seen.Count(EventKind::SessionEnded) == 1; }));
    EXPECT_FALSE(c.client->Connected());
}

TEST_F(Enet, ConnectionThatNeverSaysHelloIsDroppedAndHearsNothing) {
    HostOptions o = Options("Arena");
    o.helloTimeoutMs = 300;
    HostEnd& h = StartHost(o);
    ClientEnd& player = NewClient();
    ASSERT_TRUE(Join(player, h, "Player"));
    size_t eventsBefore = h.seen.events.size();

    RawPeer mute;
    ASSERT_TRUE(WithHosts([&] { return mute.Connect(h.address, 2000); }));
    auto start = std::chrono::steady_clock::now();
    h.host->SendTo(kAllPlayers, Text("news"), Delivery::Guaranteed);
    ASSERT_TRUE(WithHosts([&] { return mute.WaitClosed(5000); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(mute.CloseReason(), uint32_t(Refusal::HelloTimeout));
    EXPECT_TRUE(mute.Received().empty());
    EXPECT_EQ(h.seen.events.size(), eventsBefore);
    ASSERT_TRUE(Until([&] { return player.seen.Count(EventKind::Received) == 1; }));
}

TEST_F(Enet, OneAddressHoldsNoMoreThanItsShareOfTheSlots) {
    HostOptions o = Options("Arena");
    o.maxClients = 12;
    o.maxClientsPerAddress = 3;
    HostEnd& h = StartHost(o);
    // Connections from 127.0.0.2 that never say hello: only three are answered.
    std::vector<std::unique_ptr<RawPeer>> flood;
    int answered = 0;
    for (int i = 0; i < 8; ++i) {
        flood.push_back(std::make_unique<RawPeer>(Loopback(2)));
        answered += WithHosts([&] { return flood.back()->Connect(h.address, 300); });
    }
    EXPECT_EQ(answered, 3);
    // Players from elsewhere still join.
    for (const char* name : {"Alice", "Bob"}) {
        ClientEnd& player = NewClient();
        EXPECT_TRUE(Join(player, h, name)) << name;
    }
}

TEST_F(Enet, FirstMessageThatIsNoValidHelloIsRefused) {
    HostEnd& h = StartHost();
    auto hello = wire::EncodeHello(kProtocol, "Name");
    auto controlInName = hello;
    controlInName[28] = 0x07;
    auto cutShort = hello;
    cutShort.pop_back();
    const std::vector<std::tuple<const char*, std::vector<uint8_t>, Refusal>> cases = {
        {"a game message", Numbered(1, 36), Refusal::BadHello},
        {"a bell in the name", controlInName, Refusal::BadHello},
        {"one byte short", cutShort, Refusal::BadHello},
        {"another version", wire::EncodeHello(Protocol{kAppId, 8}, "Name"), Refusal::WrongVersion},
    };
    for (const auto& [what, bytes, reason] : cases) {
        RawPeer peer;
        ASSERT_TRUE(WithHosts([&] { return peer.Connect(h.address, 2000); })) << what;
        peer.Send(bytes, true);
        peer.Send(Text("and then a message"), true);
        ASSERT_TRUE(WithHosts([&] { return peer.WaitClosed(3000); })) << what;
        EXPECT_EQ(peer.CloseReason(), uint32_t(reason)) << what;
        EXPECT_TRUE(peer.Received().empty()) << what;
    }
    Step();
    EXPECT_TRUE(h.seen.events.empty());
}

TEST_F(Enet, StrangeDatagramsOnTheGamePortChangeNothing) {
    auto [h, c, id] = OnePlayer();
    size_t eventsBefore = h.seen.events.size();

    Protocol other = kProtocol;
    other.version = 2;
    auto query = wire::EncodeEnumQuery(kProtocol, 42);
    auto longQuery = query;
    longQuery.push_back(0);
    auto dirtyQuery = query;
    dirtyQuery[63] = 1;
    auto answer = *wire::AnswerEnumQuery(query, kProtocol, InstanceId{}, "Fake");
    std::vector<std::vector<uint8_t>> strange = {
        {},
        {0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x82, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},  // looks like an ENet header
        std::vector<uint8_t>(5000, 0xAB),                                           // longer than ENet reads
        {query.begin(), query.begin() + 40},
        longQuery,
        dirtyQuery,
        wire::EncodeEnumQuery(other, 42),
        answer,
        wire::EncodeHello(kProtocol, "Sneaky"),
    };
    uint32_t state = 12345;
    for (int i = 0; i < 50; ++i) {
        std::vector<uint8_t> noise(1 + i * 13 % 700);
        for (auto& b : noise) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
        strange.push_back(noise);
    }
    Udp stranger;
    for (const auto& datagram : strange) stranger.SendTo(h.address, datagram);
    for (int i = 0; i < 50; ++i) Step();

    EXPECT_TRUE(stranger.Replies(100).empty());  // nothing malformed is answered
    EXPECT_EQ(h.seen.events.size(), eventsBefore);
    EXPECT_TRUE(c.client->Connected());

    // The session still works: messages both ways, a newcomer, and a proper query's answer,
    // which is no longer than the query.
    c.client->Send(Text("still here"), Delivery::Guaranteed);
    h.host->SendTo(id, Text("me too"), Delivery::Guaranteed);
    ASSERT_TRUE(Until([&] { return h.seen.Count(EventKind::Received) == 1 && c.seen.Count(EventKind::Received) == 1; }));
    ClientEnd& late = NewClient();
    EXPECT_TRUE(Join(late, h, "Late"));
    stranger.SendTo(h.address, query);
    std::vector<std::vector<uint8_t>> replies;
    for (int i = 0; i < 200 && replies.empty(); ++i) {
        ServiceHosts();
        replies = stranger.Replies(5);
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].size(), query.size());
    EXPECT_TRUE(wire::DecodeEnumAnswer(replies[0], kProtocol, 42));
}

TEST_F(Enet, LongNotGuaranteedMessagesStayUnreliable) {
    auto [h, c, id] = OnePlayer();
    ASSERT_TRUE(Until([&] { return h.host->BytesWaiting(id) == 0; }));

    // Sent and forgotten at once, though the client acknowledges nothing.
    h.host->SendTo(id, Numbered(1, 10000), Delivery::NotGuaranteed);
    h.host->Flush();
    EXPECT_EQ(h.host->BytesWaiting(id), 0u);
    // Kept until acknowledged.
    h.host->SendTo(id, Numbered(2, 10000), Delivery::Guaranteed);
    h.host->Flush();
    EXPECT_GE(h.host->BytesWaiting(id), 10000u);

    ASSERT_TRUE(Until([&] { return c.seen.Count(EventKind::Received) >= 1 && h.host->BytesWaiting(id) == 0; }));
    EXPECT_EQ(c.seen.events.back().data, Numbered(2, 10000));
}

TEST_F(Enet, NotGuaranteedMessagesAreNotHeldBackWhenTheRoundTripVaries) {
    auto [h, c, id] = OnePlayer();
    // After a quick start the client is serviced late every round: the round trip grows from
    // about 0 to 30 ms.
    constexpr uint32_t kRounds = 40;
    for (uint32_t n = 0; n < kRounds; ++n) {
        h.host->SendTo(id, Numbered(n, 2048), Delivery::NotGuaranteed);
        h.host->SendTo(id, Text("tick"), Delivery::Guaranteed);
        h.host->Flush();
        if (n > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_TRUE(Until([&] { return c.seen.Count(EventKind::Received) >= 2 * (n + 1) || h.host->BytesWaiting(id) == 0; }));
    }
    ASSERT_TRUE(Until([&] { return h.host->BytesWaiting(id) == 0; }));
    Step();
    size_t snapshots = 0;
    for (const Seen& s : c.seen.Of(EventKind::Received)) snapshots += s.data.size() == 2048;
    EXPECT_EQ(snapshots, kRounds);
}

TEST_F(Enet, RoundTripTimeIsMeasured) {
    auto [h, c, id] = OnePlayer();
    // ENet starts from 500 ms and learns from every acknowledged message.
    for (uint32_t n = 1; n <= 60; ++n) {
        h.host->SendTo(id, Numbered(n, 8), Delivery::Guaranteed);
        c.client->Send(Numbered(n, 8), Delivery::Guaranteed);
        ASSERT_TRUE(Until([&] { return c.seen.Count(EventKind::Received) == n && h.seen.Count(EventKind::Received) == n; }));
    }
    EXPECT_LT(h.host->RoundTripMs(id), 100u);
    EXPECT_LT(c.client->RoundTripMs(), 100u);
    EXPECT_EQ(h.host->RoundTripMs(id + 1), 0u);
}

}  // namespace
}  // namespace sessiontest
