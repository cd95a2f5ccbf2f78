// A game object with scripted input devices and its settings in memory.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/scripted_source.h"
#include "platform/os/settings.h"
#include "shell/global_state.h"
#include "game_fixture.h"

namespace tvtest {

// The settings store and the saved globals belong to the fixture, so a test may change either
// without the next test seeing it.
class EngineFixture : public GameFixture {
protected:
    EngineFixture() { game.settings = &store; }
    // The body runs before the members are destroyed, so the sound is released while `store` still
    // exists for the game's settings pointer.
    ~EngineFixture() override {
        game.ReleaseSound();
        globalState.mouseSensitivity = saved.sensitivity;
        globalState.shadowQuality = saved.quality;
        globalState.effectRendering = saved.effects;
        globalState.effectsUnsupported = saved.unsupported;
    }

    // Opens the game's input over a scripted source; `attach` plugs in controllers first.
    void OpenInput(const std::function<void(input::ScriptedSource&)>& attach = {}) {
        game.ReleaseInput();
        auto scripted = std::make_unique<input::ScriptedSource>();
        // Taken before the move below empties `scripted`; tests go on scripting the devices
        // through it.
        source = scripted.get();
        if (attach) attach(*source);
        game.inputSystem = std::make_unique<input::System>(std::move(scripted));
        // A failed assertion leaves only this function, not the calling test.
        ASSERT_EQ(game.InitInput(), 0);
        game.keyboardBindings[0].isKeyboard = game.keyboardBindings[1].isKeyboard = true;
    }

    os::MemorySettingsStore store;
    input::ScriptedSource* source = nullptr;
    // Filled when the fixture is built, before the test body can change the globals.
    struct {
        float sensitivity = globalState.mouseSensitivity;
        int quality = globalState.shadowQuality;
        bool effects = globalState.effectRendering, unsupported = globalState.effectsUnsupported;
    } saved;
};

}  // namespace tvtest
