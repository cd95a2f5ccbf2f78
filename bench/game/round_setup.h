// What the round benches share: the program's own application started on the real back ends
// (SDL's offscreen video driver, so Mesa's software renderer without a display, and OpenAL Soft's
// null driver) from a settings file of their own, the round started as a player would start it,
// the process's CPU clock, and a record of where counted heap allocations come from.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

class Game;

namespace round_bench {

// The largest shipped map, "Tarvok Super Size".
inline constexpr const char* kSuperSizeMap = "Maps//supersize.map";

// Seconds of CPU the whole process has used (the software renderer's threads included).
double ProcessCpuSeconds();
double WallSeconds();

// The screen size the benches measure at.
inline constexpr int kMeasuredWidth = 800, kMeasuredHeight = 600;

// Prepares the process for the game: the offscreen video driver unless SDL_VIDEODRIVER names
// another, the null audio driver, a settings file of its own in a new folder (800 x 600, shadows
// at quality 3 or off, no sound or music) named by XDG_CONFIG_HOME, and the data folder as the
// working folder. The game goes fullscreen on its first frame, at the display mode nearest the
// saved 800 x 600: SDL's offscreen display has the one mode 1024 x 768, so there the round is drawn
// at 1024 x 768. bench/scripts/round_cost runs the benches on an X server of its own with an
// 800 x 600 screen. Returns the settings folder (the
// caller removes it), or an empty path after printing why it failed.
std::filesystem::path PrepareProcess(const std::string& dataDir, bool shadows, const char* program);

// Drives the game from its start to a round on the map: the intro skipped as Return skips it,
// then what the main menu's single-map start and the colour selection do when one keyboard player
// picks green on a scrolling map: the map's eight starts play, green by the keyboard (an idle
// player), the seven others by the computer.
class RoundStarter {
public:
    explicit RoundStarter(std::string map) : map_(std::move(map)) {}

    // Called after each frame's update. True from the frame the round started on.
    bool Advance(Game* game);
    bool Started() const { return started_; }
    // The map did not load: the program should stop.
    bool Failed() const { return failed_; }
    size_t Tanks() const { return tanks_; }

private:
    static constexpr int kFramesBeforeRound = 3;
    std::string map_;
    int frames_ = 0;
    bool started_ = false, failed_ = false;
    size_t tanks_ = 0;
};

// With ROUND_BENCH_ALLOCATION_SITES set in the environment, the call stacks of the counted
// allocations are kept (in a fixed table: recording must not allocate) and the commonest printed
// to stderr by PrintAllocationSites. Returns whether recording is on.
bool RecordAllocationSitesIfAsked();
// Says on stderr when the round was drawn at another size than kMeasuredWidth x kMeasuredHeight.
void WarnIfNotTheMeasuredSize(int width, int height, const char* program);
void PrintAllocationSites(uint64_t frames);

}  // namespace round_bench
