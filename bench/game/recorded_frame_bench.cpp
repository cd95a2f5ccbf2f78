// The drawing counters of one frame of a full round of "Tarvok Super Size" (seven computer tanks
// and an idle player tank in green, 800 x 600, the program's own application on SDL's offscreen
// driver and Mesa's software renderer), the same frame run after run.
//
// The round runs on a clock that moves only by the frame limiter's sleeps (9 ms a frame) and from a
// seeded random generator, so that the world it reaches after the warm-up is the same in every
// run: its fingerprint is printed. The warm-up plays without drawing until ships, turrets,
// projectiles and particles are in flight; then two measured phases:
//   stepped  frames of the round as it goes on (world step and drawing), the same sequence of
//            states in every run;
//   held     the last state held: no world step, the same frame drawn again and again.
// Per frame of each: draw calls, state changes, uniform uploads and the parameters whose value
// changed, buffer bytes uploaded, sprite batches against the different textures of each sprite
// flush, heap allocations of the main thread (gfx::counters.allocations) and the CPU of the whole
// process; then whether each per-frame goal is met.
//
//   recorded_frame_bench [--shadows on|off] [--warmup FRAMES] [--frames N] [--seed S]
//                        [--data DIR] [--map PATH]
//
// Lines of "key=value" pairs (bench/scripts/round_cost prints them). With
// ROUND_BENCH_ALLOCATION_SITES set, the commonest call stacks of the counted allocations follow on
// stderr, per frame of both measured phases together.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "game/game.h"
#include "game/game_app.h"
#include "platform/gfx/counters.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "round_setup.h"
#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

namespace {

// Our own heap allocations of a frame of this round before the work on the frame's cost (of the
// main thread's ~4,400, the rest the driver's); the goal is at least ten times fewer.
constexpr double kAllocationsBefore = 1200;
constexpr double kAllocationsGoalFactor = 10;

struct Options {
    bool shadows = true;
    int warmupFrames = 2000;  // at least; then on until the round is in its steady state
    int frames = 300;         // of each measured phase
    uint32_t seed = 1;
    std::string data = TV_DATA_DIR;
    std::string map = round_bench::kSuperSizeMap;
};

// The counters of a phase, frame by frame: sums, and the frames that missed a per-frame goal.
struct Phase {
    const char* name;
    int frames = 0;
    gfx::Counters sum{};
    int uploadsOverChanged = 0;  // frames with more uniform uploads than parameters changed
    int batchesOverTextures = 0;  // frames with more sprite batches than textures of their flushes
    int unlikeFirst = 0;  // frames whose drawing counters differ from the phase's first frame
    gfx::Counters first{};
    double cpu = 0;

    static bool SameDrawing(const gfx::Counters& a, const gfx::Counters& b) {
        return a.draws == b.draws && a.stateChanges == b.stateChanges && a.uniformUploads == b.uniformUploads &&
               a.uniformChanges == b.uniformChanges && a.bytesUploaded == b.bytesUploaded && a.sprites == b.sprites &&
               a.spriteBatches == b.spriteBatches && a.spriteTextures == b.spriteTextures;
    }

    void Add(const gfx::Counters& d) {
        if (frames == 0) first = d;
        unlikeFirst += !SameDrawing(d, first);
        ++frames;
        sum.draws += d.draws, sum.stateChanges += d.stateChanges, sum.uniformUploads += d.uniformUploads;
        sum.uniformChanges += d.uniformChanges, sum.bytesUploaded += d.bytesUploaded, sum.sprites += d.sprites;
        sum.spriteBatches += d.spriteBatches, sum.spriteGroups += d.spriteGroups;
        sum.spriteTextures += d.spriteTextures, sum.resourcesCreated += d.resourcesCreated;
        sum.presents += d.presents, sum.allocations += d.allocations;
        uploadsOverChanged += d.uniformUploads > d.uniformChanges;
        batchesOverTextures += d.spriteBatches > d.spriteTextures;
    }
    double PerFrame(uint64_t value) const { return double(value) / double(std::max(frames, 1)); }

