// What the input poll costs each frame with both keyboard layouts, the mouse and 13 controllers
// (scripted devices, so only the game's own work is measured): the key latches, the binding tables
// and the 15 input slots. It allocates nothing; the budget is 0.05 ms a frame.
#include <benchmark/benchmark.h>

#include "platform/input/scripted_source.h"
#include "game/game.h"

namespace {

void PollWithThirteenControllers(benchmark::State& state) {
    Game game(nullptr, nullptr, nullptr, 800, 600, "", nullptr);
    auto scripted = std::make_unique<input::ScriptedSource>();
    input::ScriptedSource& source = *scripted;
    std::vector<input::ControllerId> pads;
    for (int i = 0; i < input::kMaxControllers; ++i) pads.push_back(source.AddController("Pad " + std::to_string(i)));
    game.inputSystem = std::make_unique<input::System>(std::move(scripted));
    game.InitInput();
    game.SetDefaultBindings();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        source.SetKey(0xC8, frame % 3 == 0);
        source.MoveMouse(frame % 5, 0);
        input::ControllerState pad;
        pad.x = (frame * 977) % 65536;
        pad.buttons[frame % 5] = input::kKeyDown;
        for (const input::ControllerId& id : pads) source.SetControllerState(id, pad);
        game.PollInput();
        benchmark::DoNotOptimize(game.inputSlots);
    }
}
BENCHMARK(PollWithThirteenControllers);

}  // namespace

BENCHMARK_MAIN();
