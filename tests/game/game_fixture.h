// A game object on a manual clock and a seeded generator, with helpers that put tanks into it.
#pragma once
#include <gtest/gtest.h>

#include "frontend/front_end_menu.h"
#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/objects/tank.h"

namespace tvtest {

class GameFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kStart = 100000;

    GameFixture() {
        smoothedStep = 5.0f;
        // The game's start-up looked for the shadow-map effect, which is not in the test's folder,
        // and so marked effects unsupported; the tests start from a device that has them.
        globalState.effectsUnsupported = false;
    }

    // A burst of one smoke particle, alive for a few hundred tick units.
    ParticleSystem* NewParticles() { return new ParticleSystem(*device, {}, 0, 0, 0, 1, 0); }

    // A tank with its controller, appended to the game's lists (which own both).
    Tank* AddTank(int id, int colour, bool human) {
        Tank* tank = new Tank(nullptr, 0, 0, 0, colour, colour, 0);
        tank->id = id;
        TankController* controller = new TankController(tank, !human, nullptr);
        game.tanks.push_back(tank);
        game.controllers.push_back(controller);
        return tank;
    }

    os::ManualClock clock{kStart};
    os::ScopedClock useClock{clock};
    os::Random random{1};
    os::ScopedRandom useRandom{random};
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    // After the game goes and before its device does, as the program does at its device's end:
    // the shared font, effect and shadow map and the shared device pointer let go of this
    // fixture's device, so no later test in the same process reaches it.
    struct SharedDeviceRelease {
        ~SharedDeviceRelease() { globalState.ReleaseDeviceResources(); }
    } sharedDeviceRelease;
    Game game{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
    FrontEndMenu& menu = *game.menu;
};

}  // namespace tvtest
