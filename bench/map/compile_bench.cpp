// Compiling a large map: the whole compile, and the longest single call of it, which must stay
// well inside a frame (16 ms). The longest call is given in processor time of the thread and in
// elapsed time, which on a busy machine also holds the time other programs ran.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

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

// A 600 x 600 map with 300 walls of 3 to 10 points.
MapFile LargeMap() {
    os::Random random(17);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(random.Next()) / float(os::Random::kMax); };
    MapFile f;
    const float S = 600;
    f.minX = f.minZ = -S / 2;
    f.maxX = f.maxZ = S / 2;
    f.mapSize = S;
    for (int i = 0; i < 300; ++i) {
        WallRecord w;
        float x = uniform(-S / 2, S / 2), z = uniform(-S / 2, S / 2), r = uniform(2, 14);
        int n = 3 + random.Next() % 8;
        for (int k = 0; k < n; ++k) {
            float a = 6.2831853f * float(k) / float(n);
            w.points.push_back({x + r * std::cos(a), z + r * std::sin(a)});
        }
        f.walls.push_back(w);
    }
    f.walkGrid.Resize(1, 1, 1);
    return f;
}

void BM_CompileLargeMap(benchmark::State& state) {
    const MapFile f = LargeMap();
    double longestCpu = 0, longestElapsed = 0;
    int calls = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//large.map", MapUse::Edit);
        os::Random random(1);
        os::ScopedRandom use(random);
        calls = 0;
        for (float progress = 0; progress >= 0; ++calls) {
            const double cpu = ThreadMilliseconds(), elapsed = ElapsedMilliseconds();
            progress = map->CompileStep();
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
BENCHMARK(BM_CompileLargeMap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