    void Print(const char* shadows) const {
        std::printf("%s shadows=%s frames=%d cpu_ms_per_frame=%.3f draws=%.1f states=%.1f uniforms=%.1f "
                    "uniforms_changed=%.1f bytes=%.0f sprites=%.1f sprite_batches=%.1f "
                    "sprite_textures_per_flush=%.1f allocs_per_frame=%.2f resources_created=%.2f presents=%.2f "
                    "frames_unlike_first=%d\n",
                    name, shadows, frames, 1000 * cpu / std::max(frames, 1), PerFrame(sum.draws),
                    PerFrame(sum.stateChanges), PerFrame(sum.uniformUploads), PerFrame(sum.uniformChanges),
                    PerFrame(sum.bytesUploaded), PerFrame(sum.sprites), PerFrame(sum.spriteBatches),
                    PerFrame(sum.spriteTextures), PerFrame(sum.allocations), PerFrame(sum.resourcesCreated),
                    PerFrame(sum.presents), unlikeFirst);
    }
};

gfx::Counters Difference(const gfx::Counters& a, const gfx::Counters& b) {
    gfx::Counters d;
    d.draws = a.draws - b.draws, d.stateChanges = a.stateChanges - b.stateChanges;
    d.uniformUploads = a.uniformUploads - b.uniformUploads, d.uniformChanges = a.uniformChanges - b.uniformChanges;
    d.bytesUploaded = a.bytesUploaded - b.bytesUploaded, d.sprites = a.sprites - b.sprites;
    d.spriteBatches = a.spriteBatches - b.spriteBatches, d.spriteGroups = a.spriteGroups - b.spriteGroups;
    d.spriteTextures = a.spriteTextures - b.spriteTextures;
    d.resourcesCreated = a.resourcesCreated - b.resourcesCreated, d.presents = a.presents - b.presents;
    d.allocations = a.allocations - b.allocations;
    return d;
}

// What is in flight, and a fingerprint of the world (FNV-1a over its objects' places and the
// random generator's state) that tells whether two runs reached the same state.
struct WorldCensus {
    size_t tanksInPlay = 0, ships = 0, turrets = 0, projectiles = 0, particleSystems = 0, particles = 0;
    uint64_t fingerprint = 1469598103934665603ull;

    void Mix(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) fingerprint = (fingerprint ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    }
    void Mix(const math::Vec3& v) { Mix(&v, sizeof v); }

    explicit WorldCensus(const Game& g) {
        for (const Tank* tank : g.tanks) {
            tanksInPlay += tank->respawnTick == 0;
            Mix(tank->position);
            Mix(&tank->hp, sizeof tank->hp);
        }
        for (const Ship* ship : g.ships) ++ships, Mix(ship->position);
        for (const Turret* turret : g.turrets) ++turrets, Mix(turret->position);
        for (const Projectile* shot : g.projectiles) ++projectiles, Mix(shot->position);
        for (const ParticleSystem* system : g.particles) {
            ++particleSystems;
            particles += system->Particles().size();
        }
        const uint32_t random = os::CurrentRandom().State();
        Mix(&random, sizeof random);
    }
    bool Steady() const { return tanksInPlay >= 2 && ships > 0 && turrets > 0 && projectiles > 0 && particles > 0; }
};

class RecordedFrameApp : public GameApp {
public:
    explicit RecordedFrameApp(const Options& options)
        : options_(options), starter_(options.map), stepped_{"stepped"}, held_{"held"} {}

