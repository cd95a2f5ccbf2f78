// A round of "Tarvok Super Size" as the game plays it: the program's own application on the real
// back ends (SDL's offscreen video driver, so Mesa's software renderer without a display, and
// OpenAL Soft's null driver), at 800 x 600 with the frame limiter, one idle player tank in green
// and seven computer tanks. After a warm-up it counts the frames presented over a fixed time and
// the process's CPU seconds, and the heap allocations made on the main thread (by the drawing
// layer's allocation counter, gfx::counters.allocations).
//
//   round_bench [--seconds S] [--warmup S] [--shadows on|off] [--data DIR] [--map PATH]
//
// One line of "key=value" pairs is printed at the end (bench/scripts/round_cost compares runs).
#include <execinfo.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "shell/global_state.h"
#include "game/game.h"
#include "game/game_app.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"
#include "world/ai/tank_controller.h"

#include "platform/gfx/counters.h"

namespace {

// With ROUND_BENCH_ALLOCATION_SITES set, where the counted allocations come from: call stacks
// kept in a fixed table (recording must not allocate), the commonest printed at the end.
constexpr int kSiteDepth = 7, kSites = 512;
struct Site {
    void* frames[kSiteDepth];
    int depth;
    uint64_t count;
};
Site sites[kSites];
int siteCount = 0;
bool recordSites = false;
thread_local bool inRecord = false;

void RecordSite() {
    if (inRecord) return;
    inRecord = true;
    void* frames[kSiteDepth + 2];
    const int depth = backtrace(frames, kSiteDepth + 2) - 2;
    if (depth > 0) {
        int i = 0;
        for (; i < siteCount; ++i)
            if (sites[i].depth == depth && std::memcmp(sites[i].frames, frames + 2, sizeof(void*) * size_t(depth)) == 0)
                break;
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

void PrintSites(uint64_t frames) {
    std::sort(sites, sites + siteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(siteCount, 25); ++i) {
        std::fprintf(stderr, "--- %.2f per frame\n", double(sites[i].count) / double(std::max<uint64_t>(frames, 1)));
        backtrace_symbols_fd(sites[i].frames, sites[i].depth, 2);
    }
}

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

struct Options {
    double seconds = 60;
    double warmup = 5;
    bool shadows = true;
    std::string data = TV_DATA_DIR;
    std::string map = "Maps//supersize.map";
};

class RoundApp : public GameApp {
public:
    explicit RoundApp(const Options& options) : options_(options) {}

    int32_t UpdateFrame() override {
        const int32_t code = GameApp::UpdateFrame();
        ++frames_;
        if (started_ || frames_ < kFramesBeforeRound || !game) return code;
        // Skipped as Return skips it; the data is loaded when the intro ends.
        if (game->introLogo) game->introLogo->finished = true;
        else if (game->menu && game->menu->visible) StartTheRound();
        return code;
    }

    int32_t Render() override {
        const int32_t code = GameApp::Render();
        if (!started_) return code;
        const double now = WallSeconds();
        if (!measuring_ && now - startWall_ >= options_.warmup) {
            measuring_ = true;
            measureWall_ = now;
            measureCpu_ = ProcessCpuSeconds();
            presented_ = 0;
            gfx::counters = {};
            gfx::CountAllocations(true);
        } else if (measuring_) {
            ++presented_;
            if (now - measureWall_ >= options_.seconds && !done_) {
                gfx::CountAllocations(false);
                cpu_ = ProcessCpuSeconds() - measureCpu_;
                wall_ = now - measureWall_;
                counted_ = gfx::counters;
                done_ = true;
                stateAtEnd_ = int(game->state);
                projectilesAtEnd_ = game->projectiles.size();
                particlesAtEnd_ = game->particles.size();
                effectsAtEnd_ = globalState.effectRendering;
                PostCommand(kCommandExit);
            }
        }
        return code;
    }

    void Report() const {
        if (!done_) {
            std::printf("round_bench: the round did not run to the end of the measurement\n");
            return;
        }
        const double frames = double(std::max<uint64_t>(presented_, 1));
        std::printf(
            "shadows=%s seconds=%.1f frames=%llu fps=%.1f cpu_s=%.2f cpu_ms_per_frame=%.3f "
            "allocs_per_frame=%.1f tanks=%zu state=%d projectiles=%zu particle_systems=%zu\n",
            options_.shadows && effectsAtEnd_ ? "on" : "off", wall_, static_cast<unsigned long long>(presented_), frames / wall_, cpu_,
            1000 * cpu_ / frames, double(counted_.allocations) / frames, tankCount_, stateAtEnd_, projectilesAtEnd_, particlesAtEnd_);
        std::printf("per_frame draws=%.1f states=%.1f uniforms=%.1f uniforms_changed=%.1f bytes=%.0f sprite_batches=%.1f "
                    "sprites=%.1f sprite_textures_per_flush=%.1f resources_created=%.2f presents=%.2f\n",
                    double(counted_.draws) / frames, double(counted_.stateChanges) / frames,
                    double(counted_.uniformUploads) / frames, double(counted_.uniformChanges) / frames,
                    double(counted_.bytesUploaded) / frames, double(counted_.spriteBatches) / frames,
                    double(counted_.sprites) / frames, double(counted_.spriteTextures) / frames,
                    double(counted_.resourcesCreated) / frames, double(counted_.presents) / frames);
    }

    bool Done() const { return done_; }
    uint64_t Presented() const { return presented_; }
    int stateAtEnd_ = -1;
    bool effectsAtEnd_ = false;
    size_t projectilesAtEnd_ = 0, particlesAtEnd_ = 0;
    size_t tankCount_ = 0;

private:
    static constexpr int kFramesBeforeRound = 3;

    // What the main menu's single-map start and the colour selection do when one keyboard
    // player picks green on a scrolling map: the map's eight starts play, green by the keyboard.
    void StartTheRound() {
        started_ = true;
        Game& g = *game;
        if (!g.menu || !g.LoadMap(options_.map)) {
            std::printf("round_bench: cannot load %s\n", options_.map.c_str());
            PostCommand(kCommandExit);
            return;
        }
        g.menu->BeginGameSetup();
        g.map->inputBinding.fill(nullptr);
        g.map->inputBinding[0] = &g.inputSlots[0];
        for (TankController* controller : g.controllers)
            if (controller->tank && controller->tank->colour == 0) controller->isAi = false;
        g.state = GameState::Playing;
        tankCount_ = g.tanks.size();
        startWall_ = WallSeconds();
    }

    Options options_;
    int frames_ = 0;
    bool started_ = false, measuring_ = false, done_ = false;
    double startWall_ = 0, measureWall_ = 0, measureCpu_ = 0, cpu_ = 0, wall_ = 0;
    uint64_t presented_ = 0;
    gfx::Counters counted_{};
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        if (arg == "--seconds") o.seconds = std::atof(value);
        else if (arg == "--warmup") o.warmup = std::atof(value);
        else if (arg == "--shadows") o.shadows = std::strcmp(value, "off") != 0;
        else if (arg == "--data") o.data = value;
        else if (arg == "--map") o.map = value;
        else return false;
        ++i;
    }
    return o.seconds > 0 && o.warmup >= 0;
}

// A settings file of its own: 800 x 600, shadows at quality 3 or off, no sound or music.
std::filesystem::path WriteSettings(bool shadows) {
    char pattern[] = "/tmp/round_bench.XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return {};
    std::filesystem::path home(dir);
    std::filesystem::create_directories(home / "drevik" / "tarvok");
    std::ofstream out(home / "drevik" / "tarvok" / "settings.txt");
    out << "# Software\\Drevik\\Tarvok settings, version 1\n"
        << "Version=0.87b\nwidth=800\nheight=600\nsound effects=0\nmusic=0\n"
        << "renderShadows=" << (shadows ? "1" : "-1") << "\nshadowQuality=3\n";
    return home;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: round_bench [--seconds S] [--warmup S] [--shadows on|off] [--data DIR] [--map P]\n");
        return 2;
    }
    recordSites = std::getenv("ROUND_BENCH_ALLOCATION_SITES") != nullptr;
    if (!gfx::AllocationsCountable()) {
        std::fprintf(stderr, "round_bench: built without the allocation counter\n");
        return 1;
    }
    if (recordSites) gfx::SetAllocationObserver(RecordSite);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path home = WriteSettings(options.shadows);
    if (home.empty()) return 1;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    if (chdir(options.data.c_str()) != 0) {
        std::fprintf(stderr, "round_bench: no data folder %s\n", options.data.c_str());
        return 1;
    }
    int rc = 0;
    {
        RoundApp app(options);
        if (app::Failed(app.Create())) {
            std::fprintf(stderr, "round_bench: the game did not start\n");
            rc = 1;
        } else {
            app.Run();
            app.Report();
            rc = app.Done() ? 0 : 1;
            if (recordSites) PrintSites(app.Presented());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return rc;
}
