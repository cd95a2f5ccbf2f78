// The game's input and sound on the real back ends without hardware: SDL with virtual pads and a
// hidden window of its dummy video driver, and OpenAL Soft's null driver.
#include <gtest/gtest.h>

#include "platform/audio/fixtures.h"
#include "platform/gfx/driver.h"
#include "platform/input/sdl_testing.h"
#include "platform/os/message_box.h"
#include "shell/sound/sound.h"
#include "support/temp_dir.h"
#include "engine_fixture.h"

namespace {

using R = ControlRole;
using input::testing::VirtualPad;

// The game window as the graphics layer hands it out, over a hidden SDL window.
class TestWindow final : public gfx::Window {
public:
    // The handle is borrowed: the SDL window behind it has to outlive this object.
    explicit TestWindow(void* native) : native_(native) {}
    const std::string& Title() const override { return title_; }
    void SetTitle(const std::string& title) override { title_ = title; }
    uint32_t ClientWidth() const override { return 64; }
    uint32_t ClientHeight() const override { return 64; }
    void SetClientSize(uint32_t, uint32_t) override {}
    void SetCursorClipped(bool) override {}
    void* NativeHandle() const override { return native_; }

private:
    void* native_;
    std::string title_;
};

class EngineDevices : public tvtest::EngineFixture {
protected:
    EngineDevices() { game.window = &window; }
    // Members of this class go before the base class and its game, so input is released here while
    // the window still exists.
    ~EngineDevices() override { game.ReleaseInput(); }
    // One frame: the window's owner pumps the events, then the game polls.
    void Frame() {
        input::testing::PumpEvents();
        game.PollInput();
    }
    // Declaration order matters from here on: cwd needs the path of dir and window needs the
    // handle of sdlWindow. Destruction runs in reverse, so the working directory is left before
    // the directory object goes.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    input::testing::Window sdlWindow;
    TestWindow window{sdlWindow.Handle()};
};

TEST_F(EngineDevices, BothKeyboardLayoutsAndAVirtualPadDriveTheirSlots) {
    dir.Write("ForceFeedback/hittank.ffe", "rumble 80 250\n");
    VirtualPad pad({.name = "Virtual pad", .rumble = true});
    // A raw SDL axis runs from -32768 to 32767, so a trigger left at 0 would look half pulled.
    pad.SetAxis(4, -32768);  // the triggers at rest
    pad.SetAxis(5, -32768);
    ASSERT_EQ(game.InitInput(), 0);
    ASSERT_NE(game.inputSystem, nullptr);
    ASSERT_EQ(game.joysticks.size(), 1u);
    EXPECT_EQ(game.joysticks[0]->name, "Virtual pad");
    EXPECT_TRUE(game.joysticks[0]->hasForceFeedback);
    sdlWindow.Focus(true);
    game.SetDefaultBindings();
    game.joysticks[0]->bindings.basic = false;
    // A frame with nothing pressed comes first, so the input below arrives as a change from rest.
    Frame();

    // USB HID usage numbers, which SDL scancodes share.
    constexpr int kUsbUp = 82, kUsbW = 26, kUsbRightCtrl = 228;
    for (int key : {kUsbUp, kUsbW, kUsbRightCtrl}) input::testing::PushKey(key, true, sdlWindow.Id());
    pad.SetAxis(0, -32768);  // left stick full left
    pad.SetAxis(1, -32768);  // and up
    pad.SetButton(1, true);  // B: button 1, the controller table's strafe right
    pad.SetButton(2, true);  // X: button 2, fire
    Frame();
    EXPECT_EQ(game.inputSlots[0].moveZ, 1.0f);
    EXPECT_TRUE(game.inputSlots[0].fire);
    EXPECT_EQ(game.inputSlots[1].moveZ, 1.0f);
    // Right Ctrl fires for the first keyboard layout only; W moves the second without firing.
    EXPECT_FALSE(game.inputSlots[1].fire);
    const InputSlot& slot = game.inputSlots[2];
    // With basic off the stick's X axis feeds both moveX and turn, and the held strafe button does
    // not override it. Stick up is negative in SDL but gives a positive moveZ.
    EXPECT_EQ(slot.moveX, -1.0f);
    EXPECT_EQ(slot.moveZ, 1.0f);
    EXPECT_EQ(slot.turn, -1.0f);
    EXPECT_TRUE(slot.fire);
    EXPECT_EQ(slot.basic, 0);

    // Nothing new is pressed: the same held stick and button now give a moveX of 1 instead of -1,
    // because the strafe comes from the button.
    game.joysticks[0]->bindings.basic = true;
    Frame();
    EXPECT_EQ(slot.moveX, 1.0f) << "Basic: strafe right on button 1";

    game.PlayForceFeedback(slot);
    EXPECT_GT(pad.RumbleCommands(), 0);
    // The sum lets either motor satisfy the check.
    EXPECT_GT(pad.RumbleLow() + pad.RumbleHigh(), 0);
}

TEST_F(EngineDevices, CaptureReadsTheVirtualPadsHat) {
    VirtualPad stick({.name = "Stick", .gameController = false, .axes = 2, .buttons = 4, .hats = 1});
    ASSERT_EQ(game.InitInput(), 0);
    sdlWindow.Focus(true);
    game.SetDefaultBindings();
    ControlBindings& table = game.joysticks.at(0)->bindings;
    // The order counts: the capture is armed for one role, a frame polls the hat, and
    // CaptureBinding then stores what it finds for slot 2.
    table.BeginCapture(int(R::MoveUp));
    stick.SetHat(0, 3);  // up and right
    Frame();
    game.CaptureBinding(2);
    EXPECT_TRUE(game.keyCaptured);
    // SDL hat bits are 1 for up and 2 for right, so 3 is the diagonal. The angle is in hundredths
    // of a degree clockwise from up: 45 degrees gives 4500.
    EXPECT_EQ(table[R::MoveUp].povAngle, 4500);
    EXPECT_EQ(table[R::MoveUp].name, "POV 0, 4500");
}

TEST_F(EngineDevices, SoundSlotsOnTheSoundCard) {
    std::vector<std::pair<std::string, std::string>> boxes;
    auto previous = os::SetMessageBoxHook([&](const std::string& caption, const std::string& text, os::MessageIcon) {
        boxes.emplace_back(caption, text);
    });
    game.InitSound();
    ASSERT_NE(game.soundManager, nullptr);
    ASSERT_NE(game.soundManager->Device(), nullptr);
    EXPECT_EQ(game.soundManager->PrimaryFormat().samplesPerSec, 22050u);
    game.InitMusic();
    EXPECT_TRUE(boxes.empty());

    audio::WaveFormat f = audio::PcmFormat(1, 22050, 16);
    std::vector<uint8_t> wave = audiotest::Wave(f, audiotest::Tone(f, 600));
    dir.Write("Sounds/shot.wav", std::string(wave.begin(), wave.end()));
    ASSERT_EQ(game.LoadSound(1, "Sounds//shot.wav"), 0);
    audio::SoundBuffer& shot = game.sounds[1]->Buffer(0);
    game.PlaySound(1);
    // Playback runs in real time on the audio device, so the test really has to wait for the
    // position to move.
    os::SystemClock().Sleep(150);
    uint32_t at = shot.Position();
    EXPECT_GT(at, 0u);
    game.PlaySound(1);
    // The position may have moved on since it was read, hence at least and not equal; a restart
    // would put it back near 0.
    EXPECT_GE(shot.Position(), at) << "a playing sound is not started again";
    game.StopSound(1);
    EXPECT_FALSE(shot.IsPlaying());
    EXPECT_EQ(shot.Position(), 0u);
    game.PlaySound(14);  // never loaded
    game.PlaySound(28);
    // An empty slot, a high index and a negative one must all pass without asking the game to
    // quit.
    game.StopSound(-1);
    EXPECT_FALSE(game.quitRequested);

    // Only shot.wav was written to the temporary directory, so this load fails: the result is
    // negative, the slot stays null, one box appears and the game is told to quit.
    ASSERT_LT(game.LoadSound(2, "Sounds//hittank.wav"), 0);
    EXPECT_EQ(game.sounds[2], nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Tarvok");
    // Only the start and end of the text are compared, which leaves the reason in the middle free
    // to vary.
    EXPECT_TRUE(boxes[0].second.starts_with("Error loading Sounds//hittank.wav. ")) << boxes[0].second;
    EXPECT_TRUE(boxes[0].second.ends_with(". Game will now exit.")) << boxes[0].second;
    EXPECT_TRUE(game.quitRequested);
    // The hook refers to the local boxes, so it must be gone before the test returns.
    os::SetMessageBoxHook(previous);
}

}  // namespace
