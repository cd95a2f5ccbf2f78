// The game's fixed data loaded into its tables, the maps it loads, and what it reports of files
// that are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "../platform/audio/fixtures.h"
#include "../world/map/map_fixture.h"
#include "platform/input/scripted_source.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "shell/model/model.h"
#include "shell/sound/sound.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "world/data/game_data.h"
#include "world/map/game_map.h"
#include "engine_fixture.h"
#include "shell/tga.h"

namespace {

namespace fs = std::filesystem;

const std::string kParts = std::string(TV_FIXTURES) + "/world/colour_parts.x";

const char* const kModelFiles[] = {
    "tank.x",        "tanknuke.x",  "gatlingtank.x", "homingtank.x", "flametank.x",   "turrettop.x",
    "turrettop_upgr.x", "turrettop_upgr2.x", "turretbottom.x", "turretbottom_upgr.x", "volcano.x", "bullet.x",
    "mineral.x",     "base.x",      "door1.x",       "door2.x",      "door3.x",       "door4.x",
    "rocket.x",      "nuke.x",      "rockettank.x",  "base_rocket.x", "missile.x",    "small_ship.x",
    "tank_pump.x",   "factory.x",   "ship1a0.x",     "ship2a0.x",    "magneto_bottom.x", "magneto_top.x",
    "arrow.x",       "crate.x",     "ball.x",
};

class LoadGameData : public tvtest::EngineFixture {
protected:
    LoadGameData() {
        previous = os::SetMessageBoxHook(
            [this](const std::string&, const std::string& text, os::MessageIcon) { boxes.push_back(text); });
    }
    ~LoadGameData() override {
        os::SetMessageBoxHook(previous);
        for (Model*& model : globalState.models) {
            delete model;
            model = nullptr;
        }
    }

