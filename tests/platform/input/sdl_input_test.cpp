// The real back end over SDL, driven by virtual pads and posted events.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/sdl_testing.h"

namespace {

using input::ControllerState;
using input::kPovCentred;
using input::Status;
using input::testing::VirtualPad;

// SDL scancodes, as the events carry them. In DirectInput numbering they become 0x1D, 0x9D, 0x9C,
// 0xC8 and 0x1E.
constexpr int kLeftCtrl = 224, kRightCtrl = 228, kKeypadEnter = 88, kUp = 82, kA = 4;

// Returns null when the pad cannot be opened, so callers check the result before using it. A
// failed Acquire is recorded as a test failure but still returns the pad.
std::unique_ptr<input::Controller> OpenAcquired(input::System& system, const input::ControllerId& id) {
    auto pad = system.OpenController(id);
    if (pad) {
        EXPECT_EQ(pad->Acquire(), Status::Ok);
    }
    return pad;
}

// Update has to come first, since it carries pending SDL input to the devices; Poll and GetState
// then read the result. The pad must already be acquired.
ControllerState Read(input::System& system, input::Controller& pad) {
    system.Update();
    ControllerState state;
    EXPECT_EQ(pad.Poll(), Status::Ok);
    EXPECT_EQ(pad.GetState(state), Status::Ok);
    return state;
}

TEST(SdlInput, KeyEventsReachTheStateInDirectInputNumbering) {
    auto system = input::CreateSdlSystem();
    input::Keyboard& keyboard = system->GetKeyboard();
    ASSERT_EQ(keyboard.Acquire(), Status::Ok);
    for (int key : {kLeftCtrl, kRightCtrl, kKeypadEnter, kUp}) input::testing::PushKey(key, true);
    input::testing::PushKey(kA, true);
    input::testing::PushKey(kA, false);  // pressed and released between two polls
    // Right ctrl went down in the loop above, so this release leaves three keys held.
    input::testing::PushKey(kRightCtrl, false);
    system->Update();
    input::KeyState keys;
    ASSERT_EQ(keyboard.GetState(keys), Status::Ok);
    input::KeyState expected{};
    for (int dik : {0x1D, 0x9C, 0xC8}) expected[size_t(dik)] = input::kKeyDown;
    // Comparing the whole array also catches a stray key anywhere, including A and the released
    // right ctrl.
    EXPECT_EQ(keys, expected);
}

TEST(SdlInput, MouseAndTextEventsArriveOncePerReading) {
    auto system = input::CreateSdlSystem();
    input::Mouse& mouse = system->GetMouse();
    ASSERT_EQ(mouse.Acquire(), Status::Ok);
    system->StartTextInput();
    // The first pair is relative motion, the second the cursor position. Motion adds up to 5 + 2 =
    // 7 and -3 + 1 = -2, while the cursor simply takes the last position, 42 and 31.
    input::testing::PushMouseMotion(5, -3, 40, 30);
    input::testing::PushMouseMotion(2, 1, 42, 31);
    // Two notches of 120 units each make the 240 checked below.
    input::testing::PushWheel(2);
    // SDL counts buttons from 1 with the middle one as 2, so the right button is 3 here but index
    // 1 in the state.
    input::testing::PushMouseButton(3, true);  // right
    input::testing::PushText("Tö");
    input::testing::PushText("k");
    system->Update();
    input::MouseState state;
    ASSERT_EQ(mouse.GetState(state), Status::Ok);
    EXPECT_EQ(state.dx, 7);
    EXPECT_EQ(state.dy, -2);
    EXPECT_EQ(state.wheel, 240);
    EXPECT_EQ(state.buttons[0], 0);
    EXPECT_EQ(state.buttons[1], input::kKeyDown);
    int x, y;
    mouse.CursorPosition(x, y);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(y, 31);
    EXPECT_EQ(system->TakeText(), "Tök");

    // No events are waiting this time, so motion and wheel fall to zero while the unreleased
    // button stays down.
    system->Update();
    ASSERT_EQ(mouse.GetState(state), Status::Ok);
    EXPECT_EQ(state.dx, 0);
    EXPECT_EQ(state.wheel, 0);
    EXPECT_EQ(state.buttons[1], input::kKeyDown);
}

TEST(SdlInput, GameControllerReadsLikeAPadUnderDirectInput) {
    auto system = input::CreateSdlSystem();
    VirtualPad pad({.name = "Test pad"});
    // Raw trigger axes run from -32768 at rest to 32767 fully pulled, so leaving them at 0 would
    // read as half pulled.
    pad.SetAxis(4, -32768);  // triggers at rest
    pad.SetAxis(5, -32768);
    system->Update();
    ASSERT_EQ(system->Controllers().size(), 1u);
    EXPECT_EQ(system->Controllers()[0].name, "Test pad");
    auto controller = OpenAcquired(*system, system->Controllers()[0].instance);
    ASSERT_TRUE(controller);

    ControllerState rest = Read(*system, *controller);
    EXPECT_EQ(rest.x, 32768);
    EXPECT_EQ(rest.y, 32768);
    // Both triggers share z, and with neither pulled it rests at the centre, like a stick.
    EXPECT_EQ(rest.z, 32768);
    EXPECT_EQ(rest.pov[0], kPovCentred);

    pad.SetAxis(0, -32768);  // left stick full left and down
    pad.SetAxis(1, 32767);
    pad.SetAxis(2, 1000);    // right stick a little right
    pad.SetAxis(3, -32768);
    pad.SetAxis(4, 32767);   // left trigger pulled
    pad.SetButton(0, true);  // A
    pad.SetButton(9, true);  // left shoulder
    pad.SetButton(6, true);  // start
    pad.SetButton(5, true);  // guide
    pad.SetButton(11, true); // d-pad up and right
    pad.SetButton(14, true);
    ControllerState s = Read(*system, *controller);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 65535);
    // Axes are shifted by 32768 into 0 to 65535, so 1000 becomes 33768.
    EXPECT_EQ(s.rx, 33768);
    EXPECT_EQ(s.ry, 0);
    // The left trigger drives z up from the centre: 32768 + 32767 = 65535. The triggers do not
    // touch rz, which stays centred.
    EXPECT_EQ(s.z, 65535);
    EXPECT_EQ(s.rz, 32768);
    // The d-pad is reported as an angle in hundredths of a degree clockwise from up, so up and
    // right together give 4500.
    EXPECT_EQ(s.pov[0], 4500u);
    uint8_t expected[32] = {};
    // SDL's button order is rearranged: A stays 0, left shoulder goes from 9 to 4, start from 6 to
    // 7 and guide from 5 to 10. The d-pad buttons show up only in pov.
    for (int b : {0, 4, 7, 10}) expected[b] = input::kKeyDown;
    EXPECT_EQ(std::vector<uint8_t>(s.buttons, s.buttons + 32), std::vector<uint8_t>(expected, expected + 32));

