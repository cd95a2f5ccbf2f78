// A game whose menu is driven key by key in a scratch working directory, with helpers that write
// map headers and campaign folders into it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_end_menu.h"
#include "support/temp_dir.h"
#include "world/map/game_map.h"
#include "game/engine_fixture.h"

namespace menutest {

constexpr int kEscape = 0x01, kReturn = 0x1C, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD;

// The first header fields of a map file, as far as the map lists read them.
inline std::string MapHeader(float version, const std::string& title, int32_t players, int32_t level = 1,
                             uint8_t flag = 0) {
    std::string out;
    auto put = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    double v = version;
    put(&v, 8);
    if (v < double(0.68f)) return out + std::string(40, 'x');
    int32_t length = int32_t(title.size());
    put(&length, 4);
    out += title;
    put(&players, 4);
    if (v > double(0.8f)) put(&level, 4);
    if (v > double(0.86f)) out += char(flag);
    return out;
}

class MenuFixture : public tvtest::EngineFixture {
protected:
    MenuFixture() {
        menu.visible = true;
        menu.repeatTimer = 0;
        game.keyboardBindings[0].isKeyboard = game.keyboardBindings[1].isKeyboard = true;
    }
    ~MenuFixture() override {
        delete game.map;
        game.map = nullptr;
    }
    // One menu frame after `ms` milliseconds with the key held.
    void Hold(int key, float ms = 20) {
        game.keyState[size_t(key)] = 0x80;
        menu.UpdateMainMenu(ms);
        game.keyState[size_t(key)] = 0;
    }
    // A key let go: its latch for the next frame.
    void Release(int key, float ms = 20) {
        game.keyReleased[size_t(key)] = 1;
        menu.UpdateMainMenu(ms);
    }
    // Selects `item` and activates it, after the repeat time has run out.
    void Activate(int item) {
        menu.currentItem = item;
        menu.repeatTimer = 0;
        Release(kReturn);
    }
    void Idle(float ms = 20) { menu.UpdateMainMenu(ms); }

    std::string Setting(const char* name) {
        std::string value;
        store.Get(name, value);
        return value;
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
};

}  // namespace menutest
