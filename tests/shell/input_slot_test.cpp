// The input slot's wire form.
#include <gtest/gtest.h>

#include "shell/input/input_slot.h"

namespace {

// Four floats fill bytes 0 to 15, six flags 16 to 21, the padding 22 and 23, and the joystick
// index 24 to 27.
TEST(InputSlotWire, FixedLittleEndianLayoutWithZeroPadding) {
    InputSlot slot{.moveX = -1.0f, .moveY = 0, .moveZ = 0.5f, .turn = 2.0f, .fire = 1, .buttonB = 0,
                   .fireReleased = 1, .buttonA = 1, .basic = 1, .frozen = 0, .padding = {0xAA, 0x55},
                   .joystickIndex = -1};
    // -1.0f is 0xBF800000, so it is stored as 00 00 80 BF. The slot's padding of AA 55 must come
    // out as zeros.
    std::array<uint8_t, 28> expected = {0x00, 0x00, 0x80, 0xBF, 0, 0, 0, 0,    0x00, 0x00, 0x00, 0x3F, 0, 0, 0, 0x40,
                                        1,    0,    1,    1,    1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(EncodeInputSlot(slot), expected);

    std::array<uint8_t, 28> wire = expected;
    wire[22] = 0x12;
    wire[23] = 0x34;
    wire[24] = 3;
    wire[25] = wire[26] = wire[27] = 0;
    InputSlot back = DecodeInputSlot(wire);
    EXPECT_EQ(back.moveX, -1.0f);
    EXPECT_EQ(back.moveZ, 0.5f);
    EXPECT_EQ(back.turn, 2.0f);
    EXPECT_EQ(back.fireReleased, 1);
    EXPECT_EQ(back.frozen, 0);
    EXPECT_EQ(back.padding[0] | back.padding[1], 0);
    EXPECT_EQ(back.joystickIndex, 3);
    // Decoding dropped the junk padding, so encoding again matches only once the wire's padding is
    // zeroed.
    wire[22] = wire[23] = 0;
    EXPECT_EQ(EncodeInputSlot(back), wire);
}

}  // namespace