    pad.SetAxis(4, -32768);
    pad.SetAxis(5, 32767);  // right trigger pulled
    // The right trigger pulls z the other way, 32768 - 32767 = 1, so it stops one short of 0.
    EXPECT_EQ(Read(*system, *controller).z, 1);
}

TEST(SdlInput, JoystickAxesHatsAndButtonsReadAsTheyAre) {
    auto system = input::CreateSdlSystem();
    VirtualPad stick({.name = "Stick", .gameController = false, .axes = 8, .buttons = 4, .hats = 2});
    system->Update();
    ASSERT_EQ(system->Controllers().size(), 1u);
    auto controller = OpenAcquired(*system, system->Controllers()[0].instance);
    ASSERT_TRUE(controller);

    // Covers both ends and the values around the centre: -32768 reads as 0, -1 as 32767, 0 as
    // 32768 and 32767 as 65535.
    const int16_t values[8] = {-32768, 32767, 0, -1, 100, -100, 5, 32767};
    for (int i = 0; i < 8; ++i) stick.SetAxis(i, values[i]);
    stick.SetButton(3, true);
    ControllerState s = Read(*system, *controller);
    // Joystick axes fill the state in this order, with the seventh and eighth going to the
    // sliders.
    const int32_t axes[8] = {s.x, s.y, s.z, s.rx, s.ry, s.rz, s.sliders[0], s.sliders[1]};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(axes[i], values[i] + 32768) << "axis " << i;
    EXPECT_EQ(s.buttons[3], input::kKeyDown);
    EXPECT_EQ(s.buttons[0], 0);

    // The mask has one bit per direction: up 1, right 2, down 4, left 8. So 12 is down and left,
    // 22500, while 5 is up and down together, which has no angle and reads as centred.
    struct Hat {
        uint8_t mask;
        uint32_t angle;
    } hats[] = {
        {0, kPovCentred}, {1, 0},     {3, 4500},  {2, 9000},  {6, 13500},
        {4, 18000},       {12, 22500}, {8, 27000}, {9, 31500}, {5, kPovCentred},
    };
    for (const Hat& hat : hats) {
        stick.SetHat(1, hat.mask);
        ControllerState h = Read(*system, *controller);
        EXPECT_EQ(h.pov[1], hat.angle) << "mask " << int(hat.mask);
        EXPECT_EQ(h.pov[0], kPovCentred);
        // The stick has no third hat; its slot must read as centred, because 0 would mean up.
        EXPECT_EQ(h.pov[2], kPovCentred);
    }
}

