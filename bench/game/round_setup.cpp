/*
 * Readies the process for a measured round, steers the game from its intro into that round and
 * gathers figures about it. PrepareProcess has to run before the game is created, since it sets
 * the environment, settings and working folder the game starts with; RoundStarter::Advance is then
 * called once a frame until it returns true. The allocation sites share one fixed table, which
 * RecordSite fills as the allocation observer and PrintAllocationSites sorts and prints at the
 * end.
 */
#include "round_setup.h"

#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "game/game.h"
#include "platform/gfx/counters.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace round_bench {

// CPU time of all the process's threads together, so over an interval it can exceed the wall time.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::filesystem::path PrepareProcess(const std::string& dataDir, bool shadows, const char* program) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(program) + ".XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    const char* dir = mkdtemp(pattern.data());
    if (!dir) {
        std::fprintf(stderr, "%s: cannot make a settings folder\n", program);
        return {};
    }
    std::filesystem::path home(dir);
    std::filesystem::create_directories(home / "drevik" / "tarvok");
    {
        std::ofstream out(home / "drevik" / "tarvok" / "settings.txt");
        out << "# Software\\Drevik\\Tarvok settings, version 1\n"
            << "Version=0.87b\nwidth=800\nheight=600\nsound effects=0\nmusic=0\n"
            << "renderShadows=" << (shadows ? "1" : "-1") << "\nshadowQuality=3\n";
    }
    // Replaces a value already set, unlike the two driver variables above, which leave the
    // caller's choice in place.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    if (chdir(dataDir.c_str()) != 0) {
        std::fprintf(stderr, "%s: no data folder %s\n", program, dataDir.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return {};
    }
    return home;
}

// Returns true from the call that starts the round onwards. A failed load is final: later calls
// return false without another try.
bool RoundStarter::Advance(Game* game) {
    if (started_) return true;
    if (failed_ || ++frames_ < kFramesBeforeRound || !game) return false;
    // Skipped as Return skips it; the data is loaded when the intro ends.
    if (game->introLogo) {
        game->introLogo->finished = true;
        return false;
    }
    if (!game->menu || !game->menu->visible) return false;
    Game& g = *game;
    if (!g.LoadMap(map_)) {
        std::printf("round bench: cannot load %s\n", map_.c_str());
        failed_ = true;
        return false;
    }
    g.menu->BeginGameSetup();
    g.map->inputBinding.fill(nullptr);
    g.map->inputBinding[0] = &g.inputSlots[0];
    for (TankController* controller : g.controllers)
        if (controller->tank && controller->tank->colour == 0) controller->isAi = false;
    g.state = GameState::Playing;
    tanks_ = g.tanks.size();
    started_ = true;
    return true;
}

namespace {

constexpr int kSiteDepth = 7, kSites = 512;
struct Site {
    void* frames[kSiteDepth];
    int depth;
    uint64_t count;
};
Site sites[kSites];
int siteCount = 0;
thread_local bool inRecord = false;

// inRecord stops the recursion when backtrace itself allocates and the observer is called again.
void RecordSite() {
    if (inRecord) return;
    inRecord = true;
    void* frames[kSiteDepth + 2];
    // The two innermost entries, this function and its caller, are dropped: 9 captured entries
    // leave 7, and 2 or fewer leave nothing to record.
    const int depth = backtrace(frames, kSiteDepth + 2) - 2;
    if (depth > 0) {
        int i = 0;
        for (; i < siteCount; ++i)
            if (sites[i].depth == depth && std::memcmp(sites[i].frames, frames + 2, sizeof(void*) * size_t(depth)) == 0)
                break;
        // With all 512 places taken a new stack is dropped, while stacks already in the table go
        // on counting.
        if (i == siteCount && siteCount < kSites) {
            std::memcpy(sites[i].frames, frames + 2, sizeof(void*) * size_t(depth));
            sites[i].depth = depth;
            sites[i].count = 0;
            ++siteCount;
        }
        if (i < siteCount) ++sites[i].count;
    }
    inRecord = false;
}

}  // namespace

bool RecordAllocationSitesIfAsked() {
    if (!std::getenv("ROUND_BENCH_ALLOCATION_SITES")) return false;
    gfx::SetAllocationObserver(RecordSite);
    return true;
}

void PrintAllocationSites(uint64_t frames) {
    std::sort(sites, sites + siteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(siteCount, 25); ++i) {
        // A stack counted 600 times over 300 frames prints as 2.00.
        std::fprintf(stderr, "--- %.2f per frame\n", double(sites[i].count) / double(std::max<uint64_t>(frames, 1)));
        backtrace_symbols_fd(sites[i].frames, sites[i].depth, 2);
    }
}

void WarnIfNotTheMeasuredSize(int width, int height, const char* program) {
    if (width == kMeasuredWidth && height == kMeasuredHeight) return;
    std::fprintf(stderr,
                 "%s: the round was drawn at %d x %d, not %d x %d (the display has no such mode; "
                 "bench/scripts/round_cost runs on an 800 x 600 X screen)\n",
                 program, width, height, kMeasuredWidth, kMeasuredHeight);
}

}  // namespace round_bench