    // Every model file of the table, each a copy of the fixture, in `folder`.
    void WriteModels(const std::string& folder = "Models") {
        fs::create_directories(dir / folder);
        for (const char* file : kModelFiles) fs::copy_file(kParts, dir / (folder + "/" + file));
    }
    void WriteSounds() {
        audio::WaveFormat f = audio::PcmFormat(1, 22050, 16);
        std::vector<uint8_t> wave = audiotest::Wave(f, audiotest::Tone(f, 10));
        for (const char* name : {"explosion", "shot", "hittank", "hitwall1", "hitwall2", "hitwall3", "hitwall4",
                                 "hitwall5", "builderror", "buildturret", "collect", "shotgun", "rocket", "factory",
                                 "research", "upgrade", "greenwin", "bluewin", "redwin", "yellowwin", "orangewin",
                                 "purplewin", "silverwin", "cyanwin", "suddendeath", "destruction"})
            dir.Write(std::string("Sounds/") + name + ".wav", std::string(wave.begin(), wave.end()));
    }
    Sprite2D* T(int entry) const { return globalState.textures[size_t(entry)]; }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    std::vector<std::string> boxes;
    os::MessageBoxHook previous;
};

TEST_F(LoadGameData, FillsTheTextureTableWhateverFilesAreMissing) {
    for (const char* file : {"green.jpg", "smoke.jpg", "mapborder.tga", "endscreen.jpg"})
        dir.Write(std::string("Textures/") + file, tvtest::Tga(4, 4, 0x336699));
    game.LoadTextures();
    for (int i = 0; i < GlobalState::kTextureCount; ++i) ASSERT_NE(T(i), nullptr) << i;
    for (int loaded : {0, 8, 9, 97, 99}) EXPECT_NE(T(loaded)->GetTexture(), nullptr) << loaded;
    for (int without : {1, 13, 96, 98}) EXPECT_EQ(T(without)->GetTexture(), nullptr) << without;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LoadGameData, ColourSetsAreLoadsOfTheirFileWithTheColoursTextures) {
    WriteModels();
    game.LoadTextures();
    ASSERT_TRUE(game.LoadModels());
    EXPECT_TRUE(boxes.empty());
    // The fixture's subsets are green, green window, barrel and volcano, in that order.
    struct Case {
        int entry;
        std::array<int, 4> textures;
    } cases[] = {
        {0, {0, 69, 84, 85}},      // a set with windows, as loaded
        {3, {3, 72, 84, 85}},      // its colour 3
        {157, {3, 72, 84, 85}},  // the flame tank's colour 3
        {75, {3, 69, 84, 85}},    // the rocket tank's set has no windows
        {187, {7, 69, 84, 85}},
        {11, {0, 69, 84, 85}},     // a plain copy of the bullet
        {130, {0, 69, 0, 85}},   // arrows: the barrel takes the colour, colour 0 too
        {133, {0, 69, 3, 85}},
        {89, {0, 69, 3, 85}},     // the light: the turret bottom with a yellow barrel
        {41, {0, 69, 84, 85}},
        {171, {0, 69, 84, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const Model* model = globalState.models[size_t(c.entry)];
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->GetMesh(), nullptr);
        std::vector<Sprite2D*> expected;
        for (int t : c.textures) expected.push_back(T(t));
        EXPECT_EQ(model->Textures(), expected);
    }
    for (int i = 0; i < GlobalState::kModelCount; ++i) EXPECT_NE(globalState.models[size_t(i)], nullptr) << i;
}

TEST_F(LoadGameData, AMissingModelStopsTheLoadingWithItsOwnName) {
    struct Case {
        const char* missing;
        const char* folder;  // where the program runs, below the game folder
        std::vector<std::string> boxes;
    } cases[] = {
        {"tank.x", "", {"Cannot load tank.x"}},
        {"flametank.x", "", {"Cannot load tankFLAME.x"}},  // the name the game has always shown
        {"small_ship.x", "", {"Cannot load small_ship.x"}},
        // crate.x and ball.x may be missing: they then draw nothing.
        {"crate.x", "", {}},
        {"ball.x", "", {}},
        // One folder down, the first model of every file but small_ship.x is found above.
        {"", "sub", {"Cannot load small_ship.x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " from " + c.folder);
        fs::remove_all(dir / "Models");
        WriteModels();
        if (*c.missing) fs::remove(dir / (std::string("Models/") + c.missing));
        fs::create_directories(dir / "sub");
        tvtest::ScopedCwd where(dir.Path() + "/" + c.folder);
        boxes.clear();
        EXPECT_EQ(game.LoadModels(), c.boxes.empty());
        EXPECT_EQ(boxes, c.boxes);
        if (c.boxes.empty()) {
            // A missing crate leaves an entry that draws nothing.
            const Model* crate = globalState.models[170];
            EXPECT_EQ(!crate || !crate->GetMesh(), std::string(c.missing) == "crate.x");
        } else if (*c.folder) {
            // The first load was found above; the colours are looked for under "Models//" only.
            EXPECT_NE(globalState.models[0]->GetMesh(), nullptr);
            for (int c = 1; c < 8; ++c) EXPECT_EQ(globalState.models[size_t(c)]->GetMesh(), nullptr) << c;
        }
    }
}

TEST_F(LoadGameData, SoundsLoadInSlotOrderWithTheTurretsBeforeTheBuildError) {
    game.InitSound();
    struct Case {
        const char* missing;
        std::vector<int> loaded;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27}},
        {"builderror", {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {"buildturret", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"destruction", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        for (Sound*& sound : game.sounds) {
            delete sound;
            sound = nullptr;
        }
        fs::remove_all(dir / "Sounds");
        WriteSounds();
        if (*c.missing) fs::remove(dir / (std::string("Sounds/") + c.missing + ".wav"));
        boxes.clear();
        game.quitRequested = false;
        EXPECT_EQ(game.LoadSounds(), !*c.missing);
        std::vector<int> loaded;
        for (int slot = 0; slot < Game::kSoundSlots; ++slot)
            if (game.sounds[size_t(slot)]) loaded.push_back(slot);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(boxes.size(), *c.missing ? 1u : 0u);
        EXPECT_EQ(game.quitRequested, *c.missing != 0);
    }
}

TEST_F(LoadGameData, WithoutItsModelsTheGameEndsBeforeTheSounds) {
    WriteSounds();
    game.InitSound();
    game.LoadGameData();
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot load tank.x"});
    EXPECT_TRUE(game.quitRequested);
    EXPECT_EQ(game.sounds[0], nullptr);
}

// A source whose only controller holds fire and reads one stick position at each poll, in turn.
class StickSource : public input::Source {
public:
    explicit StickSource(std::vector<int32_t> x) : x_(std::move(x)) { inner_.AddController("Pad"); }
    // Once as the input system starts, then once a poll.
    void Update() override { ++updates_; }
    bool Focused() const override { return true; }
    uint32_t FocusLosses() const override { return 0; }
    void ReadKeys(input::KeyState& out) override { inner_.ReadKeys(out); }
    void TakeMouse(input::MouseState& out) override { inner_.TakeMouse(out); }
    void CursorPosition(int& x, int& y) const override { x = y = 0; }
    void SetRelativeMouse(bool) override {}
    void SetCursorHidden(bool) override {}
    void SetCursorClipped(bool) override {}
    void SetTextInput(bool) override {}
    std::string TakeText() override { return {}; }
    std::vector<input::ControllerInfo> Controllers() const override { return inner_.Controllers(); }
    bool ReadController(const input::ControllerId& id, input::ControllerState& out) override {
        input::ControllerState state;
        state.x = x_[std::min(updates_ < 2 ? 0 : updates_ - 2, x_.size() - 1)];
        state.buttons[2] = 0x80;
        inner_.SetControllerState(id, state);
        return inner_.ReadController(id, out);
    }
    int CreateEffect(const input::ControllerId&, const input::EffectDesc&) override { return -1; }
    bool StartEffect(const input::ControllerId&, int, int) override { return false; }
    void StopEffects(const input::ControllerId&) override {}
    void DestroyEffect(const input::ControllerId&, int) override {}

private:
    input::ScriptedSource inner_;
    std::vector<int32_t> x_;
    size_t updates_ = 0;
};

TEST_F(LoadGameData, AStickOffCentreAtStartUpIsFrozenUntilItComesBack) {
    WriteModels();
    WriteSounds();
    constexpr int32_t kLeft = 0, kCentre = input::kAxisCentre;
    struct Case {
        const char* what;
        std::vector<int32_t> polls;  // the stick at each poll, the last one from then on
        bool frozen;
        float turn;  // of the slot after the loading
    } cases[] = {
        {"centred throughout", {kCentre, kCentre}, false, 0},
        {"held at start-up only", {kLeft, kCentre}, false, 0},
        {"stuck", {kLeft}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ReleaseInput();
        game.inputSlots = {};
        game.inputSystem = std::make_unique<input::System>(std::make_unique<StickSource>(c.polls));
        ASSERT_EQ(game.InitInput(), 0);
        game.SetDefaultBindings();
        game.LoadGameData();
        ASSERT_TRUE(boxes.empty()) << boxes[0];
        const InputSlot& slot = game.inputSlots[2];
        EXPECT_EQ(slot.frozen != 0, c.frozen);
        EXPECT_EQ(slot.turn, c.turn);
        EXPECT_EQ(slot.fire != 0, !c.frozen);
        // The slot of a stuck stick keeps its controls released.
        game.PollInput();
        EXPECT_EQ(game.inputSlots[2].turn, 0.0f);
    }
}

class LoadMapTest : public LoadGameData {
protected:
    void WriteMap(const std::string& name) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeMap(maptest::RichMap(), bytes, error)) << error;
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(LoadMapTest, AMapThatDoesNotLoadLeavesTheOneInPlay) {
    WriteMap("Maps/rich.map");
    dir.Write("Maps/rich.map.txt", "not a tuning file");
    ASSERT_TRUE(game.LoadMap("Maps//rich.map"));
    GameMap* first = game.map;
    EXPECT_EQ(first->mapPath, "Maps//rich.map");
    // The map's own tuning file was read (it is damaged, and says so).
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("Cannot read Maps//rich.map.txt")) << boxes[0];
    AddTank(0, 0, true);
    game.activeHint = &first->hints.at(0);

    dir.Write("Maps/broken.map", "TVMP");
    WriteMap("secret.map");
    WriteMap("Campaigns/war/1.map");
    struct Case {
        const char* path;
        const char* reason;  // the second line of the message; null for the reader's own
    } cases[] = {
        {"Maps//missing.map", nullptr},
        {"Maps//broken.map", nullptr},
        {"Maps//..//secret.map", "not a map of the Maps or Campaigns folder"},
        {"Maps//../secret.map", "not a map of the Maps or Campaigns folder"},
        {"secret.map", "not a map of the Maps or Campaigns folder"},
        {"Campaigns//war//..//..//secret.map", "not a map of the Maps or Campaigns folder"},
        {"Campaigns//1.map", "not a map of the Maps or Campaigns folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        EXPECT_FALSE(game.LoadMap(c.path));
        ASSERT_EQ(boxes.size(), 1u);  // the tuning file was not read
        EXPECT_TRUE(boxes[0].starts_with(std::string("Cannot load map ") + c.path + "\n")) << boxes[0];
        if (c.reason) {
            EXPECT_EQ(boxes[0], std::string("Cannot load map ") + c.path + "\n" + c.reason);
        }
        EXPECT_EQ(game.map, first);
        EXPECT_EQ(game.tanks.size(), 1u);
        EXPECT_NE(game.activeHint, nullptr);
    }

    // A campaign level loads; the world of the old map goes with it.
    boxes.clear();
    ASSERT_TRUE(game.LoadMap("Campaigns//war//1.map"));
    EXPECT_EQ(game.map->mapPath, "Campaigns//war//1.map");
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot open GameSettings.txt\nThe built-in tuning values are used."});
    EXPECT_TRUE(game.tanks.empty());
    EXPECT_TRUE(game.controllers.empty());
    EXPECT_EQ(game.localTank, nullptr);
    EXPECT_EQ(game.activeHint, nullptr);
    gfx::Light light;
    EXPECT_TRUE(device->GetLight(0, light));
    EXPECT_TRUE(device->IsLightEnabled(0));
}

}  // namespace
