// The game's input over scripted devices: the poll's latches, text entry and input slots, opening
// the controllers, capturing bindings and force feedback.
#include <gtest/gtest.h>

#include <cstring>

#include "support/temp_dir.h"
#include "engine_fixture.h"

namespace {

using R = ControlRole;
using input::ControllerState;

constexpr int kEscape = 0x01, kReturn = 0x1C, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;
constexpr int kW = 0x11, kA = 0x1E, kQ = 0x10, kBackspace = 0x0E;

class EngineInput : public tvtest::EngineFixture {
protected:
    // A release edge needs two polls, one that sees the key down and one that sees it up. The
    // second poll leaves the edge set unless something in the game takes it.
    void Tap(int key) {
        source->SetKey(key, true);
        game.PollInput();
        source->SetKey(key, false);
        game.PollInput();
    }
    // Axes run from 0 to 65535 with the centre at 32768. The other axes, the buttons and the hats
    // keep the defaults of the state.
    ControllerState Stick(int32_t x, int32_t y) {
        ControllerState s;
        s.x = x;
        s.y = y;
        return s;
    }
};

// OpenInput is not called here, so the poll has no devices. It must return without clearing
// anything, or state set by hand would be lost.
TEST_F(EngineInput, WithoutAWindowNothingIsOpenedAndThePollLeavesTheStateAlone) {
    EXPECT_LT(game.InitInput(), 0);
    EXPECT_EQ(game.keyboard, nullptr);
    game.keyState[kUp] = 0x80;
    game.keyReleased[kEscape] = 1;
    game.PollInput();
    EXPECT_EQ(game.keyState[kUp], 0x80);
    EXPECT_EQ(game.keyReleased[kEscape], 1);
}

TEST_F(EngineInput, KeyboardSlotsFollowBothLayoutsAndSlotZeroTheMouse) {
    OpenInput();
    game.SetDefaultBindings();
    globalState.mouseSensitivity = 0.1f;
    // Only the second layout becomes Advanced, so one poll shows both control types side by side.
    game.keyboardBindings[1].basic = false;
    source->SetKey(kUp, true);
    source->SetKey(kDown, true);
    source->SetKey(kRight, true);
    source->SetKey(kW, true);
    source->SetKey(kA, true);
    source->MoveMouse(20, 7);
    game.PollInput();
    const InputSlot& first = game.inputSlots[0];
    const InputSlot& second = game.inputSlots[1];
    EXPECT_EQ(first.moveZ, 0.0f) << "up and down cancel";
    EXPECT_EQ(first.moveX, 0.0f) << "Basic: the arrows do not strafe";
    // The held right arrow gives 1 and the mouse adds 0.1 * 20 = 2, so the turn is 3: the sum is
    // not limited to 1.
    EXPECT_FLOAT_EQ(first.turn, 1.0f + 0.1f * 20);
    EXPECT_EQ(first.basic, 1);
    EXPECT_EQ(second.moveZ, 1.0f);
    EXPECT_EQ(second.moveX, -1.0f) << "Advanced: a moves left";
    // In Advanced the same key strafes and turns, which is why moveX and turn are both -1.
    EXPECT_EQ(second.turn, -1.0f);
    EXPECT_EQ(second.basic, 0);
    EXPECT_EQ(first.joystickIndex, -1);
    EXPECT_EQ(second.joystickIndex, -1);

    source->SetMouseButton(0, true);
    source->SetMouseButton(1, true);
    source->TurnWheel(-1);
    game.PollInput();
    EXPECT_TRUE(first.fire && first.buttonA && first.buttonB);
    EXPECT_FALSE(second.fire || second.buttonA || second.buttonB) << "the mouse belongs to slot 0";
    // Mouse motion counts for one poll. The 20 units are used up and only the held arrow is left.
    EXPECT_FLOAT_EQ(first.turn, 1.0f);
    source->SetMouseButton(0, false);
    game.PollInput();
    EXPECT_FALSE(first.fire);
    EXPECT_TRUE(first.fireReleased);
    EXPECT_FALSE(first.buttonB) << "the wheel moved in the last frame only";
    // The release edge lasts for a single poll, so a reader that misses that frame misses the
    // release.
    game.PollInput();
    EXPECT_FALSE(first.fireReleased);

    source->SetKey(0x1D, true);  // left ctrl: the second layout's fire
    game.PollInput();
    source->SetKey(0x1D, false);
    game.PollInput();
    EXPECT_TRUE(second.fireReleased);
}

TEST_F(EngineInput, LostFocusDropsTheLatchesAndHoldsTheSlots) {
    OpenInput();
    game.SetDefaultBindings();
    source->SetKey(kUp, true);
    game.PollInput();
    EXPECT_EQ(game.inputSlots[0].moveZ, 1.0f);
    // Escape must be seen down by a poll before the focus goes; otherwise no release edge could
    // arise and the check below would prove nothing.
    source->SetKey(kEscape, true);
    game.PollInput();
    // A latch left over from earlier, planted by hand, shows that losing focus clears the whole
    // set and not just the keys that were held.
    game.keyReleased[kQ] = 1;
    source->SetFocus(false);  // the keys go up with the focus
    game.PollInput();
    EXPECT_EQ(game.keyReleased[kQ], 0);
    EXPECT_EQ(game.keyReleased[kEscape], 0) << "no release edge from the focus change";
    EXPECT_EQ(game.inputSlots[0].moveZ, 1.0f) << "kept while the devices cannot be read";
    // With the focus back the devices are read again. The arrow went up meanwhile, so the held
    // movement ends, and Escape still yields no late release.
    source->SetFocus(true);
    game.PollInput();
    EXPECT_EQ(game.inputSlots[0].moveZ, 0.0f);
    EXPECT_EQ(game.keyReleased[kEscape], 0);
}

TEST_F(EngineInput, TextEntryTypesUntilReturnOrEscape) {
    OpenInput();
    char name[20] = "Joe";
    game.BeginTextEntry(name, sizeof name);
    EXPECT_TRUE(game.textEntryActive);
    // "Joe" loses its last letter and becomes "Jo", then "Joa". The next key is typed with 0x2A
    // held, which makes it a capital: "JoaQ".
    Tap(kBackspace);
    Tap(kA);
    source->SetKey(0x2A, true);
    Tap(kQ);
    source->SetKey(0x2A, false);
    EXPECT_STREQ(name, "JoaQ");
    Tap(kReturn);
    EXPECT_FALSE(game.textEntryActive);
    EXPECT_EQ(game.keyReleased[kReturn], 0) << "the ending key is taken";
    EXPECT_STREQ(name, "JoaQ");
    Tap(kA);
    EXPECT_STREQ(name, "JoaQ") << "no typing after the end";

    // The empty start also covers a backspace with nothing to delete. In both cases the typed w
    // has to vanish when Escape restores the text.
    for (const char* start : {"Ann", ""}) {
        std::strcpy(name, start);
        game.BeginTextEntry(name, sizeof name);
        Tap(kBackspace);
        Tap(kW);
        Tap(kEscape);
        EXPECT_FALSE(game.textEntryActive);
        EXPECT_EQ(game.keyReleased[kEscape], 0);
        EXPECT_STREQ(name, start) << "the text of the start is back";
    }
}

TEST_F(EngineInput, ControllersFillTheirSlotsAndAtMostThirteenAreUsed) {
    std::vector<input::ControllerId> pads;
    OpenInput([&](input::ScriptedSource& s) {
        // Fourteen controllers are one more than the game takes, so the last one must be dropped
        // without an error.
        for (int i = 0; i < 14; ++i) pads.push_back(s.AddController("Pad " + std::to_string(i)));
    });
    ASSERT_EQ(game.joysticks.size(), 13u);
    EXPECT_EQ(game.joysticks[12]->name, "Pad 12");
    // Slots 0 and 1 belong to the keyboard layouts, so controller n feeds slot n + 2 and
    // controller 12 feeds slot 14.
    for (int i = 2; i < Game::kInputSlots; ++i) EXPECT_EQ(game.inputSlots[size_t(i)].joystickIndex, i - 2);
    game.SetDefaultBindings();
    game.joysticks[12]->bindings.basic = false;
    // x = 0 is full left and y = 65535 is full back. The centre is 32768, so the backward push is
    // (32768 - 65535) / 32768, just short of -1, while left reaches -1 exactly.
    source->SetControllerState(pads[12], Stick(0, 65535));
    ControllerState fire;
    fire.buttons[2] = 0x80;
    source->SetControllerState(pads[0], fire);
    game.PollInput();
    const InputSlot& last = game.inputSlots[14];
    EXPECT_EQ(last.moveX, -1.0f);
    EXPECT_FLOAT_EQ(last.moveZ, -32767.0f / 32768);
    // With basic off, the x axis drives both strafing and turning under the default bindings.
    EXPECT_EQ(last.turn, -1.0f);
    EXPECT_EQ(last.basic, 0);
    EXPECT_TRUE(game.inputSlots[2].fire);
    EXPECT_EQ(game.inputSlots[2].basic, 1);
}

TEST_F(EngineInput, AFrozenSlotKeepsItsValuesButFollowsTheControlType) {
    input::ControllerId pad;
    OpenInput([&](input::ScriptedSource& s) { pad = s.AddController("Pad"); });
    game.SetDefaultBindings();
    // The upper left corner gives moveZ 1 and turn -1. These are the values the frozen slot has to
    // keep when the stick goes to the opposite corner.
    source->SetControllerState(pad, Stick(0, 0));
    game.PollInput();
    game.inputSlots[2].frozen = 1;
    source->SetControllerState(pad, Stick(65535, 65535));
    game.joysticks[0]->bindings.basic = false;
    game.PollInput();
    EXPECT_EQ(game.inputSlots[2].moveZ, 1.0f);
    EXPECT_EQ(game.inputSlots[2].turn, -1.0f);
    // The control type is copied even into a frozen slot, so the slot never disagrees with its
    // controller's setting.
    EXPECT_EQ(game.inputSlots[2].basic, 0);
    game.inputSlots[2].frozen = 0;
    game.PollInput();
    EXPECT_FLOAT_EQ(game.inputSlots[2].moveZ, -32767.0f / 32768);
}

TEST_F(EngineInput, ControllersAreOpenedWithoutFocusAndAnUnpluggedOneLetsGo) {
    input::ControllerId pad;
    OpenInput([&](input::ScriptedSource& s) {
        // The focus is taken away before InitInput runs, so acquiring the devices fails while they
        // are being opened.
        s.SetFocus(false);
        pad = s.AddController("Pad");
    });
    ASSERT_EQ(game.joysticks.size(), 1u) << "not acquiring the mouse and keyboard stops nothing";
    game.SetDefaultBindings();
    // A forward push that is not read yet: without focus the slot stays at 0.
    source->SetControllerState(pad, Stick(32768, 0));
    game.PollInput();
    EXPECT_EQ(game.inputSlots[2].moveZ, 0.0f);
    source->SetFocus(true);
    game.PollInput();
    EXPECT_EQ(game.inputSlots[2].moveZ, 1.0f) << "acquired by the poll";
    source->RemoveController(pad);
    game.PollInput();
    // An unplugged controller gives 0 and not its last push, which would otherwise keep the tank
    // driving.
    EXPECT_EQ(game.inputSlots[2].moveZ, 0.0f);
}

TEST_F(EngineInput, KeyCaptureTakesTheLowestKeyButNeverEscape) {
    OpenInput();
    game.SetDefaultBindings();
    ControlBindings& table = game.keyboardBindings[1];
    table.BeginCapture(int(R::Fire));
    source->SetKey(kEscape, true);
    game.PollInput();
    game.CaptureBinding(1);
    EXPECT_FALSE(game.keyCaptured);
    // Escape is passed over and the binding goes on waiting, so a later key can still be captured.
    EXPECT_EQ(table[R::Fire].code, kAwaitingInput);
    source->SetKey(kA, true);
    // Both keys are down in the same poll. Q has code 0x10 and A has 0x1E, so the lower code, Q,
    // is bound.
    source->SetKey(kQ, true);
    game.PollInput();
    game.CaptureBinding(1);
    EXPECT_TRUE(game.keyCaptured);
    EXPECT_EQ(table[R::Fire].type, BindingType::Key);
    EXPECT_EQ(table[R::Fire].code, kQ);
    EXPECT_EQ(table[R::Fire].name, "q");
    EXPECT_EQ(table[R::Fire].previousName, "left ctrl");
    EXPECT_EQ(game.keyboardBindings[0][R::Fire].code, 0x9D) << "the other layout is untouched";
    // The index counts keyboard layouts first: 0 and 1 are layouts and 2 is the first controller.
    // 5 would be the fourth controller, and the call must return without touching anything.
    game.CaptureBinding(5);  // no such controller
}

TEST_F(EngineInput, ControllerCaptureOfButtonsHatsAndAxesThatReturnedToTheCentre) {
    input::ControllerId pad;
    OpenInput([&](input::ScriptedSource& s) { pad = s.AddController("Pad"); });
    game.SetDefaultBindings();
    ControlBindings& table = game.joysticks[0]->bindings;
    // Runs one frame of a capture. The flag is cleared first because a successful capture leaves
    // it set, and the poll comes before the capture so that the new state is the one examined.
    auto capture = [&](const ControllerState& state) {
        game.keyCaptured = false;
        source->SetControllerState(pad, state);
        game.PollInput();
        game.CaptureBinding(2);
        return game.keyCaptured;
    };

    table.BeginCapture(int(R::Build));
    ControllerState s;
    s.buttons[6] = 0x80;
    EXPECT_TRUE(capture(s));
    EXPECT_EQ(table[R::Build].type, BindingType::Button);
    EXPECT_EQ(table[R::Build].code, 6);
    EXPECT_EQ(table[R::Build].name, "Button 6");

    table.BeginCapture(int(R::ChangeWeapon));
    s = {};
    s.pov[1] = 0x0000FFFF;  // centred as some drivers say it
    EXPECT_FALSE(capture(s));
    // Hat angles are in hundredths of a degree, so 27000 is 270 degrees, named left.
    s.pov[1] = 27000;
    EXPECT_TRUE(capture(s));
    EXPECT_EQ(table[R::ChangeWeapon].type, BindingType::Pov);
    EXPECT_EQ(table[R::ChangeWeapon].code, 1);
    EXPECT_EQ(table[R::ChangeWeapon].povAngle, 27000);
    EXPECT_EQ(table[R::ChangeWeapon].name, "POV 1, left");

    // A stick pushed when the capture starts binds only after it was back near the centre.
    table.BeginCapture(int(R::MoveRight));
    // 65535 and 60000 are far from the centre and have never been near it, so they do not bind.
    // 39000 is 6232 away and counts as returned. After that a push must exceed 57000: that value
    // fails and 57001 binds.
    EXPECT_FALSE(capture(Stick(65535, 32768)));
    EXPECT_FALSE(capture(Stick(60000, 32768)));
    EXPECT_FALSE(capture(Stick(39000, 32768)));  // arms it
    EXPECT_FALSE(capture(Stick(57000, 32768)));
    EXPECT_TRUE(capture(Stick(57001, 32768)));
    EXPECT_EQ(table[R::MoveRight].type, BindingType::AxisX);
    // One axis serves both directions, so capturing either of the two strafing roles binds the
    // opposite one as well.
    EXPECT_EQ(table[R::MoveLeft].type, BindingType::AxisX);
    EXPECT_EQ(table[R::MoveLeft].name, "x-axis");
    EXPECT_EQ(table[R::MoveRight].name, "x-axis");
    EXPECT_FALSE(game.axisCentred[0]) << "every axis must return again for the next capture";

    table.BeginCapture(int(R::Fire));
    ControllerState z;
    z.z = 32000;
    z.rx = 30000;
    // 32000 and 30000 lie 768 and 2768 from the centre, near enough to arm both axes. The state
    // with 100 then pushes both at once, and the order of checking decides.
    EXPECT_FALSE(capture(z));
    z.z = 100;
    z.rx = 100;
    EXPECT_TRUE(capture(z));
    EXPECT_EQ(table[R::Fire].type, BindingType::AxisRx) << "rotation x comes before z";
    EXPECT_EQ(table[R::Fire].name, "x-rotaxis");
}

class ForceFeedback : public EngineInput {
protected:
    void WriteEffects(const char* text) { dir.Write("ForceFeedback/hittank.ffe", text); }
    tvtest::TempDir dir;
    // Declared after `dir`, so it is built once the directory exists and destroyed first: the
    // process leaves the directory before it goes away.
    tvtest::ScopedCwd cwd{dir.Path()};
};

TEST_F(ForceFeedback, AHitShakesOnlyThisMachinesControllerOfTheSlot) {
    WriteEffects("rumble 80 250\nsine 40 100\n");
    input::ControllerId first, second, plain;
    OpenInput([&](input::ScriptedSource& s) {
        // The order of adding fixes the indices: `first` is controller 0 in slot 2, `plain` is 1
        // in slot 3 and `second` is 2 in slot 4.
        first = s.AddController("Shaker", true);
        plain = s.AddController("Plain");
        second = s.AddController("Shaker", true);
    });
    ASSERT_EQ(game.joysticks.size(), 3u);
    EXPECT_TRUE(game.joysticks[0]->hasForceFeedback && game.joysticks[2]->hasForceFeedback) << "one driver, both";
    EXPECT_FALSE(game.joysticks[1]->hasForceFeedback);
    EXPECT_EQ(game.joysticks[1]->effects, nullptr);

    game.PlayForceFeedback(game.inputSlots[4]);
    const auto& calls = source->EffectCalls(second);
    // Running effects are stopped before the new ones start, so two effects in the file make three
    // calls.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, input::ScriptedSource::EffectCall::StopAll);
    EXPECT_EQ(calls[1].effect.kind, input::EffectKind::Sine) << "the file's effects in reverse order";
    EXPECT_EQ(calls[2].effect.kind, input::EffectKind::Rumble);
    EXPECT_EQ(calls[2].iterations, 1);

    // The copy carries a valid index but is not one of the game's own slots. The index alone must
    // not decide, or a hit on a remote player would shake this machine's controller.
    InputSlot remote = game.inputSlots[2];  // a peer's copy names controller 0
    ASSERT_EQ(remote.joystickIndex, 0);
    game.PlayForceFeedback(remote);
    // An index far past the controller list, a keyboard slot with index -1 and a controller
    // without force feedback must all be ignored.
    game.PlayForceFeedback(InputSlot{.joystickIndex = 1000});
    game.PlayForceFeedback(game.inputSlots[0]);
    game.PlayForceFeedback(game.inputSlots[3]);
    game.PlayForceFeedback(game.inputSlots[9]);  // no controller there
    EXPECT_TRUE(source->EffectCalls(first).empty());
    EXPECT_TRUE(source->EffectCalls(plain).empty());
    EXPECT_EQ(source->EffectCalls(second).size(), 3u);
}

// A missing file is no error. The controller still counts as capable and gets the stop call, but
// nothing is started after it.
TEST_F(ForceFeedback, WithoutAnEffectFileAHitOnlyStopsTheEffects) {
    input::ControllerId pad;
    OpenInput([&](input::ScriptedSource& s) { pad = s.AddController("Shaker", true); });
    game.PlayForceFeedback(game.inputSlots[2]);
    const auto& calls = source->EffectCalls(pad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, input::ScriptedSource::EffectCall::StopAll);
}

}  // namespace
