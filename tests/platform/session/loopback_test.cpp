// The headless back end: the shared behaviour, plus time-outs driven by the test's clock.
#include "harness.h"
#include "platform/os/tick.h"
#include "platform/session/loopback.h"

namespace sessiontest {

namespace {
class LoopbackHarness final : public Harness {
public:
    Network& Net() override { return net_; }
    // Everything happens in the call itself.
    void During(const std::function<void()>& call, const std::function<void()>& service) override {
        call();
        service();
    }

private:
    LoopbackNetwork net_;
};
}  // namespace

std::unique_ptr<Harness> MakeHarness() { return std::make_unique<LoopbackHarness>(); }

namespace {

class Loopback : public SessionTest {
protected:
    os::ManualClock clock{1000};
    os::ScopedClock useClock{clock};
};

TEST_F(Loopback, AnEndThatStopsServicingIsGoneAfterItsTimeOut) {
    HostOptions o = Options("Arena");
    o.timeoutMs = 1000;
    HostEnd& h = StartHost(o);
    ClientOptions patient;
    patient.timeoutMs = 5000;
    ClientEnd& quiet = NewClient(kProtocol, patient);
    ClientEnd& busy = NewClient(kProtocol, patient);
    ASSERT_TRUE(Join(quiet, h, "Quiet"));
    PlayerId quietId = LastPlayer(h);
    ASSERT_TRUE(Join(busy, h, "Busy"));

    // The host keeps servicing, so does one client; the other falls silent.
    for (int i = 0; i < 10; ++i) {
        clock.Advance(100);
        h.host->Service(0, h.seen.Handler());
        busy.client->Service(0, busy.seen.Handler());
    }
    EXPECT_EQ(h.seen.Count(EventKind::PlayerDestroyed), 0u);  // 1000 ms is not yet past the limit
    clock.Advance(100);
    h.host->Service(0, h.seen.Handler());
    ASSERT_EQ(h.seen.Count(EventKind::PlayerDestroyed), 1u);
    EXPECT_EQ(h.seen.Of(EventKind::PlayerDestroyed)[0].player, quietId);
    quiet.client->Service(0, quiet.seen.Handler());
    EXPECT_EQ(quiet.seen.Count(EventKind::SessionEnded), 1u);
    EXPECT_TRUE(busy.client->Connected());

    // Now the host falls silent: the client ends the session after its own, longer limit.
    clock.Advance(5000);
    busy.client->Service(0, busy.seen.Handler());
    EXPECT_TRUE(busy.client->Connected());
    clock.Advance(1);
    busy.client->Service(0, busy.seen.Handler());
    EXPECT_EQ(busy.seen.Count(EventKind::SessionEnded), 1u);
    EXPECT_FALSE(busy.client->Connected());
    h.host->Service(0, h.seen.Handler());
    EXPECT_EQ(h.seen.Count(EventKind::PlayerDestroyed), 2u);
}

}  // namespace
}  // namespace sessiontest
