// The device rules every back end shares, driven through the scripted back end.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_source.h"

namespace {

using input::ControllerId;
using input::ControllerState;
using input::EffectDesc;
using input::EffectKind;
using input::ScriptedSource;
using input::Status;

// The system owns the scripted source; script is only a borrowed pointer for feeding it input, and
// it is valid as long as system lives.
struct Rig {
    Rig() {
        auto owned = std::make_unique<ScriptedSource>();
        // Has to be read before the move below, which leaves owned null.
        script = owned.get();
        system = std::make_unique<input::System>(std::move(owned));
    }
    ScriptedSource* script;
    std::unique_ptr<input::System> system;
};

TEST(InputDevices, FocusLossReleasesEveryDeviceUntilAcquiredAgain) {
    Rig rig;
    ControllerId padId = rig.script->AddController("Pad");
    auto pad = rig.system->OpenController(padId);
    ASSERT_TRUE(pad);
    input::Keyboard& keyboard = rig.system->GetKeyboard();
    input::Mouse& mouse = rig.system->GetMouse();
    input::KeyState keys;
    input::MouseState mouseState;
    ControllerState padState;

    EXPECT_EQ(keyboard.GetState(keys), Status::NotAcquired);  // never acquired
    ASSERT_EQ(keyboard.Acquire(), Status::Ok);
    ASSERT_EQ(mouse.Acquire(), Status::Ok);
    ASSERT_EQ(pad->Acquire(), Status::Ok);
    rig.script->SetKey(0x1D, true);
    ASSERT_EQ(keyboard.GetState(keys), Status::Ok);
    EXPECT_EQ(keys[0x1D], input::kKeyDown);

    // Losing and regaining focus between two polls still drops the acquisitions.
    rig.script->SetFocus(false);
    // Acquiring without focus is refused, and the refused call leaves nothing pending for when
    // focus returns.
    EXPECT_EQ(keyboard.Acquire(), Status::NoFocus);
    rig.script->SetFocus(true);
    // Focus is back by now, so this is the lasting effect of the loss: each device stays
    // unacquired until its own Acquire is called.
    EXPECT_EQ(keyboard.GetState(keys), Status::NotAcquired);
    EXPECT_EQ(mouse.GetState(mouseState), Status::NotAcquired);
    EXPECT_EQ(pad->Poll(), Status::NotAcquired);
    EXPECT_EQ(pad->GetState(padState), Status::NotAcquired);

    ASSERT_EQ(keyboard.Acquire(), Status::Ok);
    // The script never released key 0x1D, so the zero below can only come from the focus loss
    // clearing held keys.
    ASSERT_EQ(keyboard.GetState(keys), Status::Ok);
    EXPECT_EQ(keys[0x1D], 0) << "keys held when focus went are released";
    ASSERT_EQ(pad->Acquire(), Status::Ok);
    EXPECT_EQ(pad->Poll(), Status::Ok);
}

TEST(InputDevices, MouseReportsMotionPerReadingAndButtonsAsTheyAreNow) {
    Rig rig;
    input::Mouse& mouse = rig.system->GetMouse();
    rig.script->MoveMouse(50, 50);  // before acquisition: dropped
    ASSERT_EQ(mouse.Acquire(), Status::Ok);
    rig.script->MoveMouse(3, -2);
    rig.script->MoveMouse(4, 0);
    rig.script->TurnWheel(-1);
    rig.script->SetMouseButton(1, true);
    input::MouseState state;
    // Motion since the last reading is summed, 3 + 4 = 7 across and -2 + 0 = -2 down, and one
    // wheel notch counts as 120 units, so a turn of -1 reads as -120.
    ASSERT_EQ(mouse.GetState(state), Status::Ok);
    EXPECT_EQ(state.dx, 7);
    EXPECT_EQ(state.dy, -2);
    EXPECT_EQ(state.wheel, -120);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.buttons[1], input::kKeyDown);

    // A press and release between two readings leaves no trace; motion starts again from zero.
    rig.script->SetMouseButton(0, true);
    rig.script->SetMouseButton(0, false);
    ASSERT_EQ(mouse.GetState(state), Status::Ok);
    EXPECT_EQ(state.dx, 0);
    EXPECT_EQ(state.wheel, 0);
    EXPECT_EQ(state.buttons[0], 0);
    // Nothing released button 1, so it stays down: a reading resets motion but not buttons.
    EXPECT_EQ(state.buttons[1], input::kKeyDown);
}

TEST(InputDevices, ExclusiveMouseIsRelativeOnlyWhileAcquired) {
    Rig rig;
    input::Mouse& mouse = rig.system->GetMouse();
    // Set while the mouse is unacquired; the mode only reaches the back end with Acquire and is
    // withdrawn by Unacquire.
    mouse.SetExclusive(true);
    ASSERT_EQ(mouse.Acquire(), Status::Ok);
    EXPECT_TRUE(rig.script->RelativeMouse());
    mouse.Unacquire();
    EXPECT_FALSE(rig.script->RelativeMouse());
    mouse.SetExclusive(false);
    ASSERT_EQ(mouse.Acquire(), Status::Ok);
    EXPECT_FALSE(rig.script->RelativeMouse());
}

