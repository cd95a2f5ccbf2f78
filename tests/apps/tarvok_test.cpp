// The game program on the real back ends: its window, device and messages, in the data folder
// the build makes, with OpenAL Soft's null driver as the sound card.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "game/game.h"
#include "game/game_app.h"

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

// An X server of its own with no window manager, as a kiosk or a virtual screen has; ended with
// the object.
class BareXServer {
public:
    explicit BareXServer(const char* size) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::string(size) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number and a line break once it is ready.
        std::string number;
        char c = 0;
        while (pid_ > 0) {
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~BareXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The geometry "WxH+X+Y" of the top-level window titled `title` on the display, or "".
std::string WindowGeometry(const std::string& display, const std::string& title) {
    const std::string command = "DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string all;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) all += buffer;
    pclose(pipe);
    std::smatch m;
    const std::regex line("\"" + title + "\"[^\n]*?([0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+)");
    return std::regex_search(all, m, line) ? m[1].str() : "";
}

// Without a window manager nothing resizes the window when it goes fullscreen: it takes the
// mode's size and the screen's corner itself, so that the picture is whole.
TEST(TarvokProgram, OnAScreenWithoutAWindowManagerTheFullscreenWindowCoversTheScreen) {
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xwininfo (xvfb, x11-utils)";
    BareXServer server("1024x768");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    tvtest::TempDir config;  // no saved resolution: the game asks for 1024 x 768
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (chdir(TV_DATA_DIR) != 0) _exit(126);
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        execl(TARVOK_PROGRAM, TARVOK_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The switch happens on the first frame, a second before the intro.
    std::string geometry;
    for (int i = 0; i < 80 && geometry != "1024x768+0+0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        geometry = WindowGeometry(server.Display(), "Tarvok Virudi");
    }
    int status = 0;
    const bool running = waitpid(child, &status, WNOHANG) == 0;
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    EXPECT_TRUE(running) << "the program ended by itself";
    EXPECT_EQ(geometry, "1024x768+0+0");
}

}  // namespace
