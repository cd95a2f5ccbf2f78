/*
 * A bare ENet peer for tests that sends whatever bytes it is given and makes no hello of its own.
 * Connect stops at the ENet connection, Send pushes data out at once, and WaitClosed services the
 * link, filling in the received messages and the close reason.
 */
#include "platform/session/enet_testing.h"

#include <netinet/in.h>

#include "platform/session/enet_common.h"

namespace session::testing {

struct RawPeer::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool closed = false;
    uint32_t reason = 0;
    std::vector<std::vector<uint8_t>> received;

    // Handles one event, waiting at most ms for it. False when there was none.
    bool Step(uint32_t ms) {
        ENetEvent event;
        if (enet_host_service(host, &event, ms) <= 0) return false;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet::PacketPtr packet(event.packet);
            auto bytes = enet::Bytes(packet.get());
            received.emplace_back(bytes.begin(), bytes.end());
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            closed = true;
            reason = event.data;
            // ENet has reset the peer by now; clearing the pointer makes Send do nothing and the
            // destructor skip its disconnect.
            peer = nullptr;
        }
        return true;
    }
};

RawPeer::RawPeer(uint32_t bindIp) : impl_(std::make_unique<Impl>()) {
    // Leaves host null, which makes Connect return false.
    if (!enet::Start()) return;
    ENetAddress address{};
    address.host = htonl(bindIp);
    // A bindIp of 0 leaves the local address to the system.
    impl_->host = enet_host_create(bindIp ? &address : nullptr, 1, 1, 0, 0);
}

RawPeer::~RawPeer() {
    if (impl_->peer) enet_peer_disconnect_now(impl_->peer, 0);
    if (impl_->host) enet_host_destroy(impl_->host);
}

bool RawPeer::Connect(const Address& host, uint32_t timeoutMs) {
    if (!impl_->host) return false;
    ENetAddress target{};
    target.host = htonl(host.ip);
    target.port = host.port;
    impl_->peer = enet_host_connect(impl_->host, &target, 1, 0);
    if (!impl_->peer) return false;
    uint64_t start = enet::NowMs();
    while (enet::NowMs() - start < timeoutMs) {
        ENetEvent event;
        int result = enet_host_service(impl_->host, &event, 10);
        if (result < 0) return false;
        if (result > 0 && event.type == ENET_EVENT_TYPE_CONNECT) return true;
    }
    return false;
}

void RawPeer::Send(std::span<const uint8_t> data, bool reliable) {
    if (!impl_->peer) return;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(impl_->peer, 0, packet) < 0) enet_packet_destroy(packet);
    // Sends now, since nothing services the host until WaitClosed is called.
    enet_host_flush(impl_->host);
}

// Returns at once when there is no peer. Messages that arrive meanwhile are kept, so Received
// grows during this call.
bool RawPeer::WaitClosed(uint32_t ms) {
    uint64_t start = enet::NowMs();
    while (!impl_->closed && impl_->peer && enet::NowMs() - start < ms) impl_->Step(10);
    return impl_->closed;
}

// The data sent with the disconnect, such as a refusal code from EnetHost; 0 until a disconnect
// has been seen.
uint32_t RawPeer::CloseReason() const { return impl_->reason; }

const std::vector<std::vector<uint8_t>>& RawPeer::Received() const { return impl_->received; }

}  // namespace session::testing