TEST(InputDevices, TextIsCollectedOnlyWhileTextInputIsOn) {
    Rig rig;
    rig.script->Type("lost");
    rig.system->StartTextInput();
    rig.script->Type("Jo");
    rig.script->Type("e!");
    // Pieces are joined in the order typed. Text from before StartTextInput is dropped rather than
    // queued, so "lost" does not turn up here.
    EXPECT_EQ(rig.system->TakeText(), "Joe!");
    // Taking the text also empties the buffer, so nothing is delivered twice.
    EXPECT_EQ(rig.system->TakeText(), "");
    rig.system->StopTextInput();
    rig.script->Type("x");
    EXPECT_EQ(rig.system->TakeText(), "");
}

TEST(InputControllers, IdenticalPadsGetDistinctIdentitiesThatComeBackWhenReplugged) {
    Rig rig;
    ControllerId first = rig.script->AddController("Pad");
    ControllerId second = rig.script->AddController("Pad");
    ControllerId other = rig.script->AddController("Stick");
    // Both pads have the same name, so the name alone cannot be the identity.
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(first == other);

    // The same pads in the same order in another run.
    Rig again;
    // Equal identities in a second system mean that no random or per-run value may go into them;
    // the same names added in the same order must give the same result.
    EXPECT_EQ(again.script->AddController("Pad"), first);
    EXPECT_EQ(again.script->AddController("Pad"), second);

    // Pulling the first pad out and plugging it back gives it its identity again.
    auto pad = rig.system->OpenController(first);
    ASSERT_TRUE(pad);
    ASSERT_EQ(pad->Acquire(), Status::Ok);
    rig.script->RemoveController(first);
    rig.system->Update();
    EXPECT_EQ(pad->Poll(), Status::Unplugged);
    EXPECT_EQ(pad->Acquire(), Status::Unplugged);
    // The second pad and the stick are left.
    EXPECT_EQ(rig.system->Controllers().size(), 2u);
    EXPECT_FALSE(rig.system->OpenController(first));
    // A new pad with this name takes the identity that was freed instead of getting a third one.
    EXPECT_EQ(rig.script->AddController("Pad"), first);
    ControllerState state;
    state.x = 0;
    rig.script->SetControllerState(first, state);
    // The controller object opened before the unplugging works again after a new Acquire; it need
    // not be reopened.
    ASSERT_EQ(pad->Acquire(), Status::Ok);
    ASSERT_EQ(pad->GetState(state), Status::Ok);
    EXPECT_EQ(state.x, 0);
}

TEST(InputControllers, AtMostThirteenAreListed) {
    Rig rig;
    std::vector<ControllerId> ids;
    // Only the last of the 14 pads can shake, which lets the checks below tell the order of limit
    // and filter.
    for (int i = 0; i < 14; ++i) ids.push_back(rig.script->AddController("Pad", i == 13));
    std::vector<input::ControllerInfo> listed = rig.system->Controllers();
    ASSERT_EQ(listed.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(listed[size_t(i)].instance, ids[size_t(i)]);
    // The limit of 13 counts all pads before the force feedback filter is applied; filtering first
    // would list one pad here.
    EXPECT_TRUE(rig.system->Controllers(true).empty()) << "the 14th pad is the only one that shakes";
    // A pad beyond the limit cannot be opened even by its correct identity.
    EXPECT_FALSE(rig.system->OpenController(ids[13]));
}

TEST(InputControllers, EffectsPlayOnlyOnAcquiredPadsThatCanShake) {
    Rig rig;
    ControllerId quiet = rig.script->AddController("Plain pad");
    ControllerId shaker = rig.script->AddController("Rumble pad", true);
    ASSERT_EQ(rig.system->Controllers(true).size(), 1u);
    EXPECT_EQ(rig.system->Controllers(true)[0].instance, shaker);

    auto plain = rig.system->OpenController(quiet);
    EXPECT_FALSE(plain->HasForceFeedback());
    EXPECT_FALSE(plain->CreateEffect({}));

    auto pad = rig.system->OpenController(shaker);
    ASSERT_TRUE(pad->HasForceFeedback());
    // Effects can be created before the pad is acquired; only starting them needs the acquisition.
    auto hit = pad->CreateEffect({EffectKind::Rumble, 80, 250});
    auto push = pad->CreateEffect({EffectKind::Constant, 40, 100});
    ASSERT_TRUE(hit && push);
    EXPECT_FALSE(hit->Start()) << "not acquired";
    ASSERT_EQ(pad->Acquire(), Status::Ok);
    pad->StopAllEffects();
    EXPECT_TRUE(push->Start());
    EXPECT_TRUE(hit->Start(2));
    // Zero iterations is refused and, as the count below shows, never reaches the back end.
    EXPECT_FALSE(hit->Start(0));

    const auto& calls = rig.script->EffectCalls(shaker);
    // Five calls were made on the pad and its effects, but the start before Acquire and the one
    // with zero iterations were refused, leaving the stop and two starts in call order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, ScriptedSource::EffectCall::StopAll);
    EXPECT_EQ(calls[1].effect, (EffectDesc{EffectKind::Constant, 40, 100}));
    EXPECT_EQ(calls[2].effect, (EffectDesc{EffectKind::Rumble, 80, 250}));
    EXPECT_EQ(calls[2].iterations, 2);

    // No Update follows, so the effect has to notice by itself that its pad is gone. The effect
    // object outlives the connection and its Start must then fail, not crash.
    rig.script->RemoveController(shaker);
    EXPECT_FALSE(hit->Start()) << "unplugged";
}

}  // namespace
