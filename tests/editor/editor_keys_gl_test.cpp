// The editor's menus, dialogs and file chooser worked by keys alone, in the real window shell on
// SDL's offscreen driver: what a user types reaches the map, or does not when cancelled.
#include <gtest/gtest.h>

#include <functional>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "platform/gfx/driver.h"
#include "platform/os/files.h"
#include "platform/ui/sdl_testing.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

// Mesa's software renderer keeps allocations of its own until the process ends, where no
// suppression can name them: the leak check is off for this program (the editor's own objects
// are covered by the headless tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using ui::testing::PushKeyPress;
using ui::testing::PushText;

// The editor with a script: on its second frame `keys` pushes what the user types, and once the
// awaited command has been handled `check` looks at the editor and the window closes.
class KeyedEditor final : public EditorApp {
public:
    KeyedEditor() {
        platform.createDriver = [](std::string* error) { return gfx::CreateDriver(gfx::Backend::OpenGL, error); };
        // A dialog that the keys never close is closed by Escape after a while, so that the
        // test fails on what reached the map rather than hangs.
        createShell = [this](gfx::Window& window, std::function<void()> present) {
            return ui::CreateShell(window, [this, present] {
                if (++presents % 500 == 0) PushKeyPress("Escape");
                present();
            });
        };
    }
    int32_t UpdateFrame() override {
        ++frames;
        if (frames == 2 && keys) keys(*this);
        // A script that never reaches its command ends rather than hangs.
        if (frames > 3000) RequestClose();
        return EditorApp::UpdateFrame();
    }
    void HandleMessage(const events::Message& message) override {
        EditorApp::HandleMessage(message);
        if (message.kind != events::Kind::Command || message.command != awaited || done) return;
        done = true;
        if (check) check(*this);
        RequestClose();
    }

    std::function<void(KeyedEditor&)> keys, check;
    uint32_t awaited = 0;
    bool done = false;
    int frames = 0, presents = 0;
};

class EditorKeys : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!gfx::CreateDriver(gfx::Backend::OpenGL, &why)) GTEST_SKIP() << "no OpenGL: " << why;
        os::CreateDirectories(dir.Path() + "/Maps");
    }

    // Runs the editor until the command has been handled after `keys`; `check` sees the result.
    void Run(uint32_t command, std::function<void(KeyedEditor&)> keys, std::function<void(KeyedEditor&)> check) {
        KeyedEditor app;
        app.awaited = command;
        app.keys = std::move(keys);
        app.check = std::move(check);
        ASSERT_EQ(app.Create(), app::kOk);
        ASSERT_NE(app.Controller(), nullptr);
        app.Run();
        EXPECT_TRUE(app.done) << "the command was never handled";
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
};

TEST_F(EditorKeys, MapOptionsByKeys) {
    // Alt+M opens the Map menu with its first item marked; Enter chooses it. The title field has
    // the keyboard with its text selected; Tab goes on to the time limit and the gold.
    Run(
        kCommandMapOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Return");
            PushText("Twin Rivers");
            PushKeyPress("Tab");
            PushText("900");
            PushKeyPress("Tab");
            PushText("75");
            PushKeyPress("Return");
        },
        [](KeyedEditor& app) {
            const MapGameOptions& o = app.Controller()->map->options;
            EXPECT_EQ(o.title, "Twin Rivers");
            EXPECT_EQ(o.timeLimit, 900);
            EXPECT_EQ(o.startingGold, 75);
        });
    // Escape closes it without taking what was typed.
    Run(
        kCommandMapOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Return");
            PushText("Lost");
            PushKeyPress("Tab");
            PushText("1");
            PushKeyPress("Escape");
        },
        [](KeyedEditor& app) {
            const MapGameOptions& o = app.Controller()->map->options;
            EXPECT_EQ(o.title, "Untitled");
            EXPECT_EQ(o.timeLimit, MapGameOptions().timeLimit);
        });
}

