// Compiling the largest shipped map: the whole compile, and the longest single call of it, which
// must stay well inside a frame (16 ms). The longest call is given in processor time of the
// thread and in elapsed time, which on a busy machine also holds the time other programs ran.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "maps.h"
#include "platform/os/random.h"
#include "world/map/game_map.h"

namespace {

double ThreadMilliseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ElapsedMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The largest of the maps the game ships.
const makedata::ShippedMap& LargestShippedMap() {
    const auto& maps = makedata::ShippedMaps();
    return *std::max_element(maps.begin(), maps.end(), [](const auto& a, const auto& b) {
        return a.layout.mapSize < b.layout.mapSize;
    });
}

// A small walled yard round the spot of the first waypoint, in a field of posts: once that
// waypoint stands, a candidate in the field sees none, and a long run of candidates is rejected
// before the compile ends.
MapFile WalledYard(uint32_t seed) {
    MapFile f;
    f.minX = f.minZ = -128;
    f.maxX = f.maxZ = 128;
    f.mapSize = 256;
    // The first candidate of the compile: its first two draws.
    os::Random random(seed);
    auto draw = [&] { return float(int(float(random.Next()) / 32767.0f * 246 - 0.5f) + 5) - 128; };
    const float x = draw(), z = draw();
    auto box = [&](float x0, float z0, float x1, float z1) {
        f.walls.push_back({"wall.jpg", "roof.jpg", 5, 0, {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}});
    };
    box(x - 12, z - 12, x + 12, z - 10);
    box(x - 12, z + 10, x + 12, z + 12);
    box(x - 12, z - 12, x - 10, z + 12);
    box(x + 10, z - 12, x + 12, z + 12);
    for (float px = -120; px < 128; px += 56)
        for (float pz = -120; pz < 128; pz += 56)
            if (std::fabs(px - x) > 20 || std::fabs(pz - z) > 20) box(px - 0.2f, pz - 0.2f, px + 0.2f, pz + 0.2f);
    return f;
}

void Compile(benchmark::State& state, MapFile f, const std::string& path, uint32_t seed, int64_t workPerCall) {
    f.walkGrid.Resize(1, 1, 1);
    double longestCpu = 0, longestElapsed = 0;
    int calls = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        auto map = GameMap::FromMapFile(nullptr, nullptr, f, path, MapUse::Edit);
        os::Random random(seed);
        os::ScopedRandom use(random);
        calls = 0;
        for (float progress = 0; progress >= 0; ++calls) {
            const double cpu = ThreadMilliseconds(), elapsed = ElapsedMilliseconds();
            progress = map->CompileStep(workPerCall);
            longestCpu = std::max(longestCpu, ThreadMilliseconds() - cpu);
            longestElapsed = std::max(longestElapsed, ElapsedMilliseconds() - elapsed);
        }
        nodes = map->waypoints.size();
    }
    state.counters["longest_call_cpu_ms"] = longestCpu;
    state.counters["longest_call_ms"] = longestElapsed;
    state.counters["calls"] = calls;
    state.counters["waypoints"] = double(nodes);
}

void BM_CompileLargestShippedMap(benchmark::State& state) {
    const makedata::ShippedMap& shipped = LargestShippedMap();
    Compile(state, shipped.layout, shipped.path, shipped.seed, GameMap::kCompileWorkPerCall);
}
BENCHMARK(BM_CompileLargestShippedMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The walled yard in slices, and for comparison with all the candidates of a waypoint in one call.
void BM_CompileWalledYard(benchmark::State& state) {
    Compile(state, WalledYard(7), "Maps//yard.map", 7, state.range(0) ? GameMap::kCompileWorkPerCall : INT64_MAX);
}
BENCHMARK(BM_CompileWalledYard)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
