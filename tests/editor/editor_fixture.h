// The editor on headless back ends: the application made with a headless driver, the headless
// window shell and scripted input, a clock that moves when told, and helpers that run frames.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "editor/editor_app.h"
#include "editor/editor_controller.h"
#include "platform/input/input.h"
#include "platform/input/scripted_source.h"
#include "platform/ui/ui.h"
#include "shell/global_state.h"
#include "support/app_platform.h"

namespace tvtest {

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        platform.InstallIn(app);
        app.createShell = [this](gfx::Window&, std::function<void()>) {
            auto s = std::make_unique<ui::HeadlessShell>();
            shell = s.get();
            return s;
        };
        app.createInput = [this](gfx::Window&) {
            auto source = std::make_unique<input::ScriptedSource>();
            input = source.get();
            return std::make_unique<input::System>(std::move(source));
        };
        globalState.camera = Camera();
        EXPECT_EQ(app.Create(), app::kOk);
        c = app.Controller();
    }

    // One frame of the controller, 16 ms after the last.
    void Frame(uint32_t ms = 16) {
        clock.AdvanceMs(ms);
        c->UpdateFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A key pressed for a frame and let go in the next.
    void Tap(int key) {
        input->SetKey(key, true);
        Frame();
        input->SetKey(key, false);
        Frame();
    }
    // The cursor over the middle of a tool button.
    void PointAt(int button) {
        const ToolButton& b = c->buttons[size_t(button)];
        input->SetCursor(int((b.x + b.width / 2) * float(globalState.screenWidth)),
                         int((b.Y() + b.height / 2) * float(globalState.screenHeight)));
    }
    // A left click over the button: up for a frame (a click just before would swallow the press),
    // down for a frame, up in the next (the click frame).
    void Click(int button) {
        PointAt(button);
        input->SetMouseButton(0, false);
        Frame();
        input->SetMouseButton(0, true);
        Frame();
        input->SetMouseButton(0, false);
        Frame();
    }
    // The cursor over the ground point (x, z) of the current view, to the nearest pixel; the
    // controller's own cursor too, exactly, for calls made without a frame.
    void MouseTo(float x, float z) {
        float sx = 0, sy = 0;
        ASSERT_TRUE(c->ScreenPoint(x, z, sx, sy)) << x << ", " << z << " is off screen";
        input->SetCursor(int(std::lround(sx)), int(std::lround(sy)));
        c->cursorX = sx;
        c->cursorY = sy;
    }
    // The left button on the map: up for a frame (a click just before would swallow the press),
    // down for a frame, held for `held` more, then up (the click).
    void PressAndRelease(int held = 0) {
        input->SetMouseButton(0, false);
        Frame();
        input->SetMouseButton(0, true);
        Frames(1 + held);
        input->SetMouseButton(0, false);
        Frame();
    }
    void RightClick() {
        input->SetMouseButton(1, false);
        Frame();
        input->SetMouseButton(1, true);
        Frame();
        input->SetMouseButton(1, false);
        Frame();
    }
    void PostAndHandle(uint32_t command) { app.HandleMessage({events::Kind::Command, command}); }

    SteppedClock clock;
    os::ScopedClock useClock{clock};
    HeadlessAppPlatform platform;
    EditorApp app;
    ui::HeadlessShell* shell = nullptr;
    input::ScriptedSource* input = nullptr;
    EditorController* c = nullptr;
};

}  // namespace tvtest
