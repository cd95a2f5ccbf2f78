/*
 * Converts a control state to and from its 28 wire bytes field by field at fixed offsets, so the
 * bytes do not depend on the host's byte order.
 */
#include "shell/input/input_slot.h"

#include <bit>

namespace {

// The lowest byte goes first: 0x11223344 is stored as 44 33 22 11.
void Put32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

uint32_t Get32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

std::array<uint8_t, kInputSlotBytes> EncodeInputSlot(const InputSlot& slot) {
    // Zeroed here because bytes 22 and 23, the padding, are not written below.
    std::array<uint8_t, kInputSlotBytes> out{};
    // The float travels as its bit pattern: 1.0 is 0x3F800000, sent as 00 00 80 3F.
    Put32(&out[0], std::bit_cast<uint32_t>(slot.moveX));
    Put32(&out[4], std::bit_cast<uint32_t>(slot.moveY));
    Put32(&out[8], std::bit_cast<uint32_t>(slot.moveZ));
    Put32(&out[12], std::bit_cast<uint32_t>(slot.turn));
    out[16] = slot.fire;
    out[17] = slot.buttonB;
    out[18] = slot.fireReleased;
    out[19] = slot.buttonA;
    out[20] = slot.basic;
    out[21] = slot.frozen;
    Put32(&out[24], uint32_t(slot.joystickIndex));
    return out;
}

InputSlot DecodeInputSlot(std::span<const uint8_t, kInputSlotBytes> in) {
    InputSlot slot;
    slot.moveX = std::bit_cast<float>(Get32(&in[0]));
    slot.moveY = std::bit_cast<float>(Get32(&in[4]));
    slot.moveZ = std::bit_cast<float>(Get32(&in[8]));
    slot.turn = std::bit_cast<float>(Get32(&in[12]));
    slot.fire = in[16];
    slot.buttonB = in[17];
    slot.fireReleased = in[18];
    slot.buttonA = in[19];
    slot.basic = in[20];
    slot.frozen = in[21];
    // The cast turns 0xFFFFFFFF back into -1, the index of the keyboard slots.
    slot.joystickIndex = int32_t(Get32(&in[24]));
    return slot;
}