TEST(SdlInput, IdenticalPadsKeepDistinctIdentitiesAcrossRunsAndReplugging) {
    // The pads exist before the system does, so they are listed at once, without an Update.
    VirtualPad first({}), second({});
    input::ControllerId a, b;
    {
        // The scope destroys the first system before the second is created, standing in for two
        // runs of the program with the same pads attached.
        auto run = input::CreateSdlSystem();
        auto listed = run->Controllers();
        ASSERT_EQ(listed.size(), 2u);
        a = listed[0].instance, b = listed[1].instance;
        EXPECT_FALSE(a == b);
    }
    auto system = input::CreateSdlSystem();
    auto listed = system->Controllers();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].instance, a);
    EXPECT_EQ(listed[1].instance, b);

    auto padA = OpenAcquired(*system, a);
    auto padB = OpenAcquired(*system, b);
    first.Detach();
    system->Update();
    EXPECT_EQ(padA->Poll(), Status::Unplugged);
    EXPECT_EQ(padB->Poll(), Status::Ok);
    ASSERT_EQ(system->Controllers().size(), 1u);

    // Plugged in again between two polls: the pad takes the free identity and reads again.
    VirtualPad again({});
    again.SetAxis(1, -32768);
    system->Update();
    ASSERT_EQ(system->Controllers().size(), 2u);
    // The returning pad is listed last, after the one that stayed, so the list order follows
    // arrival and a position in it does not identify a pad.
    EXPECT_EQ(system->Controllers()[1].instance, a);
    ASSERT_EQ(padA->Acquire(), Status::Ok);
    EXPECT_EQ(Read(*system, *padA).y, 0);
}

TEST(SdlInput, WindowWithoutFocusLeavesTheDevicesUnacquired) {
    input::testing::Window window;
    // Passing a window ties acquisition to its focus; the tests above pass none and can acquire
    // straight away.
    auto system = input::CreateSdlSystem({.window = window.Handle()});
    VirtualPad pad({});
    window.Focus(true);
    // Each focus change is pumped and followed by Update before a device is asked, so that the
    // system has seen it.
    input::testing::PumpEvents();
    system->Update();
    input::Keyboard& keyboard = system->GetKeyboard();
    auto controller = OpenAcquired(*system, system->Controllers().at(0).instance);
    ASSERT_EQ(keyboard.Acquire(), Status::Ok);

    window.Focus(false);
    input::testing::PumpEvents();
    system->Update();
    input::KeyState keys;
    input::MouseState mouse;
    ControllerState state;
    EXPECT_EQ(keyboard.GetState(keys), Status::NotAcquired);
    EXPECT_EQ(keyboard.Acquire(), Status::NoFocus);
    EXPECT_EQ(controller->Poll(), Status::NotAcquired);
    EXPECT_EQ(controller->Acquire(), Status::NoFocus);
    EXPECT_EQ(system->GetMouse().GetState(mouse), Status::NotAcquired);

    window.Focus(true);
    input::testing::PumpEvents();
    system->Update();
    EXPECT_EQ(keyboard.Acquire(), Status::Ok);
    EXPECT_EQ(keyboard.GetState(keys), Status::Ok);
    EXPECT_EQ(controller->Acquire(), Status::Ok);
    EXPECT_EQ(controller->GetState(state), Status::Ok);
}

TEST(SdlInput, RumblePadShakesAndOthersHaveNoEffects) {
    auto system = input::CreateSdlSystem();
    VirtualPad plain({.name = "Plain"});
    VirtualPad rumble({.name = "Rumble", .rumble = true});
    system->Update();
    auto listed = system->Controllers();
    ASSERT_EQ(listed.size(), 2u);
    // A null driver id marks a pad without force feedback, and Controllers(true) leaves such pads
    // out.
    EXPECT_TRUE(listed[0].forceFeedbackDriver.IsNull());
    ASSERT_FALSE(listed[1].forceFeedbackDriver.IsNull());
    ASSERT_EQ(system->Controllers(true).size(), 1u);

    auto quiet = OpenAcquired(*system, listed[0].instance);
    EXPECT_FALSE(quiet->CreateEffect({}));
    auto shaker = OpenAcquired(*system, listed[1].instance);
    auto hit = shaker->CreateEffect({input::EffectKind::Rumble, 80, 250});
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->Start());
    system->Update();
    // Strength is a percentage of the 16-bit motor range in whole numbers: 65535 * 80 / 100 =
    // 52428. Both motors get the same value.
    EXPECT_EQ(rumble.RumbleLow(), 0xFFFF * 80 / 100);
    EXPECT_EQ(rumble.RumbleHigh(), 0xFFFF * 80 / 100);
    shaker->StopAllEffects();
    system->Update();
    EXPECT_EQ(rumble.RumbleLow(), 0);
    // The plain pad was acquired too, but it must not receive any rumble command, not even one of
    // zero strength.
    EXPECT_EQ(plain.RumbleCommands(), 0);
}

}  // namespace