TEST_F(EditorKeys, CampaignOptionsByKeys) {
    // Down to its item; the map number has the keyboard, Tab goes on to the mission briefing,
    // and Enter there confirms the dialog.
    Run(
        kCommandCampaignOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("12");
            PushKeyPress("Tab");
            PushText("Hold the bridge.");
            PushKeyPress("Return");
        },
        [](KeyedEditor& app) {
            const GameMap& m = *app.Controller()->map;
            EXPECT_EQ(m.mapNumber, 12);
            EXPECT_EQ(m.missionBriefing, "Hold the bridge.");
        });
    Run(
        kCommandCampaignOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("99");
            PushKeyPress("Escape");
        },
        [](KeyedEditor& app) { EXPECT_EQ(app.Controller()->map->mapNumber, 1); });
}

TEST_F(EditorKeys, WallOptionsByKeys) {
    for (const char* f : {"Textures/walls/wall.jpg", "Textures/walls/roof.jpg", "Textures/walls/brick.jpg",
                          "Textures/backgrounds/floor.jpg", "Textures/backgrounds/sand.jpg"})
        dir.Write(f, "x");
    // With no wall selected the typed names become the map's current ones; the ground too.
    Run(
        kCommandWallOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Down");
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("brick.jpg");
            PushKeyPress("Tab");
            PushKeyPress("Tab");
            PushText("sand.jpg");
            PushKeyPress("Return");
        },
        [](KeyedEditor& app) {
            const GameMap& m = *app.Controller()->map;
            EXPECT_EQ(m.wallTextureName, "brick.jpg");
            EXPECT_EQ(m.roofTextureName, "roof.jpg");
            EXPECT_EQ(m.groundTextureName, "sand.jpg");
        });
    Run(
        kCommandWallOptions,
        [](KeyedEditor&) {
            PushKeyPress("M", true);
            PushKeyPress("Down");
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("brick.jpg");
            PushKeyPress("Escape");
        },
        [](KeyedEditor& app) { EXPECT_EQ(app.Controller()->map->wallTextureName, "wall.jpg"); });
}

TEST_F(EditorKeys, HintPropertiesByKeys) {
    // A right click on a hint opens its text; Enter keeps what was typed, Escape drops it.
    for (const bool confirm : {true, false}) {
        std::string text;
        KeyedEditor app;
        app.keys = [&](KeyedEditor& a) {
            EditorController& c = *a.Controller();
            c.map->hints.emplace_back(nullptr, "Old", 0.0f, 0.0f, 40.0f, 20.0f, MapHint::kMapHintKind);
            float sx = 0, sy = 0;
            ASSERT_TRUE(c.ScreenPoint(0, 0, sx, sy));
            c.cursorX = sx - 5;
            c.cursorY = sy - 5;
            PushText("Mind the gap");
            PushKeyPress(confirm ? "Return" : "Escape");
            c.OnRightClick();
            text = c.map->hints.back().text;
            a.RequestClose();
        };
        ASSERT_EQ(app.Create(), app::kOk);
        app.Run();
        EXPECT_EQ(text, confirm ? "Mind the gap" : "Old");
    }
}

TEST_F(EditorKeys, TheChooserSavesATypedNameAndEscapeCancelsIt) {
    // File, Down twice to "Save As...": the name field has the keyboard; a name and Enter save.
    Run(
        kCommandSaveAs,
        [](KeyedEditor&) {
            PushKeyPress("F", true);
            PushKeyPress("Down");
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("keyed");
            PushKeyPress("Return");
        },
        [](KeyedEditor& app) {
            EXPECT_TRUE(app.Controller()->Saving());
            EXPECT_EQ(app.Controller()->savePath, "Maps/keyed.map");
            EXPECT_EQ(app.WindowTitle(), std::string("keyed.map") + kTitleSuffix);
        });
    // Open: a name that is no file is refused and the chooser stays; Escape then cancels it.
    Run(
        kCommandOpen,
        [](KeyedEditor&) {
            PushKeyPress("F", true);
            PushKeyPress("Down");
            PushKeyPress("Return");
            PushText("missing");
            PushKeyPress("Return");
            PushKeyPress("Escape");
        },
        [](KeyedEditor& app) {
            EXPECT_NE(app.Controller()->map, nullptr);
            EXPECT_EQ(app.WindowTitle(), kUntitledTitle);
            EXPECT_EQ(app.lastPath, "");
        });
}

}  // namespace
