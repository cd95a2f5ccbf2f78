// The game program on the real back ends: its window, device and messages, in the data folder
// the build makes, with OpenAL Soft's null driver as the sound card.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"
#include "world/game/game.h"
#include "world/game/game_app.h"

// Mesa's software renderer keeps allocations of its own until the process ends, where no
// suppression can name them: the leak check is off here and, through ASAN_OPTIONS, in the program
// the second test starts.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// The game's application as the program runs it, counting its frames and ending itself the way
// the game does after a few hundred of them.
class CountingGameApp : public GameApp {
public:
    int32_t UpdateFrame() override {
        const int32_t code = GameApp::UpdateFrame();
        if (++frames == kFrames) PostCommand(kCommandExit);
        return code;
    }
    static constexpr int kFrames = 300;
    int frames = 0;
};

TEST(TarvokProgram, RunsAFewHundredFramesAndClosesOnTheExitCommand) {
    ASSERT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
    tvtest::ScopedCwd cwd(TV_DATA_DIR);
    CountingGameApp app;
    ASSERT_EQ(app.Create(), app::kOk);
    EXPECT_EQ(app.Window()->Title(), "Tarvok Virudi");
    std::printf("back end: %s\n", app.Driver()->Kind() == gfx::Backend::OpenGL ? "OpenGL" : "headless");
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.frames, CountingGameApp::kFrames);
    EXPECT_FALSE(app.Windowed());  // it went fullscreen on its first frame
    EXPECT_EQ(app.Window(), nullptr);
}

TEST(TarvokProgram, TheProgramEndsWithCodeZeroWhenTheSystemAsksItToQuit) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chdir(TV_DATA_DIR) != 0) _exit(126);
        execl(TARVOK_PROGRAM, TARVOK_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
