/*
 * Packs event records into a counted batch of 32-bit words and unpacks them again. Records carry
 * no length of their own; both directions take it from NetEventSize, so sender and receiver must
 * agree on it.
 */
#include "net/net_event.h"

#include "world/map/byte_cursor.h"

std::optional<std::vector<uint8_t>> EncodeEventBatch(std::span<NetEvent* const> events, bool keepPositions) {
    auto sent = [&](const NetEvent& e) {
        return NetEventSize(e.Code()) != 0 &&
               (keepPositions || e.Code() != int32_t(NetEventCode::ClientTankPosition));
    };
    int32_t count = 0;
    // Counted with the same filter as the write loop, or the count would not match the records.
    for (const NetEvent* e : events) count += sent(*e);
    if (count == 0) return std::nullopt;
    ByteWriter w;
    w.I32(count);
    for (const NetEvent* e : events) {
        if (!sent(*e)) continue;
        for (size_t i = 0; i < NetEventSize(e->Code()) / 4; ++i) w.I32(e->words[i]);
    }
    return w.Take();
}

std::vector<NetEvent> DecodeEventBatch(std::span<const uint8_t> payload) {
    std::vector<NetEvent> events;
    ByteReader r(payload);
    if (r.Remaining() < 4) return events;
    uint32_t count = r.U32();
    while (events.size() < count && r.Remaining() >= 4) {
        NetEvent e;
        e.words[0] = r.I32();
        size_t size = NetEventSize(e.Code());
        // The size includes the code word already read, so a 12-byte record needs 8 more. Zero is
        // tested first because 0 - 4 would wrap.
        if (size == 0 || size - 4 > r.Remaining()) break;
        for (size_t i = 1; i < size / 4; ++i) e.words[i] = r.I32();
        events.push_back(e);
    }
    return events;
}
