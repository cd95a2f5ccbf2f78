// A bare connection to a host of the ENet back end, used by tests only: it opens the ENet
// connection and then says exactly what the test sends, or nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/session/session.h"

namespace session::testing {

class RawPeer {
public:
    // Bound to the IPv4 address `bindIp` (host byte order), or to any with 0.
    explicit RawPeer(uint32_t bindIp = 0);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Opens the ENet connection (no hello). False when it is not established in time.
    bool Connect(const Address& host, uint32_t timeoutMs);
    void Send(std::span<const uint8_t> data, bool reliable);
    // Services the connection for at most ms; true once the host has closed it.
    bool WaitClosed(uint32_t ms);
    // The value the host closed the connection with (a wire::Refusal).
    uint32_t CloseReason() const;
    // The messages that arrived, in order.
    const std::vector<std::vector<uint8_t>>& Received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace session::testing
