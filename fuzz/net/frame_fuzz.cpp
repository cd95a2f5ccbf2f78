// Frame payloads are peer bytes: event batches and both snapshots. What decodes must encode
// back to bytes that decode the same, and never hold more than the payload could carry.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/net_event.h"
#include "net/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);

    std::vector<NetEvent> events = DecodeEventBatch(in);
    size_t bytes = 4;
    for (const NetEvent& e : events) {
        if (NetEventSize(e.Code()) == 0) std::abort();
        bytes += NetEventSize(e.Code());
    }
    if (!events.empty() && bytes > size) std::abort();

    if (auto t = DecodeTankSnapshot(in)) {
        if (12 + 36 * t->tanks.size() > size) std::abort();
        if (DecodeTankSnapshot(EncodeTankSnapshot(*t))->tanks.size() != t->tanks.size()) std::abort();
    }
    if (auto w = DecodeWorldSnapshot(in)) {
        if (84 + 32 * (w->projectiles.size() + w->ships.size()) > size) std::abort();
        for (const auto& ship : w->ships)
            if (ship.kind < 0 || ship.kind > 2 || !std::isfinite(ship.x)) std::abort();
        auto again = DecodeWorldSnapshot(EncodeWorldSnapshot(*w));
        if (!again || again->ships.size() != w->ships.size() || again->roundMs != w->roundMs) std::abort();
    }
    return 0;
}
