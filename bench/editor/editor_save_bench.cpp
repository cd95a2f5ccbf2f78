// The editor's Save As of the largest shipped map as its frames run it: the whole time from the
// first slice to the written file, the frames it took, and the longest of them (each must stay
// well inside 16 ms while the window keeps drawing the progress).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "editor/editor_controller.h"
#include "maps.h"
#include "platform/os/random.h"
#include "world/map/game_map.h"

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const makedata::ShippedMap& LargestShippedMap() {
    const auto& maps = makedata::ShippedMaps();
    return *std::max_element(maps.begin(), maps.end(), [](const auto& a, const auto& b) {
        return a.layout.mapSize < b.layout.mapSize;
    });
}

void BM_SaveLargestShippedMapByFrames(benchmark::State& state) {
    const makedata::ShippedMap& shipped = LargestShippedMap();
    MapFile f = shipped.layout;
    f.walkGrid.Resize(1, 1, 1);
    const std::string path = (std::filesystem::temp_directory_path() / "tv_editor_save_bench.map").string();
    double whole = 0, longest = 0;
    int frames = 0;
    for (auto _ : state) {
        auto map = GameMap::FromMapFile(nullptr, nullptr, f, shipped.path, MapUse::Edit);
        os::Random random(shipped.seed);
        os::ScopedRandom use(random);
        std::string error;
        frames = 0;
        longest = 0;
        const double start = NowMs();
        for (float progress = 0; progress >= 0; ++frames) {
            const double frameStart = NowMs();
            progress = SaveForAFrame(*map, path, &error, EditorController::kSaveBudgetMs);
            longest = std::max(longest, NowMs() - frameStart);
        }
        whole = NowMs() - start;
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
    state.counters["whole_ms"] = whole;
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.SetLabel(shipped.path);
}
BENCHMARK(BM_SaveLargestShippedMapByFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
