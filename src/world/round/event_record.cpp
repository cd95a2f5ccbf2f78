/*
 * Packs event fields into consecutive 32-bit words after the code, and gives the fixed record size
 * of each code.
 */
#include "world/round/event_record.h"

#include <cassert>

size_t NetEventSize(int32_t code) {
    static constexpr size_t kSizes[kNetEventCodes] = {32, 44, 52, 12, 40, 12, 32, 12, 48, 12, 28, 28, 28,
                                                      20, 20, 24, 12, 8,  20, 12, 12, 32, 20, 8,  12, 12};
    return code >= 0 && code < kNetEventCodes ? kSizes[code] : 0;
}

EventRecord& EventRecord::Float(float v) { return Put(std::bit_cast<int32_t>(v)); }

EventRecord& EventRecord::Bytes(std::initializer_list<uint8_t> bytes) {
    assert(bytes.size() <= 4);
    uint32_t word = 0, shift = 0;
    // The first byte lands lowest: {1, 2} gives 0x0201, or 513.
    for (uint8_t b : bytes) {
        word |= uint32_t(b) << shift;
        shift += 8;
    }
    return Put(std::bit_cast<int32_t>(word));
}

EventRecord& EventRecord::Put(int32_t word) {
    // The constructor's code takes word 0, which leaves room for twelve more.
    assert(next_ < event_.words.size());
    event_.words[next_++] = word;
    return *this;
}
