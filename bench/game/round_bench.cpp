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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/game_app.h"
#include "platform/gfx/counters.h"
#include "round_setup.h"
#include "shell/global_state.h"

namespace {

using round_bench::ProcessCpuSeconds;
using round_bench::WallSeconds;

// Both times are in seconds of wall time: warmup runs from the start of the round and seconds from
// the end of the warm-up, so the defaults keep a round going for about 65 s.
struct Options {
    double seconds = 60;
    double warmup = 5;
    bool shadows = true;
    std::string data = TV_DATA_DIR;
    std::string map = round_bench::kSuperSizeMap;
};

// Three flags turn true in order and never go back: started_ in UpdateFrame, then measuring_ and
// done_ in Render. Report prints figures only once done_ is set, so a round cut short gives no
// half-measured line.
class RoundApp : public GameApp {
public:
    explicit RoundApp(const Options& options) : options_(options), starter_(options.map) {}

    // The base update runs first, so the starter judges the state this frame has just reached.
    // Once the round has started, the starter is not asked again.
    int32_t UpdateFrame() override {
        const int32_t code = GameApp::UpdateFrame();
        if (started_) return code;
        if (starter_.Advance(game)) {
            started_ = true;
            tankCount_ = starter_.Tanks();
            startWall_ = WallSeconds();
        } else if (starter_.Failed()) {
            PostCommand(kCommandExit);
        }
        return code;
    }

    // The clock is read after the base class has drawn, so the frame that opens the window is not
    // counted. With the defaults and a round started at 3.0 s, the window opens on the first frame
    // at or after 8.0 s and closes on the first one at least 60 s later.
    int32_t Render() override {
        const int32_t code = GameApp::Render();
        if (!started_) return code;
        const double now = WallSeconds();
        if (!measuring_ && now - startWall_ >= options_.warmup) {
            measuring_ = true;
            measureWall_ = now;
            measureCpu_ = ProcessCpuSeconds();
            presented_ = 0;
            // Zeroed before allocation counting goes on, so counted_ later holds the window's
            // totals with nothing to subtract.
            gfx::counters = {};
            gfx::CountAllocations(true);
        } else if (measuring_) {
            ++presented_;
            // done_ keeps the first set of readings if more frames are drawn before the exit
            // command takes effect.
            if (now - measureWall_ >= options_.seconds && !done_) {
                gfx::CountAllocations(false);
                cpu_ = ProcessCpuSeconds() - measureCpu_;
                // At least options_.seconds, and often a little more, since the window ends on a
                // whole frame; the frame rate is worked out from this value.
                wall_ = now - measureWall_;
                counted_ = gfx::counters;
                done_ = true;
                // Copied while the game is at hand, since Report runs after the main loop has
                // ended.
                stateAtEnd_ = int(game->state);
                projectilesAtEnd_ = game->projectiles.size();
                particlesAtEnd_ = game->particles.size();
                effectsAtEnd_ = globalState.effectRendering;
                widthAtEnd_ = globalState.screenWidth;
                heightAtEnd_ = globalState.screenHeight;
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
        // At least 1, which keeps the divisions below defined. For example, 6600 frames in 60 s
        // with 33 CPU seconds print fps=110.0 and cpu_ms_per_frame=5.000.
        const double frames = double(std::max<uint64_t>(presented_, 1));
        std::printf(
            "shadows=%s seconds=%.1f frames=%llu fps=%.1f cpu_s=%.2f cpu_ms_per_frame=%.3f "
            "allocs_per_frame=%.1f tanks=%zu state=%d projectiles=%zu particle_systems=%zu size=%dx%d\n",
            options_.shadows && effectsAtEnd_ ? "on" : "off", wall_, static_cast<unsigned long long>(presented_), frames / wall_, cpu_,
            1000 * cpu_ / frames, double(counted_.allocations) / frames, tankCount_, stateAtEnd_, projectilesAtEnd_, particlesAtEnd_,
            widthAtEnd_, heightAtEnd_);
        round_bench::WarnIfNotTheMeasuredSize(widthAtEnd_, heightAtEnd_, "round_bench");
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
    int widthAtEnd_ = 0, heightAtEnd_ = 0;

private:
    Options options_;
    round_bench::RoundStarter starter_;
    bool started_ = false, measuring_ = false, done_ = false;
    double startWall_ = 0, measureWall_ = 0, measureCpu_ = 0, cpu_ = 0, wall_ = 0;
    uint64_t presented_ = 0;
    gfx::Counters counted_{};
};

// Options come in pairs of name and value. With "--seconds 10 --warmup" the first pair is read,
// then --warmup finds no value and the whole line is refused.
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
    // atof gives 0 for text that is no number, so such a --seconds is refused here; a warm-up of 0
    // is allowed.
    return o.seconds > 0 && o.warmup >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: round_bench [--seconds S] [--warmup S] [--shadows on|off] [--data DIR] [--map P]\n");
        return 2;
    }
    if (!gfx::AllocationsCountable()) {
        std::fprintf(stderr, "round_bench: built without the allocation counter\n");
        return 1;
    }
    const bool recordSites = round_bench::RecordAllocationSitesIfAsked();
    // Has to come before Create, because the app starts with the environment and working folder
    // set here.
    const std::filesystem::path home = round_bench::PrepareProcess(options.data, options.shadows, "round_bench");
    if (home.empty()) return 1;
    int rc = 0;
    {
        // The app's scope closes before the settings folder is removed, so its destructor still
        // finds the folder.
        RoundApp app(options);
        if (app::Failed(app.Create())) {
            std::fprintf(stderr, "round_bench: the game did not start\n");
            rc = 1;
        } else {
            app.Run();
            app.Report();
            rc = app.Done() ? 0 : 1;
            if (recordSites) round_bench::PrintAllocationSites(app.Presented());
        }
    }
    // A failed clean-up neither throws nor changes the exit code.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return rc;
}
