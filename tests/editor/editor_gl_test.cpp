#include <gtest/gtest.h>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "platform/gfx/driver.h"
#include "platform/ui/sdl_testing.h"
#include "platform/ui/ui.h"

// Mesa's software renderer keeps allocations of its own until the process ends, where no
// suppression can name them: the leak check is off for this program (the editor's own objects
// are covered by the headless tests).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Counts the editor's frames.
class CountingApp final : public EditorApp {
public:
    int32_t UpdateFrame() override {
        ++frames;
        return EditorApp::UpdateFrame();
    }
    int frames = 0;
};

// Closes itself with OK on its fifth frame, noting the editor's frame count at each.
class FiveFrames final : public ui::Dialog {
public:
    explicit FiveFrames(const CountingApp& app) : app_(app) {}
    std::string Title() const override { return "Five frames"; }
    void Draw(ui::Controls& controls) override {
        controls.Text("A dialog over the editor");
        seen.push_back(app_.frames);
        if (seen.size() == 5) controls.Close(1038);
        else if (controls.Button("Cancel")) controls.Close(1040);
    }
    std::vector<int> seen;

private:
    const CountingApp& app_;
};

TEST(EditorWindow, ShowsItsMenuBarStopsForAModalDialogAndClosesOnAltX) {
    CountingApp app;
    std::string why;
    app.platform.createDriver = [&](std::string* error) { return gfx::CreateDriver(gfx::Backend::OpenGL, error); };
    if (!gfx::CreateDriver(gfx::Backend::OpenGL, &why)) GTEST_SKIP() << "no OpenGL: " << why;
    ASSERT_EQ(app.Create(), app::kOk);
    // The client area keeps 800 x 600 below the menu bar.
    EXPECT_GT(app.Window()->MenuBarHeight(), 0u);
    EXPECT_EQ(app.Window()->ClientWidth(), 800u);
    EXPECT_EQ(app.Window()->ClientHeight(), 600u);
    ASSERT_NE(app.Controller(), nullptr);
    ASSERT_NE(app.Controller()->map, nullptr);

    FiveFrames dialog(app);
    EXPECT_EQ(app.Shell()->RunDialog(dialog, 1040), 1038);
    ASSERT_EQ(dialog.seen.size(), 5u);
    for (int frames : dialog.seen) EXPECT_EQ(frames, dialog.seen.front());

    ui::testing::PushLetterKeyDown('X', true, false, false);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_GT(app.frames, 0);
    EXPECT_EQ(app.Window(), nullptr);
}

}  // namespace
