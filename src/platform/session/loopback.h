// The headless session back end: hosts and clients in one process, joined by queues instead of
// sockets. Delivery is perfect and in order; what one end sends waits in the other's queue
// (and counts as waiting bytes) until that end services. An end that has not serviced for its
// timeoutMs by os::TickCount is taken to be gone, so tests drive time-outs with a ManualClock.
// Everything belongs to one thread.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/session/session.h"

namespace session {

class LoopbackNetwork final : public Network {
public:
    LoopbackNetwork();
    ~LoopbackNetwork() override;
    std::unique_ptr<Host> CreateHost(const Protocol& protocol, const HostOptions& options) override;
    std::unique_ptr<Client> CreateClient(const Protocol& protocol, const ClientOptions& options) override;
    // The round-trip time every connection reports; 0 until set.
    void SetRoundTripMs(uint32_t ms);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace session
