// Reading a large map (2000 walls, a 1024 x 1024 walk grid) and line-of-sight queries on it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/os/random.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"

namespace {

// The benchmarks share one encoded map, which LargeMapBytes generates on its first call from a
// fixed seed, so successive runs time the same data. One benchmark only decodes it, one decodes it
// and builds a GameMap, and one builds the GameMap beforehand and times just the queries. Each
// fetches the bytes before its timed loop, which keeps the generation out of the result.
constexpr float kSize = 1024;

float Uniform(os::Random& random, float lo, float hi) {
    return lo + (hi - lo) * float(random.Next()) / float(os::Random::kMax);
}

// A wrap-around map with 2000 small walls, its walk grid blocked where they stand, and a few
// hundred waypoints.
const std::vector<uint8_t>& LargeMapBytes() {
    static const std::vector<uint8_t> bytes = [] {
        os::Random random(11);
        MapFile f;
        f.scrolling = f.wrapAround = 1;
        f.minX = f.minZ = -kSize / 2;
        f.maxX = f.maxZ = kSize / 2;
        f.mapSize = kSize;
        for (int i = 0; i < kMaxWalls; ++i) {
            WallRecord w;
            float x = Uniform(random, -kSize / 2, kSize / 2), z = Uniform(random, -kSize / 2, kSize / 2);
            // Each wall is a regular polygon of 3 to 10 corners on a circle of radius 1.5 to 8;
            // with n = 4 the corners lie at 0, 90, 180 and 270 degrees.
            float r = Uniform(random, 1.5f, 8);
            int n = 3 + random.Next() % 8;
            for (int k = 0; k < n; ++k) {
                float a = 6.2831853f * float(k) / float(n);
                w.points.push_back({x + r * std::cos(a), z + r * std::sin(a)});
            }
            f.walls.push_back(w);
        }
        f.walkGrid.Resize(int32_t(kSize), int32_t(kSize), 1);
        // A temporary map, built from the walls so far just to answer IsBlocked; the grid and
        // nodes filled in below go into f, which is what gets encoded.
        auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//large.map", MapUse::Play);
        for (int r = 0; r < f.walkGrid.rows; ++r)
            for (int c = 0; c < f.walkGrid.columns; ++c) {
                // Rows run along x and columns along z, one unit per cell: row 0 is x = -512 and
                // row 1023 is x = 511.
                float x = -kSize / 2 + float(r), z = -kSize / 2 + float(c);
                if (map->IsBlocked(x, z, map->CellIndexAt(x, z))) f.walkGrid.At(r, c) = 0;
            }
        for (int i = 0; i < 400; ++i) {
            NavNodeRecord node{random.Next() % 1024, random.Next() % 1024, 6 + random.Next() % 40, {}};
            // Links are node indices from 0 to 399, so they are in range once all 400 nodes are
            // added, though a node may link to itself or twice to another.
            for (int k = 0; k < 4; ++k) node.links.push_back(random.Next() % 400);
            f.nodes.push_back(node);
        }
        std::vector<uint8_t> out;
        std::string error;
        EncodeMap(f, out, error);
        return out;
    }();
    return bytes;
}

void BM_DecodeLargeMap(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeMapBytes();
    for (auto _ : state) {
        // A new MapFile per iteration, so no decode profits from memory the last one allocated.
        MapFile f;
        std::string error;
        benchmark::DoNotOptimize(DecodeMap(bytes, f, error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeLargeMap)->Unit(benchmark::kMillisecond);

// Decoding and building everything a game needs: walls and meshes, the wall hash, the minimap.
void BM_LoadLargeMap(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeMapBytes();
    for (auto _ : state) {
        MapFile f;
        std::string error;
        DecodeMap(bytes, f, error);
        benchmark::DoNotOptimize(GameMap::FromMapFile(nullptr, nullptr, f, "Maps//large.map", MapUse::Play));
    }
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

// 100,000 line-of-sight queries between points up to 150 units apart, the range at which units
// look for targets.
void BM_LineOfSight100k(benchmark::State& state) {
    MapFile f;
    std::string error;
    DecodeMap(LargeMapBytes(), f, error);
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//large.map", MapUse::Play);
    os::Random random(5);
    std::vector<std::pair<math::Vec3, math::Vec3>> queries;
    for (int i = 0; i < 100000; ++i) {
        math::Vec3 a{Uniform(random, -kSize / 2, kSize / 2), 0, Uniform(random, -kSize / 2, kSize / 2)};
        // Up to 106 along each axis gives at most 106 * 1.414, about 150, on the diagonal.
        math::Vec3 b{a.x + Uniform(random, -106, 106), 0, a.z + Uniform(random, -106, 106)};
        // Brings b back into -512 up to but not including 512: 530 becomes -494, -520 becomes 504,
        // and exactly 512 becomes -512.
        b.x -= b.x >= kSize / 2 ? kSize : b.x < -kSize / 2 ? -kSize : 0;
        b.z -= b.z >= kSize / 2 ? kSize : b.z < -kSize / 2 ? -kSize : 0;
        queries.emplace_back(a, b);
    }
    int clear = 0;
    for (auto _ : state)
        for (const auto& [a, b] : queries) clear += map->IsPathClear(a, b, nullptr, nullptr);
    // The share of queries with a clear path. Using the sum also keeps the calls from being
    // optimized away.
    state.counters["clear"] = double(clear) / double(state.iterations() * queries.size());
}
BENCHMARK(BM_LineOfSight100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