    int32_t UpdateFrame() override {
        // A frame runs from here to here: the world step, the drawing, the present.
        if (phase_ == Stage::Stepped || phase_ == Stage::Held) EndFrame();
        if (phase_ == Stage::HeldPreroll || phase_ == Stage::Held) {
            if (phase_ == Stage::HeldPreroll && ++stageFrames_ >= kPreroll) Begin(Stage::Held);
            return app::kOk;  // the world stands still
        }
        const int32_t code = GameApp::UpdateFrame();
        if (phase_ != Stage::Starting && phase_ != Stage::Finished && (!game || game->state != GameState::Playing)) {
            Stop("the round ended before the measurement");
            return code;
        }
        switch (phase_) {
            case Stage::Starting:
                if (starter_.Advance(game)) {
                    // The round's own sequence, from the seed.
                    os::SRand(options_.seed);
                    Begin(Stage::Warmup);
                } else if (starter_.Failed()) {
                    Stop("the map did not load");
                }
                break;
            case Stage::Warmup:
                ++warmupFrames_;
                if (warmupFrames_ >= options_.warmupFrames && WorldCensus(*game).Steady()) Begin(Stage::SteppedPreroll);
                else if (warmupFrames_ >= kMaxWarmupFactor * options_.warmupFrames)
                    Stop("the round reached no steady state");
                break;
            case Stage::SteppedPreroll:
                if (++stageFrames_ >= kPreroll) Begin(Stage::Stepped);
                break;
            case Stage::Stepped:
                if (stepped_.frames >= options_.frames) {
                    steppedTicks_ = os::TickCount() - steppedStartTicks_;
                    heldState_.emplace(*game);
                    Begin(Stage::HeldPreroll);
                }
                break;
            default:
                break;
        }
        return code;
    }

    int32_t Render() override {
        // The warm-up only plays the round; the frames measured are drawn in full.
        if (phase_ == Stage::Starting || phase_ == Stage::Warmup) return app::kOk;
        if (phase_ == Stage::Held && held_.frames >= options_.frames) {
            Finish();
            return app::kOk;
        }
        return GameApp::Render();
    }

    bool Done() const { return done_; }
    uint64_t Frames() const { return uint64_t(stepped_.frames + held_.frames); }

    void Report() const {
        if (!done_) return;
        const char* shadows = options_.shadows && effectsOn_ ? "on" : "off";
        const WorldCensus& w = *heldState_;
        std::printf("recorded shadows=%s seed=%u warmup_frames=%d game_ms_per_frame=%.1f tanks=%zu tanks_in_play=%zu ships=%zu "
                    "turrets=%zu projectiles=%zu particle_systems=%zu particles=%zu fingerprint=%016llx size=%dx%d\n",
                    shadows, options_.seed, warmupFrames_, double(steppedTicks_) / std::max(stepped_.frames, 1), starter_.Tanks(), w.tanksInPlay, w.ships, w.turrets,
                    w.projectiles, w.particleSystems, w.particles, static_cast<unsigned long long>(w.fingerprint), width_, height_);
        round_bench::WarnIfNotTheMeasuredSize(width_, height_, "recorded_frame_bench");
        stepped_.Print(shadows);
        held_.Print(shadows);
        // The goals, per frame of both phases.
        auto verdict = [](bool met) { return met ? "met" : "not met"; };
        const int frames = stepped_.frames + held_.frames;
        const int overUploads = stepped_.uploadsOverChanged + held_.uploadsOverChanged;
        const int overBatches = stepped_.batchesOverTextures + held_.batchesOverTextures;
        std::printf("goal shadows=%s: uniform uploads at most the parameters changed: %s (a frame: stepped %.1f "
                    "uploads against %.1f changed, held %.1f against %.1f; %d of %d frames over)\n",
                    shadows, verdict(overUploads == 0), stepped_.PerFrame(stepped_.sum.uniformUploads),
                    stepped_.PerFrame(stepped_.sum.uniformChanges), held_.PerFrame(held_.sum.uniformUploads),
                    held_.PerFrame(held_.sum.uniformChanges), overUploads, frames);
        std::printf("goal shadows=%s: sprite batches at most one per texture of each flush: %s (a frame: stepped %.1f "
                    "batches against %.1f textures, held %.1f against %.1f; %d of %d frames over)\n",
                    shadows, verdict(overBatches == 0), stepped_.PerFrame(stepped_.sum.spriteBatches),
                    stepped_.PerFrame(stepped_.sum.spriteTextures), held_.PerFrame(held_.sum.spriteBatches),
                    held_.PerFrame(held_.sum.spriteTextures), overBatches, frames);
        const double allocations = stepped_.PerFrame(stepped_.sum.allocations);
        std::printf("goal shadows=%s: our heap allocations a frame at least %.0f times fewer than the %.0f before: %s "
                    "(%.2f a stepped frame, %.1f times fewer; %.2f a held frame)\n",
                    shadows, kAllocationsGoalFactor, kAllocationsBefore,
                    verdict(allocations * kAllocationsGoalFactor <= kAllocationsBefore), allocations,
                    allocations > 0 ? kAllocationsBefore / allocations : 0.0, held_.PerFrame(held_.sum.allocations));
    }

private:
    enum class Stage { Starting, Warmup, SteppedPreroll, Stepped, HeldPreroll, Held, Finished };
    static constexpr int kPreroll = 20;  // drawn frames before each measured phase, not counted
    static constexpr int kMaxWarmupFactor = 4;

