// The level editor program's application: the framework's window with the editor's menu bar and
// accelerator, its loop without the frame limiter, the editor controller made with the device,
// the menu commands and the window title that follows the map being edited.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/framework/d3d_application.h"

namespace input {
class System;
}  // namespace input

namespace ui {
class Shell;
}  // namespace ui

class EditorController;

// The menu commands.
enum EditorCommand : uint32_t {
    kCommandWallOptions = 40005,
    kCommandOpen = 40019,
    kCommandSaveAs = 40020,
    kCommandNew = 40021,
    kCommandMapOptions = 40022,
    kCommandCampaignOptions = 40031,
};

inline constexpr const char* kUntitledTitle = "Untitled - Tarvok Virudi Map Maker 1.6";
inline constexpr const char* kTitleSuffix = " - Tarvok Map Maker 1.6";

class EditorApp : public D3DApplication {
public:
    EditorApp();
    ~EditorApp() override;

    int32_t CheckDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags, gfx::Format adapterFormat,
                            gfx::Format backBufferFormat) override;
    int32_t InitializeScene() override { return app::kOk; }
    int32_t CreateDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t UpdateFrame() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DestroyDeviceObjects() override;
    int32_t Cleanup() override;
    // The framework's start-up with the menu bar on the window.
    int32_t Create() override;
    // The framework's loop without the frame limiter.
    int Run() override { return RunWithoutFrameLimit(); }
    void HandleMessage(const events::Message& message) override;

    // The title becomes the file name part of the path (after its last '/' or '\') and the suffix.
    void SetTitleFromPath(const std::string& path);
    // The window's title as shown now.
    std::string WindowTitle() const;
    // The file dialog of Open or of Save As over the map files, starting from the last path
    // either chose; the chosen path becomes the last path. Nothing when cancelled.
    std::optional<std::string> ChooseMapPath(bool save);

    ui::Shell* Shell() const { return shell_.get(); }
    EditorController* Controller() const { return controller; }

    // Where the editor gets its window shell and its keyboard and mouse; the defaults are the real
    // ones (for the window the framework made). Tests set the headless ones before Create.
    std::function<std::unique_ptr<ui::Shell>(gfx::Window& window, std::function<void()> present)> createShell;
    std::function<std::unique_ptr<input::System>(gfx::Window& window)> createInput;

    EditorController* controller = nullptr;  // owned; exists while the device objects do
    // The last path a file dialog chose, shared by Open and Save As.
    std::string lastPath;

private:
    void OpenCommand();
    // The Map menu's dialogs.
    void MapOptionsCommand();
    void CampaignOptionsCommand();
    void WallOptionsCommand();

    std::unique_ptr<ui::Shell> shell_;
};
