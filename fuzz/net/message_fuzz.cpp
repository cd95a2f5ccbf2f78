// A session message is peer bytes. The first input byte picks the receiving end (host or
// client); whatever is taken in must fit its fields and never exceed what arrived.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/session/loopback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static auto network = std::make_shared<session::LoopbackNetwork>();
    NetSession s(network);
    s.isHost = data[0] & 1;
    s.players.emplace_back(PlayerRecord{1, 5, 0, 0, "Guest"});
    std::span<const uint8_t> message(data + 1, size - 1);
    s.OnReceive(5, message);
    for (const auto& m : s.inbox) {
        if (!m->payload.empty() && m->payload.size() + 12 > message.size()) std::abort();
        if (m->name[19] != '\0' || m->path[99] != '\0') std::abort();
    }
    for (const NetPlayer& p : s.players) {
        if (p.info.name[19] != '\0' || p.input.joystickIndex != -1) std::abort();
        if (p.info.colour < 0 || p.info.colour > 7 || p.info.unitId < 0 || p.info.unitId > 7) std::abort();
    }
    for (const std::string& line : s.chatLines)
        if (line.size() > 103) std::abort();
    return 0;
}
