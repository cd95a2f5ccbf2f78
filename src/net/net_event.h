// One game event: 32-bit words, the first of them its code; the code fixes the record's size.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct NetEvent {
    static constexpr int32_t kRoundControl = 17;       // {code, 0 restart or 1 round over}
    static constexpr int32_t kUpgradeMenuCursor = 20;  // {code, tank id, cursor}

    std::array<int32_t, 13> words{};  // room for the largest record, 52 bytes
};

// Frees every event of a queue and empties it.
inline void FreeEvents(std::vector<NetEvent*>& events) {
    for (NetEvent* event : events) delete event;
    events.clear();
}
