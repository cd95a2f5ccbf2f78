// The real back end: Dear ImGui over the program's picture, in the same SDL window and GL context.
//
// ImGui is drawn by the window's present overlay, after the picture and before it shows. Events
// are taken for ImGui by an SDL event watch, so whoever pumps SDL's queue feeds it. A modal call runs
// a loop of its own that pumps the queue and presents the last picture again with the dialog over
// it; the window's close and the program's quit requests are held back until the dialog is gone.
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gfx/driver.h"
#include "platform/os/files.h"
#include "platform/ui/ui.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// The menu bar of ImGui's default font and style: a 13-pixel line and 3 pixels above and below.
constexpr float kFontSize = 13;
// Passes of a modal loop in which the picture was not shown again before the loop gives up: the
// device is gone and nothing can draw the dialog.
constexpr int kMaxPassesUnshown = 3;

// The controls of a dialog drawn with ImGui.
class ImGuiControls final : public Controls {
public:
    void Text(const std::string& text) override { ImGui::TextUnformatted(text.c_str()); }

    bool EditText(const std::string& label, std::string& text, size_t maxBytes, bool multiline) override {
        std::vector<char> buffer(maxBytes + 1, '\0');
        std::copy_n(text.begin(), std::min(text.size(), maxBytes), buffer.begin());
        const bool changed =
            multiline ? ImGui::InputTextMultiline(label.c_str(), buffer.data(), buffer.size(), ImVec2(0, 0),
                                                  ImGuiInputTextFlags_CtrlEnterForNewLine)
                      : ImGui::InputText(label.c_str(), buffer.data(), buffer.size());
        if (changed) text = buffer.data();
        return changed;
    }