    void Begin(Stage stage) {
        phase_ = stage;
        stageFrames_ = 0;
        if (stage != Stage::Stepped && stage != Stage::Held) return;
        if (stage == Stage::Stepped) steppedStartTicks_ = os::TickCount();
        gfx::CountAllocations(true);
        frameStart_ = gfx::counters;
        cpuStart_ = round_bench::ProcessCpuSeconds();
    }

    void EndFrame() {
        Phase& p = phase_ == Stage::Stepped ? stepped_ : held_;
        const gfx::Counters now = gfx::counters;
        const double cpu = round_bench::ProcessCpuSeconds();
        p.Add(Difference(now, frameStart_));
        p.cpu += cpu - cpuStart_;
        // The reading itself is left out of the next frame.
        frameStart_ = gfx::counters;
        cpuStart_ = round_bench::ProcessCpuSeconds();
    }

    void Finish() {
        gfx::CountAllocations(false);
        effectsOn_ = globalState.effectRendering;
        width_ = globalState.screenWidth;
        height_ = globalState.screenHeight;
        done_ = true;
        phase_ = Stage::Finished;
        PostCommand(kCommandExit);
    }

    void Stop(const char* why) {
        if (phase_ == Stage::Finished) return;
        gfx::CountAllocations(false);
        std::printf("recorded_frame_bench: %s\n", why);
        phase_ = Stage::Finished;
        PostCommand(kCommandExit);
    }

    Options options_;
    round_bench::RoundStarter starter_;
    Stage phase_ = Stage::Starting;
    int warmupFrames_ = 0, stageFrames_ = 0;
    Phase stepped_, held_;
    std::optional<WorldCensus> heldState_;
    uint32_t steppedStartTicks_ = 0, steppedTicks_ = 0;
    gfx::Counters frameStart_{};
    double cpuStart_ = 0;
    bool done_ = false, effectsOn_ = false;
    int width_ = 0, height_ = 0;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        if (arg == "--shadows") o.shadows = std::strcmp(value, "off") != 0;
        else if (arg == "--warmup") o.warmupFrames = std::atoi(value);
        else if (arg == "--frames") o.frames = std::atoi(value);
        else if (arg == "--seed") o.seed = uint32_t(std::strtoul(value, nullptr, 10));
        else if (arg == "--data") o.data = value;
        else if (arg == "--map") o.map = value;
        else return false;
        ++i;
    }
    return o.warmupFrames >= 0 && o.frames > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: recorded_frame_bench [--shadows on|off] [--warmup FRAMES] [--frames N] [--seed S] "
                     "[--data DIR] [--map PATH]\n");
        return 2;
    }
    if (!gfx::AllocationsCountable()) {
        std::fprintf(stderr, "recorded_frame_bench: built without the allocation counter\n");
        return 1;
    }
    const bool recordSites = round_bench::RecordAllocationSitesIfAsked();
    const std::filesystem::path home = round_bench::PrepareProcess(options.data, options.shadows, "recorded_frame_bench");
    if (home.empty()) return 1;
    int rc = 1;
    {
        // The game's time: it moves by the frame limiter's sleeps (and the first frame's pause),
        // never by how long a frame took.
        os::ManualClock clock;
        os::ScopedClock useClock(clock);
        RecordedFrameApp app(options);
        if (app::Failed(app.Create())) {
            std::fprintf(stderr, "recorded_frame_bench: the game did not start\n");
        } else {
            app.Run();
            app.Report();
            rc = app.Done() ? 0 : 1;
            if (recordSites) round_bench::PrintAllocationSites(app.Frames());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return rc;
}
