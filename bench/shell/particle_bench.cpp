// What 5,000 live particles cost a frame: the game tick's update of every system, and the
// point-sprite pass filling each system's vertex buffer at its wrap images. The largest blast
// makes 695 particles; 5,000 stands for several at once. Drawing goes to the headless device,
// which keeps a copy of each draw's vertices, as an upload would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "shell/camera/camera.h"
#include "shell/particles/particle_system.h"

namespace {

constexpr int kParticles = 5000;
// The blast's mix of types and counts, then smoke puffs and sparks, to 5,000 in all.
constexpr int kBurst[][2] = {{2, 280}, {4, 100}, {5, 300}, {1, 15}, {1, 40}, {0, 10}, {3, 2}};

struct Scene {
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    Camera camera;

    Scene() {
        camera.viewMinX = -55, camera.viewMaxX = 55, camera.viewMinZ = -41, camera.viewMaxZ = 41;
        for (int made = 0, i = 0; made < kParticles; ++i) {
            const auto& [type, count] = kBurst[i % std::size(kBurst)];
            const int n = std::min(count, kParticles - made);
            systems.push_back(std::make_unique<ParticleSystem>(*device, std::span<Sprite2D* const>{},
                                                               float(i % 40) - 20, 0, float(i % 30) - 15, n, type));
            made += n;
        }
    }

    // Systems that died start again, so every frame has all particles alive.
    void Renew() {
        for (auto& s : systems)
            if (!s->alive)
                s = std::make_unique<ParticleSystem>(*device, std::span<Sprite2D* const>{}, 0, 0, 0,
                                                     int(s->Particles().size()), s->Type());
    }
};

void BM_UpdateParticles(benchmark::State& state) {
    os::Random random(1);
    os::ScopedRandom use(random);
    Scene scene;
    for (auto _ : state) {
        for (auto& s : scene.systems) s->Update(4.0f);
        state.PauseTiming();
        scene.Renew();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_UpdateParticles);

void BM_UpdateAndDrawParticles(benchmark::State& state) {
    os::Random random(1);
    os::ScopedRandom use(random);
    Scene scene;
    for (auto _ : state) {
        for (auto& s : scene.systems) s->Update(4.0f);
        for (auto& s : scene.systems) s->RenderWrapped(scene.camera, 400);
        state.PauseTiming();
        scene.device->Present();
        scene.Renew();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_UpdateAndDrawParticles);

}  // namespace

BENCHMARK_MAIN();
