// One player of a network session, as the host keeps it and as the host describes it to clients.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/input/input_slot.h"

struct NetEvent;

// The player's description; the PlayerInfo message carries the same fields (colour first).
struct PlayerRecord {
    int32_t recordType = 1;
    int32_t playerId = -1;  // -1 for the host's own player
    int32_t unitId = 0;     // the tank id and colour slot the player drives
    int32_t colour = 0;
    char name[20] = {};
};
static_assert(sizeof(PlayerRecord) == 36);

class NetPlayer {
public:
    NetPlayer() = default;
    explicit NetPlayer(const PlayerRecord& info) : info(info) {}
    // Frees the events still waiting in the outbox.
    ~NetPlayer();
    NetPlayer(NetPlayer&& other) noexcept;
    NetPlayer& operator=(NetPlayer&& other) noexcept;
    NetPlayer(const NetPlayer&) = delete;
    NetPlayer& operator=(const NetPlayer&) = delete;

    PlayerRecord info;
    // The player's latest control state. It never names one of this machine's controllers.
    InputSlot input{.joystickIndex = -1};
    std::vector<NetEvent*> outbox;  // guaranteed events for this player only, owned until sent
    int ping = 0;                   // round trip in ms
};