    bool Combo(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        const char* preview = selected >= 0 && selected < int(items.size()) ? items[size_t(selected)].c_str() : "";
        bool changed = false;
        if (ImGui::BeginCombo(label.c_str(), preview)) {
            for (int i = 0; i < int(items.size()); ++i) {
                ImGui::PushID(i);
                if (ImGui::Selectable(items[size_t(i)].c_str(), i == selected) && i != selected) {
                    selected = i;
                    changed = true;
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        return changed;
    }

    bool List(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        bool changed = false;
        if (ImGui::BeginListBox(label.c_str())) {
            for (int i = 0; i < int(items.size()); ++i) {
                ImGui::PushID(i);
                if (ImGui::Selectable(items[size_t(i)].c_str(), i == selected) && i != selected) {
                    selected = i;
                    changed = true;
                }
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
        return changed;
    }

    bool CheckBox(const std::string& label, bool& checked) override { return ImGui::Checkbox(label.c_str(), &checked); }
    bool Button(const std::string& label) override { return ImGui::Button(label.c_str()); }
    void SameLine() override { ImGui::SameLine(); }
    void Close(int id) override { closed = id; }

    std::optional<int> closed;
};

// The state of an open file dialog.
class FileChooser {
public:
    FileChooser(const FileDialog& dialog, const std::string& lastPath) : dialog_(dialog) {
        std::error_code ec;
        fs::path start;
        if (!lastPath.empty()) {
            const fs::path last(lastPath);
            name_ = last.filename().string();
            start = last.parent_path();
            if (start.empty()) start = ".";
        }
        if (start.empty() || !fs::is_directory(start, ec)) start = dialog.initialDirectory;
        if (start.empty() || !fs::is_directory(start, ec)) start = ".";
        Enter(fs::absolute(start, ec).lexically_normal());
    }

    // One frame of the dialog's window; true once it has closed (chosen() tells how).
    bool Draw(bool escape) {
        bool done = escape;
        ImGui::Text("Look in: %s", folder_.string().c_str());
        if (ImGui::BeginListBox("##files", ImVec2(520, 260))) {
            if (folder_.has_parent_path() && folder_ != folder_.root_path() && ImGui::Selectable("[..]")) {
                Enter(folder_.parent_path());
                ImGui::EndListBox();
                return false;
            }
            for (const os::DirEntry& entry : entries_) {
                const std::string shown = entry.isDirectory ? "[" + entry.name + "]" : entry.name;
                if (!ImGui::Selectable(shown.c_str(), !entry.isDirectory && entry.name == name_,
                                       ImGuiSelectableFlags_AllowDoubleClick))
                    continue;
                if (entry.isDirectory) {
                    Enter(folder_ / entry.name);
                    break;
                }
                name_ = entry.name;
                if (ImGui::IsMouseDoubleClicked(0)) done = Accept() || done;
            }
            ImGui::EndListBox();
        }
        char buffer[kMaxPath + 1] = {};
        name_.copy(buffer, kMaxPath);
        if (ImGui::InputText("File name", buffer, sizeof(buffer), ImGuiInputTextFlags_EnterReturnsTrue)) {
            name_ = buffer;
            done = Accept() || done;
        } else {
            name_ = buffer;
        }
        std::vector<std::string> filterNames;
        for (const FileFilter& f : dialog_.filters) filterNames.push_back(f.name + " (" + f.pattern + ")");
        ImGuiControls combo;
        int filter = filter_;
        if (combo.Combo("Files of type", filterNames, filter)) {
            filter_ = filter;
            List();
        }
        if (ImGui::Button(dialog_.kind == FileDialog::Kind::Open ? "Open" : "Save")) done = Accept() || done;
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) done = true;
        if (!why_.empty()) ImGui::TextColored(ImVec4(0.8f, 0.1f, 0.1f, 1), "%s", why_.c_str());
        return done;
    }

    const std::optional<std::string>& Chosen() const { return chosen_; }

private:
    void Enter(const fs::path& folder) {
        folder_ = folder;
        List();
    }

    void List() {
        entries_.clear();
        const std::string pattern =
            filter_ < int(dialog_.filters.size()) ? dialog_.filters[size_t(filter_)].pattern : std::string("*.*");
        for (os::DirEntry& entry : os::ListDirectory(folder_.string()))
            if (entry.isDirectory || MatchesPattern(entry.name, pattern)) entries_.push_back(std::move(entry));
        std::stable_partition(entries_.begin(), entries_.end(), [](const os::DirEntry& e) { return e.isDirectory; });
    }

    bool Accept() {
        // A typed folder is entered rather than taken.
        std::error_code ec;
        const fs::path typed = folder_ / name_;
        if (!name_.empty() && fs::is_directory(typed, ec)) {
            Enter(typed.lexically_normal());
            name_.clear();
            return false;
        }
        chosen_ = AcceptChosenPath(dialog_, folder_.string(), name_, &why_);
        return chosen_.has_value();
    }

    FileDialog dialog_;
    fs::path folder_;
    std::vector<os::DirEntry> entries_;
    std::string name_;
    int filter_ = 0;
    std::string why_;
    std::optional<std::string> chosen_;
};

class ImGuiShell final : public Shell {
public:
    ImGuiShell(gfx::Window& window, std::function<void()> present)
        : window_(window), sdl_(static_cast<SDL_Window*>(window.NativeHandle())), present_(std::move(present)) {
        IMGUI_CHECKVERSION();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui::GetStyle().WindowRounding = 0;
        ImGui_ImplSDL2_InitForOpenGL(sdl_, SDL_GL_GetCurrentContext());
        window_.SetMenuBarHeight(uint32_t(kFontSize + 2 * ImGui::GetStyle().FramePadding.y));
        window_.SetPresentOverlay([this] { Overlay(); });
        SDL_AddEventWatch(&ImGuiShell::Watch, this);
    }

    ~ImGuiShell() override {
        SDL_DelEventWatch(&ImGuiShell::Watch, this);
        window_.SetPresentOverlay({});
        ImGui::SetCurrentContext(context_);
        ReleaseDeviceObjects();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
    }

    void SetMenu(std::vector<Menu> menus, std::vector<Accelerator> accelerators,
                 std::function<void(uint32_t)> post) override {
        menus_ = std::move(menus);
        accelerators_ = std::move(accelerators);
        post_ = std::move(post);
    }

    bool CapturesInput() const override { return captures_; }

    void ReleaseDeviceObjects() override {
        ImGui::SetCurrentContext(context_);
        if (rendererReady_) ImGui_ImplOpenGL3_Shutdown();
        rendererReady_ = false;
    }

    std::optional<std::string> ChooseFile(const FileDialog& dialog, const std::string& lastPath) override {
        const std::string cwd = os::CurrentDirectory();
        FileChooser chooser(dialog, lastPath);
        RunModal(dialog.title, [&](bool escape) { return chooser.Draw(escape); });
        if (chooser.Chosen()) os::SetCurrentDirectory(cwd);
        return chooser.Chosen();
    }

    int RunDialog(Dialog& dialog, int cancelId) override {
        int result = cancelId;
        RunModal(dialog.Title(), [&](bool escape) {
            ImGuiControls controls;
            dialog.Draw(controls);
            if (controls.closed) result = *controls.closed;
            return controls.closed.has_value() || escape;
        });
        return result;
    }

private:
    static int SDLCALL Watch(void* self, SDL_Event* event) {
        static_cast<ImGuiShell*>(self)->OnEvent(*event);
        return 0;
    }

    // Called by whoever pumps SDL's queue, on the window's thread; posted commands of other
    // threads are not looked at.
    void OnEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
                if (!e.key.repeat && !modal_) FindAccelerator(e.key.keysym);
                [[fallthrough]];
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_MOUSEWHEEL:
            case SDL_MOUSEBUTTONDOWN:
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != SDL_GetWindowID(sdl_)) return;
                break;
            default:
                return;
        }
        events_.push_back(e);
    }

    // ImGui reads keys as held or not: events go to it up to the first key that goes down, so
    // that a frame sees the key down before its release is taken in.
    void FeedEvents() {
        size_t fed = 0;
        while (fed < events_.size()) {
            const SDL_Event& e = events_[fed++];
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_KEYDOWN) break;
        }
        events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(fed));
    }

    void FindAccelerator(const SDL_Keysym& key) {
        if (key.scancode < SDL_SCANCODE_A || key.scancode > SDL_SCANCODE_Z) return;
        const char letter = char('A' + (key.scancode - SDL_SCANCODE_A));
        const bool alt = key.mod & KMOD_ALT, ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT;
        for (const Accelerator& a : accelerators_)
            if (a.key == letter && a.alt == alt && a.ctrl == ctrl && a.shift == shift) chosen_.push_back(a.command);
    }

    // One ImGui frame over the presented picture.
    void Overlay() {
        ImGui::SetCurrentContext(context_);
        if (!rendererReady_) {
            if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return;
            rendererReady_ = true;
        }
        shown_ = true;
        FeedEvents();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawMenuBar();
        if (modalFrame_) modalFrame_();
        ImGuiIO& io = ImGui::GetIO();
        captures_ = io.WantCaptureMouse || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (!modal_) {
            std::vector<uint32_t> chosen;
            chosen.swap(chosen_);
            for (uint32_t command : chosen)
                if (post_) post_(command);
        }
    }

    void DrawMenuBar() {
        if (!ImGui::BeginMainMenuBar()) return;
        for (const Menu& menu : menus_) {
            if (!ImGui::BeginMenu(DisplayLabel(menu.label).c_str(), !modal_)) continue;
            for (const MenuItem& item : menu.items) {
                std::string shortcut;
                for (const Accelerator& a : accelerators_)
                    if (a.command == item.command)
                        shortcut = std::string(a.ctrl ? "Ctrl+" : "") + (a.alt ? "Alt+" : "") + (a.shift ? "Shift+" : "") + a.key;
                if (ImGui::MenuItem(DisplayLabel(item.label).c_str(), shortcut.empty() ? nullptr : shortcut.c_str()))
                    chosen_.push_back(item.command);
            }
            ImGui::EndMenu();
        }
        ImGui::EndMainMenuBar();
    }

    // The modal loop: `frame` draws the dialog's content inside its popup each frame, told whether
    // Escape was pressed, and returns true once the dialog has closed.
    void RunModal(const std::string& title, const std::function<bool(bool escape)>& frame) {
        const std::string id = title + "##modal";
        bool done = false, opened = false;
        modal_ = true;
        modalFrame_ = [&] {
            if (!opened) {
                ImGui::OpenPopup(id.c_str());
                opened = true;
            }
            const ImVec2 centre(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f);
            ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
            if (!ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
            const bool escape = ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[ImGuiKey_Escape], false);
            done = frame(escape);
            if (done) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        };
        std::vector<SDL_Event> heldBack;
        int unshown = 0;
        while (!done && unshown < kMaxPassesUnshown) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                const bool closeWindow = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE;
                if (e.type == SDL_QUIT || closeWindow) heldBack.push_back(e);
            }
            shown_ = false;
            if (present_) present_();
            unshown = shown_ ? 0 : unshown + 1;
            SDL_Delay(10);
        }
        modalFrame_ = nullptr;
        modal_ = false;
        captures_ = false;
        chosen_.clear();
        for (SDL_Event& e : heldBack) SDL_PushEvent(&e);
    }

    gfx::Window& window_;
    SDL_Window* sdl_;
    std::function<void()> present_;
    ImGuiContext* context_ = nullptr;
    bool rendererReady_ = false;
    bool shown_ = false;
    bool captures_ = false;
    bool modal_ = false;
    std::function<void()> modalFrame_;
    std::vector<Menu> menus_;
    std::vector<Accelerator> accelerators_;
    std::function<void(uint32_t)> post_;
    std::vector<uint32_t> chosen_;  // commands chosen since the last overlay
    std::vector<SDL_Event> events_;  // for ImGui, not yet given to it
};

}  // namespace

std::unique_ptr<Shell> CreateShell(gfx::Window& window, std::function<void()> present) {
    if (!window.NativeHandle()) return std::make_unique<HeadlessShell>();
    return std::make_unique<ImGuiShell>(window, std::move(present));
}

}  // namespace ui
