// What the ENet back end and its test peer share.
#pragma once
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace session::enet {

// Starts ENet once for the process; false when it cannot start.
inline bool Start() {
    static const bool started = enet_initialize() == 0;
    return started;
}

// Real milliseconds: network time-outs run on the wall clock whatever clock the game uses.
inline uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct PacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
using PacketPtr = std::unique_ptr<ENetPacket, PacketDeleter>;

inline std::span<const uint8_t> Bytes(const ENetPacket* packet) { return {packet->data, packet->dataLength}; }

}  // namespace session::enet
