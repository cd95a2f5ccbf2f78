#include <cmath>

#include "editor/editor_fixture.h"
#include "platform/os/files.h"
#include "platform/os/random.h"
#include "platform/os/message_box.h"
#include "support/temp_dir.h"

namespace {

using tvtest::EditorTest;

TEST_F(EditorTest, KeyReleaseIsLatchedOnceAndFocusLossClearsIt) {
    input->SetKey(0x31, true);
    Frames(3);
    EXPECT_FALSE(c->keyReleased[0x31]);
    input->SetKey(0x31, false);
    Frame();
    EXPECT_TRUE(c->keyReleased[0x31]);
    c->keyReleased[0x31] = false;
    Frame();
    EXPECT_FALSE(c->keyReleased[0x31]);
    // A keyboard that cannot be read clears the latches and keeps the last state.
    input->SetKey(0x31, true);
    Frame();
    input->SetFocus(false);
    input->SetKey(0x31, false);
    Frame();
    EXPECT_FALSE(c->keyReleased[0x31]);
    EXPECT_FALSE(c->keyHeld[0x31]);
}

TEST_F(EditorTest, AClickIsTheFirstFrameTheButtonIsSeenUp) {
    struct Case {
        std::vector<bool> downPerFrame;
        std::vector<bool> clickPerFrame;
    } cases[] = {
        {{false, false}, {false, false}},                     // pressed and let go between polls
        {{true, false, false}, {false, true, false}},         // one click, for one frame
        {{true, true, true, false, false}, {false, false, false, true, false}},
        // A press on the frame right after a click is not armed: no second click.
        {{true, false, true, false}, {false, true, false, false}},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(k.downPerFrame.size(), k.clickPerFrame.size());
        c->ClearClickState();
        for (size_t i = 0; i < k.downPerFrame.size(); ++i) {
            input->SetMouseButton(1, k.downPerFrame[i]);
            Frame();
            EXPECT_EQ(c->rightClick, k.clickPerFrame[i]) << "frame " << i;
        }
    }
}

TEST_F(EditorTest, TheStepIsSmoothedFromTheTickDifference) {
    // 60 frames a second: 16.7 ms, 4 units of step.
    for (int i = 0; i < 400; ++i) Frame(i % 3 == 2 ? 16 : 17);
    EXPECT_NEAR(editorSmoothedStep, 4.0f, 0.05f);
    // The tick count wraps without a jump: 16 ms across the wrap.
    os::ManualClock wrapping(5);
    os::ScopedClock useWrapping(wrapping);
    c->lastFrameTick = 0xFFFFFFF5u;
    const float before = editorSmoothedStep;
    c->UpdateFrame();
    EXPECT_NEAR(editorSmoothedStep, before * 0.95f + 16 * 0.24f * 0.05f, 1e-4f);
}

class SaveJobTest : public EditorTest {
protected:
    SaveJobTest() {
        c->map->SetBounds(-10, -10, 10, 10);
        hook = os::SetMessageBoxHook([this](const std::string&, const std::string& text, os::MessageIcon) {
            messages.push_back(text);
        });
    }
    ~SaveJobTest() override { os::SetMessageBoxHook(hook); }

    tvtest::TempDir dir;
    std::vector<std::string> messages;
    os::MessageBoxHook hook;
};

// The fixture's clock, whose counter also moves on by a millisecond each time it is read: each
// slice of a compile then seems to take a millisecond.
class MillisecondASlice final : public os::Clock {
public:
    explicit MillisecondASlice(tvtest::SteppedClock& base) : base_(base) {}
    uint32_t Ticks() override { return base_.Ticks(); }
    int64_t Counter() override {
        base_.AdvanceMicroseconds(1000);
        return base_.Counter();
    }
    int64_t CounterFrequency() override { return base_.CounterFrequency(); }
    void Sleep(uint32_t ms) override { base_.Sleep(ms); }

private:
    tvtest::SteppedClock& base_;
};

TEST_F(SaveJobTest, CompilesForAShareOfEachFrameFromTheFrameAfterSaveAsAndWritesAMapTheGameReads) {
    MillisecondASlice slices(clock);
    os::ScopedClock use(slices);
    os::SRand(5);
    c->saveState = SaveState::Armed;
    c->savePath = dir / "small.map";
    Frame();
    EXPECT_EQ(c->saveState, SaveState::Compiling);
    EXPECT_EQ(c->saveProgress, 0);
    EXPECT_FALSE(c->map->walkGrid.columns);
    int frames = 0;
    double last = 0;
    while (c->saveState != SaveState::Idle && frames < 1000) {
        Frame();
        ++frames;
        if (c->saveState != SaveState::Idle) {
            EXPECT_GE(c->saveProgress, last);
            last = c->saveProgress;
        }
    }
    EXPECT_EQ(c->saveProgress, -1);
    EXPECT_TRUE(messages.empty());
    std::string error;
    auto read = GameMap::GameMapFromFile(nullptr, c->savePath, nullptr, &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_FLOAT_EQ(read->MapSize(), 20);
    EXPECT_EQ(read->walkGrid.columns, c->map->walkGrid.columns);

    // The same compile one slice a call: as many slices as there were milliseconds of frames,
    // eight to a frame but for the last, and the same bytes.
    os::SRand(5);
    int calls = 0;
    while (c->map->Save(dir / "sliced.map", &error) >= 0) ++calls;
    EXPECT_GT(calls, 20);  // a column of the 20-wide grid a slice, then the waypoints
    EXPECT_EQ(frames, (calls + 1 + 7) / 8);
    std::vector<uint8_t> budgeted, sliced;
    ASSERT_TRUE(os::ReadFile(c->savePath, budgeted));
    ASSERT_TRUE(os::ReadFile(dir / "sliced.map", sliced));
    EXPECT_EQ(budgeted, sliced);
}

TEST_F(SaveJobTest, OnAQuickClockTheWholeCompileTakesOneFrame) {
    c->saveState = SaveState::Armed;
    c->savePath = dir / "small.map";
    Frame();
    Frame();
    EXPECT_EQ(c->saveState, SaveState::Idle);
    EXPECT_TRUE(os::FileExists(c->savePath));
}

TEST_F(SaveJobTest, AFileThatCannotBeWrittenIsReported) {
    c->saveState = SaveState::Armed;
    c->savePath = dir / "missing/folder/small.map";
    for (int i = 0; i < 1000 && (i == 0 || c->saveState != SaveState::Idle); ++i) Frame();
    EXPECT_EQ(c->saveState, SaveState::Idle);
    EXPECT_FALSE(c->saveError.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Cannot save map " + c->savePath, 0), 0u);
}

}  // namespace
