// Binding tables: what each kind of entry reads from a controller or the keys, binding during a
// capture, the default tables, and the control state a table gives.
#include <gtest/gtest.h>

#include "shell/input/control_bindings.h"

namespace {

using R = ControlRole;
using T = BindingType;

// An angle of -1 means no hat direction, which is what button, key and axis entries carry.
ControlBinding Entry(T type, int code, int angle = -1) {
    ControlBinding e;
    e.type = type;
    e.code = code;
    e.povAngle = angle;
    return e;
}

TEST(ControlBindings, HatDirectionsAnswerWithinFiftyDegreesAndCentredReadsAsCentred) {
    // Angles are in hundredths of a degree and the distance is taken around the circle: a hat at
    // 31500 is 45 degrees from 0, not 315, so it counts as pressed. The limit itself is outside:
    // 4999 is pressed and 5000 is not. A centred hat never matches, also when only its low 16 bits
    // are set, and neither does an entry with angle -1.
    struct Case {
        uint32_t hat;
        int angle;
        bool pressed;
    } cases[] = {
        {4500, 0, true},       {4500, 9000, true},   {4500, 18000, false}, {5000, 0, false},
        {4999, 0, true},       {31500, 0, true},     {35999, 0, true},     {0, 31500, true},
        {input::kPovCentred, 0, false}, {0x0000FFFF, 0, false}, {0x0000FFFF, 27000, false},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        ControlBindings table;
        // Code 1 selects the second hat, and only that one is set below, so reading the wrong hat
        // would show.
        table.entries[0] = Entry(T::Pov, 1, c.angle);
        input::ControllerState state;
        state.pov[1] = c.hat;
        table.UpdateFromJoystick(state);
        EXPECT_EQ(table.entries[0].pressed, c.pressed) << "hat " << c.hat << " bound at " << c.angle;
    }
}

TEST(ControlBindings, CodesOutsideTheReadingNeverIndexIt) {
    // The entry waiting for a capture (-1) and damaged codes read as let go.
    input::ControllerState state;
    // Everything is held down and each hat points at 0, the bound angle, so an entry can read as
    // let go only because its code was refused.
    for (uint8_t& b : state.buttons) b = 0x80;
    for (uint32_t& h : state.pov) h = 0;
    input::KeyState keys;
    keys.fill(input::kKeyDown);
    // The limits differ by kind: 4 is a valid button and key but no hat, 32 is valid only as a
    // key, and 256 is past the end of all three. The negative codes and 1 << 30 are refused
    // everywhere.
    for (int code : {kAwaitingInput, -7, 4, 32, 256, 1 << 30}) {
        ControlBindings pad, keyboard;
        pad.entries[0] = Entry(T::Button, code);
        pad.entries[1] = Entry(T::Pov, code, 0);
        pad.UpdateFromJoystick(state);
        keyboard.entries[0] = Entry(T::Key, code);
        keyboard.UpdateFromKeys(keys);
        bool inButtons = code >= 0 && code < 32, inHats = code >= 0 && code < 4, inKeys = code >= 0 && code < 256;
        EXPECT_EQ(pad.entries[0].pressed, inButtons) << code;
        EXPECT_EQ(pad.entries[1].pressed, inHats) << code;
        EXPECT_EQ(keyboard.entries[0].pressed, inKeys) << code;
    }
}

TEST(ControlBindings, ButtonsReadEitherHeldBitAndAxesTheirValue) {
    ControlBindings table;
    table.entries[0] = Entry(T::Button, 3);
    table.entries[1] = Entry(T::Button, 4);
    table.entries[2] = Entry(T::AxisRy, 0);
    input::ControllerState state;
    // Either the lowest or the highest bit counts as held. 0x7E has every bit except those two, so
    // button 4 reads as let go although its value is not zero.
    state.buttons[3] = 0x01;
    state.buttons[4] = 0x7E;
    state.ry = 1234;
    table.UpdateFromJoystick(state);
    EXPECT_TRUE(table.entries[0].pressed);
    EXPECT_FALSE(table.entries[1].pressed);
    EXPECT_EQ(table.entries[2].value, 1234.0f);
}

TEST(ControlBindings, CaptureFillsOnlyTheWaitingEntryAndAnAxisBindsItsPair) {
    ControlBindings table;
    SetDefaultControllerBindings(table);
    // Beginning a capture replaces the entry's code and name with the waiting ones and keeps the
    // old name in previousName.
    table.BeginCapture(int(R::MoveLeft));
    EXPECT_EQ(table[R::MoveLeft].code, kAwaitingInput);
    EXPECT_EQ(table[R::MoveLeft].name, "Awaiting input");
    EXPECT_EQ(table[R::MoveLeft].previousName, "x-axis");
    EXPECT_EQ(table.captureIndex, 0);
    // An axis covers both directions, so binding it to MoveLeft also binds MoveRight, though only
    // MoveLeft was waiting. RotateClockwise had the same default axis and must not follow.
    table.BindAxis(T::AxisRz, "z-rotaxis");
    for (R role : {R::MoveLeft, R::MoveRight}) {
        EXPECT_EQ(table[role].type, T::AxisRz);
        EXPECT_EQ(table[role].code, 0);
        EXPECT_EQ(table[role].name, "z-rotaxis");
    }
    EXPECT_EQ(table[R::RotateClockwise].type, T::AxisX) << "other entries keep their binding";

    table.BeginCapture(int(R::Fire));
    table.BindAxis(T::AxisZ, "z-axis");  // Fire has no pair
    EXPECT_EQ(table[R::Fire].type, T::AxisZ);
    EXPECT_EQ(table[R::Build].type, T::Button);

    table.BeginCapture(int(R::Build));
    // The first key fills the waiting entry and ends the capture, so the second call below changes
    // nothing and the code stays 7.
    table.BindKey(7, "Button 7");
    EXPECT_EQ(table[R::Build].type, T::Button) << "a controller table binds buttons";
    table.BindKey(8, "Button 8");
    EXPECT_EQ(table[R::Build].code, 7) << "nothing waits any more";

    ControlBindings keyboard;
    // isKeyboard decides what BindKey makes of a code: a Key entry here, a Button entry in the
    // table above. Hats can be bound in a keyboard table too.
    keyboard.isKeyboard = true;
    keyboard.BeginCapture(int(R::ChangeWeapon));
    keyboard.BindKey(0xCF, "end");
    EXPECT_EQ(keyboard[R::ChangeWeapon].type, T::Key);
    keyboard.BeginCapture(int(R::StrafeLeft));
    keyboard.BindPov(2, 9000, "POV 2, right");
    EXPECT_EQ(keyboard[R::StrafeLeft].type, T::Pov);
    EXPECT_EQ(keyboard[R::StrafeLeft].code, 2);
    EXPECT_EQ(keyboard[R::StrafeLeft].povAngle, 9000);
    // captureIndex still names StrafeLeft, which was bound already. Binding does not clear the
    // index, so the index alone does not tell whether an entry is waiting.
    keyboard.BeginCapture(99);  // no such role: nothing waits
    EXPECT_EQ(keyboard.captureIndex, int(R::StrafeLeft));
}

TEST(ControlBindings, DefaultTables) {
    ControlBindings first, second, pad;
    // Cleared before the defaults are set, so that the last check shows they leave the control
    // type alone.
    first.basic = second.basic = pad.basic = false;
    SetDefaultKeyboardBindings(first, 0);
    SetDefaultKeyboardBindings(second, 1);
    SetDefaultControllerBindings(pad);
    // Several roles share a code on purpose: MoveUp and MoveForward are both 0xC8 in the first
    // table. They do not clash, because each control type reads only one of the two.
    struct Row {
        R role;
        int firstCode;
        const char* firstName;
        int secondCode;
        const char* secondName;
        T padType;
        int padCode;
        const char* padName;
    } rows[] = {
        {R::MoveLeft, 0xCB, "left", 0x1E, "a", T::AxisX, 0, "x-axis"},
        {R::MoveRight, 0xCD, "right", 0x20, "d", T::AxisX, 0, "x-axis"},
        {R::MoveUp, 0xC8, "up", 0x11, "w", T::AxisY, 0, "y-axis"},
        {R::MoveDown, 0xD0, "down", 0x1F, "s", T::AxisY, 0, "y-axis"},
        {R::MoveForward, 0xC8, "up", 0x11, "w", T::AxisY, 0, "y-axis"},
        {R::MoveReverse, 0xD0, "down", 0x1F, "s", T::AxisY, 0, "y-axis"},
        {R::StrafeLeft, 0x33, ",", 0x0F, "tab", T::Button, 0, "button 0"},
        {R::StrafeRight, 0x34, ".", 0x3A, "caps lock", T::Button, 1, "button 1"},
        {R::RotateClockwise, 0xCD, "right", 0x20, "d", T::AxisX, 0, "x-axis"},
        {R::RotateCounterClockwise, 0xCB, "left", 0x1E, "a", T::AxisX, 0, "x-axis"},
        {R::Fire, 0x9D, "right ctrl", 0x1D, "left ctrl", T::Button, 2, "button 2"},
        {R::Build, 0x36, "right shift", 0x2A, "left shift", T::Button, 3, "button 3"},
        {R::ChangeWeapon, 0xCF, "end", 0x02, "1", T::Button, 4, "button 4"},
    };
    for (const Row& r : rows) {
        // Adds the role's number to a failure message, since the checks below do not print it.
        SCOPED_TRACE(int(r.role));
        EXPECT_EQ(first[r.role].type, T::Key);
        EXPECT_EQ(first[r.role].code, r.firstCode);
        EXPECT_EQ(first[r.role].name, r.firstName);
        EXPECT_EQ(first[r.role].povAngle, -1);
        EXPECT_EQ(second[r.role].code, r.secondCode);
        EXPECT_EQ(second[r.role].name, r.secondName);
        EXPECT_EQ(pad[r.role].type, r.padType);
        EXPECT_EQ(pad[r.role].code, r.padCode);
        EXPECT_EQ(pad[r.role].name, r.padName);
        EXPECT_EQ(pad[r.role].povAngle, -1);
    }
    EXPECT_FALSE(first.basic || second.basic || pad.basic) << "the control type stays";
}

TEST(ControlBindings, KeyboardTableMovesByControlTypeAndOppositeKeysCancel) {
    // Basic moves by MoveForward, MoveReverse and the strafe roles, Advanced by MoveUp, MoveDown,
    // MoveLeft and MoveRight; both turn by the rotate roles. Each direction adds 1 or -1 to its
    // axis, so opposite keys give 0. Under Basic, MoveReverse, StrafeRight and
    // RotateCounterClockwise together give x 1, z -1 and turn -1.
    struct Case {
        bool basic;
        std::vector<R> held;
        float x, z, turn;
    } cases[] = {
        {true, {R::MoveForward}, 0, 1, 0},
        {true, {R::MoveForward, R::MoveReverse}, 0, 0, 0},
        {true, {R::StrafeLeft, R::StrafeRight}, 0, 0, 0},
        {true, {R::MoveReverse, R::StrafeRight, R::RotateCounterClockwise}, 1, -1, -1},
        {true, {R::MoveUp, R::MoveLeft}, 0, 0, 0},  // Advanced roles do nothing under Basic
        {false, {R::MoveUp, R::MoveLeft}, -1, 1, 0},
        {false, {R::MoveDown, R::MoveRight, R::RotateClockwise}, 1, -1, 1},
        {false, {R::RotateClockwise, R::RotateCounterClockwise}, 0, 0, 0},
        {false, {R::MoveForward, R::StrafeLeft}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ControlBindings table;
        table.basic = c.basic;
        // The pressed flags are set directly, so this tests only the step from flags to movement,
        // not the reading of keys.
        for (R role : c.held) table[role].pressed = true;
        TableReading r = ReadKeyboardTable(table);
        EXPECT_EQ(r.moveX, c.x);
        EXPECT_EQ(r.moveZ, c.z);
        EXPECT_EQ(r.turn, c.turn);
    }
    ControlBindings table;
    table[R::Fire].pressed = table[R::Build].pressed = true;
    TableReading r = ReadKeyboardTable(table);
    EXPECT_TRUE(r.fire && r.buttonA);
    EXPECT_FALSE(r.buttonB);
}

TEST(ControlBindings, ControllerTableReadsAxesAndAnAxisOnAButtonControlNearItsEnds) {
    ControlBindings table;
    SetDefaultControllerBindings(table);
    table.basic = false;
    input::ControllerState state;
    // The axis centre is 32768, and the reading is the distance from it divided by 32768: (16384 -
    // 32768) / 32768 = -0.5. For y the sign is turned round, so 0 gives a forward movement of 1.
    state.x = 16384;  // half left
    state.y = 0;      // full up
    table.UpdateFromJoystick(state);
    TableReading r = ReadControllerTable(table);
    EXPECT_EQ(r.moveX, -0.5f);
    EXPECT_EQ(r.moveZ, 1.0f);
    // Turning is bound to the same x-axis as moving sideways, so one stick position gives both
    // values.
    EXPECT_EQ(r.turn, -0.5f);

    table.basic = true;
    // Under Basic, sideways movement comes from the strafe buttons, so button 0 gives a full -1
    // although x still stands at half. For y, (49152 - 32768) / 32768 = 0.5, which becomes -0.5
    // with the sign turned round.
    state.buttons[0] = 0x80;  // strafe left
    state.y = 49152;          // a quarter... back
    table.UpdateFromJoystick(state);
    r = ReadControllerTable(table);
    EXPECT_EQ(r.moveX, -1.0f);
    EXPECT_EQ(r.moveZ, -0.5f);

    table.BeginCapture(int(R::Fire));
    table.BindAxis(T::AxisZ, "z-axis");
    // An axis bound to a button role counts as held above 56000 or below 8000, at either end of
    // its travel. Both limits are outside: 56000 and 8000 themselves read as let go.
    for (auto [z, held] : {std::pair{56001, true}, {56000, false}, {32768, false}, {8000, false}, {7999, true}, {0, true}}) {
        state.z = z;
        table.UpdateFromJoystick(state);
        EXPECT_EQ(ReadControllerTable(table).fire, held) << z;
    }

    ControlBindings hats;
    hats.basic = false;
    hats[R::MoveUp] = Entry(T::Pov, 0, 0);
    hats[R::MoveRight] = Entry(T::Pov, 0, 9000);
    // A hat at 4500 is 45 degrees from both 0 and 9000, so the two entries are pressed together
    // and the movement is diagonal, with a full 1 on each axis.
    state.pov[0] = 4500;
    hats.UpdateFromJoystick(state);
    r = ReadControllerTable(hats);
    EXPECT_EQ(r.moveZ, 1.0f);
    EXPECT_EQ(r.moveX, 1.0f);
}

}  // namespace
