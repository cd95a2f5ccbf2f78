#include "editor/editor_app.h"

#include "editor/editor_controller.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"

namespace {

// Menu resource 141.
std::vector<ui::Menu> EditorMenus() {
    return {
        {"&File", {{"New", kCommandNew}, {"Open...", kCommandOpen}, {"Save As...", kCommandSaveAs}, {"E&xit", kCommandExit}}},
        {"Map", {{"Options", kCommandMapOptions}, {"Campaign Options", kCommandCampaignOptions},
                 {"Wall Options", kCommandWallOptions}}},
    };
}

// Accelerator table 113.
std::vector<ui::Accelerator> EditorAccelerators() { return {{'X', true, false, false, kCommandExit}}; }

}  // namespace

EditorApp::EditorApp() {
    title_ = kUntitledTitle;
    enumeration_.usesDepthBuffer = true;
    createShell = ui::CreateShell;
}

EditorApp::~EditorApp() {
    // A window still open (the loop never ran to its end) is closed while this object can still
    // answer the device operations.
    if (Window()) Close();
    shell_.reset();
}

int32_t EditorApp::CheckDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags, gfx::Format, gfx::Format) {
    return CheckProgramDeviceCaps(caps, behaviourFlags);
}

int32_t EditorApp::Create() {
    return CreateWithMenu([this](gfx::Window& window) {
        shell_ = createShell(window, [this] {
            if (Device()) Device()->Present();
        });
        if (!shell_) return false;
        shell_->SetMenu(EditorMenus(), EditorAccelerators(), [this](uint32_t command) { PostCommand(command); });
        return true;
    });
}

int32_t EditorApp::CreateDeviceObjects() {
    controller = new EditorController(Window(), Device(), int(CreationWidth()), int(CreationHeight()), FrameStats(),
                                      this, createInput && Window() ? createInput(*Window()) : nullptr);
    controller->InitFontAndData();
    return app::kOk;
}

int32_t EditorApp::RestoreDeviceObjects() {
    if (!controller) return app::kOk;
    SetScreenSizeAndProjection(int(BackBufferDesc().width), int(BackBufferDesc().height));
    controller->RestoreDeviceObjects();
    return app::kOk;
}

int32_t EditorApp::InvalidateDeviceObjects() {
    if (controller) controller->InvalidateDeviceObjects();
    return app::kOk;
}

int32_t EditorApp::DestroyDeviceObjects() {
    delete controller;
    controller = nullptr;
    if (shell_) shell_->ReleaseDeviceObjects();
    globalState.ReleaseDeviceResources();
    return app::kOk;
}

int32_t EditorApp::UpdateFrame() {
    if (!controller) return app::kOk;
    // An open menu takes the keyboard and the mouse, as the system's menus do.
    controller->SetInputBlocked(shell_ && shell_->CapturesInput());
    controller->UpdateFrame();
    return app::kOk;
}

int32_t EditorApp::Render() {
    if (controller) controller->Render();
    return app::kOk;
}

int32_t EditorApp::Cleanup() {
    // The shell draws on the window: it goes before the window does.
    shell_.reset();
    return app::kOk;
}

void EditorApp::SetTitleFromPath(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    title_ = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTitleSuffix;
    if (Window()) Window()->SetTitle(title_);
}

std::string EditorApp::WindowTitle() const { return Window() ? Window()->Title() : title_; }

std::optional<std::string> EditorApp::ChooseMapPath(bool save) {
    if (!shell_) return std::nullopt;
    ui::FileDialog dialog;
    dialog.kind = save ? ui::FileDialog::Kind::Save : ui::FileDialog::Kind::Open;
    dialog.title = save ? "Save Map As..." : "Open Map";
    dialog.filters = {{"Tarvok map file", "*.map"}, {"All Files", "*.*"}};
    dialog.initialDirectory = "Maps";
    dialog.defaultExtension = ".map";
    // A map saved under a new name is a file that does not exist yet.
    dialog.fileMustExist = !save;
    std::optional<std::string> path = shell_->ChooseFile(dialog, lastPath);
    if (path) lastPath = *path;
    return path;
}

void EditorApp::OpenCommand() {
    if (!controller) return;
    const std::optional<std::string> path = ChooseMapPath(false);
    if (!path) return;
    controller->OpenMap(*path);
    // The window is titled with the chosen file, whether or not it opened.
    SetTitleFromPath(*path);
    if (controller->map) {
        controller->LoadObjectsFromMap();
    } else {
        // No object of the map that was there before is left pointing at it.
        controller->DeleteAllObjects();
    }
}

void EditorApp::HandleMessage(const events::Message& message) {
    if (message.kind == events::Kind::Command && controller) {
        // The map stays as it is while it is compiled and written: its commands wait for the save.
        const bool mapReady = controller->map && !controller->Saving();
        bool handled = true;
        switch (message.command & 0xFFFF) {
            case kCommandNew:
                if (controller->Saving()) break;
                controller->NewMap();
                if (Window()) Window()->SetTitle(kUntitledTitle);
                break;
            case kCommandOpen:
                if (!controller->Saving()) OpenCommand();
                break;
            case kCommandSaveAs:
                if (mapReady) controller->SaveMapAs();
                break;
            case kCommandMapOptions:
                if (mapReady) MapOptionsCommand();
                break;
            case kCommandCampaignOptions:
                if (mapReady) CampaignOptionsCommand();
                break;
            case kCommandWallOptions:
                if (mapReady) WallOptionsCommand();
                break;
            default:
                handled = false;
        }
        if (handled) {
            // The press that chose the command or closed its dialog does not act on the map, and
            // the time the dialog was open does not enter the next frame step.
            if (controller) {
                controller->ClearClickState();
                controller->RestartFrameClock();
            }
        }
    }
    D3DApplication::HandleMessage(message);
}
