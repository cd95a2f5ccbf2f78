// The control state of one input device for one frame. It is also the body of the network's input
// messages, so its layout is fixed: 28 bytes, little-endian.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct InputSlot {
    float moveX = 0;  // -1 left ... +1 right
    float moveY = 0;  // always 0
    float moveZ = 0;  // -1 down or reverse ... +1 up or forward
    float turn = 0;   // + clockwise
    uint8_t fire = 0;
    uint8_t buttonB = 0;       // change secondary weapon
    uint8_t fireReleased = 0;  // fire was held last frame and is not now
    uint8_t buttonA = 0;       // build
    uint8_t basic = 0;         // the device's control type, 1 basic
    uint8_t frozen = 0;        // the poll leaves the slot unchanged
    uint8_t padding[2] = {};
    int32_t joystickIndex = 0;  // -1 for the keyboard slots 0 and 1, else slot - 2
};

static_assert(sizeof(InputSlot) == 28);
static_assert(offsetof(InputSlot, fire) == 16 && offsetof(InputSlot, frozen) == 21);
static_assert(offsetof(InputSlot, joystickIndex) == 24);

constexpr size_t kInputSlotBytes = 28;

// The wire form of a slot, with the two padding bytes zero.
std::array<uint8_t, kInputSlotBytes> EncodeInputSlot(const InputSlot& slot);
// A slot from its wire form; the padding comes back zero whatever the bytes held.
InputSlot DecodeInputSlot(std::span<const uint8_t, kInputSlotBytes> bytes);
