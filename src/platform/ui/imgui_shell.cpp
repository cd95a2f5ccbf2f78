// The real back end: Dear ImGui over the program's picture, in the same SDL window and GL context.
//
// ImGui is drawn by the window's present overlay, after the picture and before it shows. Events
// are taken for ImGui by an SDL event watch, so whoever pumps SDL's queue feeds it. A modal call runs
// a loop of its own that pumps the queue and presents the last picture again with the dialog over
// it; the window's close and the program's quit requests are held back until the dialog is gone.
//
// Text is drawn in the program's own face ("Arial", as fontconfig finds it) rasterised by FreeType.
// The menu bar keeps one size; the dialogs' font and spacing follow the window's scale (its
// visible size against 800 x 600), and each dialog is fitted into the part of the window that
// shows on the screen, with its closing buttons always at its bottom.
#include <SDL.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/font/face.h"
#include "platform/gfx/driver.h"
#include "platform/os/files.h"
#include "platform/ui/ui.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// The font's pixel height at scale 1 (the menu bar's always), and the window size of scale 1.
constexpr float kFontSize = 15;
constexpr float kBaseWidth = 800, kBaseHeight = 600;
// Space kept between a dialog and the edges of the visible area, in pixels.
constexpr float kMargin = 8;
// The width of a closing button, in ems.
constexpr float kFooterButtonEms = 6;
// Frames a dialog has before the keys typed since it was asked for reach it.
constexpr int kModalSettleFrames = 2;
// Passes of a modal loop in which the picture was not shown again before the loop gives up: the
// device is gone and nothing can draw the dialog.
constexpr int kMaxPassesUnshown = 3;

ImVec4 Rgb(int r, int g, int b, float a = 1) { return ImVec4(float(r) / 255, float(g) / 255, float(b) / 255, a); }

// A light theme in which every field has a visible frame and the field being typed into, or
// reached by the keyboard, is ringed.
void ApplyTheme(ImGuiStyle& style) {
    ImGui::StyleColorsLight(&style);
    style.WindowRounding = 0;
    style.FrameRounding = 2;
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 1;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(5, 3);
    style.ItemSpacing = ImVec2(8, 6);
    style.WindowPadding = ImVec2(10, 10);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = Rgb(20, 20, 20);
    c[ImGuiCol_TextDisabled] = Rgb(120, 120, 120);
    c[ImGuiCol_WindowBg] = Rgb(240, 240, 240);
    c[ImGuiCol_ChildBg] = Rgb(240, 240, 240, 0);
    c[ImGuiCol_PopupBg] = Rgb(255, 255, 255);
    c[ImGuiCol_Border] = Rgb(122, 122, 122);
    c[ImGuiCol_BorderShadow] = Rgb(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = Rgb(255, 255, 255);
    c[ImGuiCol_FrameBgHovered] = Rgb(235, 244, 252);
    c[ImGuiCol_FrameBgActive] = Rgb(220, 236, 252);
    c[ImGuiCol_TitleBg] = Rgb(204, 222, 240);
    c[ImGuiCol_TitleBgActive] = Rgb(204, 222, 240);
    c[ImGuiCol_Button] = Rgb(225, 225, 225);
    c[ImGuiCol_ButtonHovered] = Rgb(229, 241, 251);
    c[ImGuiCol_ButtonActive] = Rgb(204, 228, 247);
    c[ImGuiCol_Header] = Rgb(204, 228, 247);
    c[ImGuiCol_HeaderHovered] = Rgb(229, 241, 251);
    c[ImGuiCol_HeaderActive] = Rgb(0, 120, 215, 0.45f);
    c[ImGuiCol_CheckMark] = Rgb(0, 84, 153);
    c[ImGuiCol_NavHighlight] = Rgb(0, 120, 215);
    c[ImGuiCol_TableHeaderBg] = Rgb(225, 225, 225);
    c[ImGuiCol_TableBorderStrong] = Rgb(160, 160, 160);
    c[ImGuiCol_TableBorderLight] = Rgb(200, 200, 200);
    c[ImGuiCol_ModalWindowDimBg] = Rgb(0, 0, 0, 0.3f);
}

// A ring around the item just drawn while it has the keyboard.
void RingWhenFocused() {
    if (!ImGui::IsItemActive() && !ImGui::IsItemFocused()) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 1, a.y - 1), ImVec2(b.x + 1, b.y + 1),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight), 2, 0, 2);
}

// The controls of a dialog drawn with ImGui: `em` pixels an em, `enter` when Enter confirmed the
// dialog in this frame, `focusFirst` to give the first edit field the keyboard.
class ImGuiControls final : public Controls {
public:
    ImGuiControls(float em, bool enter, bool focusFirst) : em_(em), enter_(enter), focusFirst_(focusFirst) {}

    void Text(const std::string& text) override {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text.c_str());
        sameLine_ = false;
    }

    bool EditText(const std::string& label, std::string& text, size_t maxBytes, bool multiline) override {
        Label(label);
        std::vector<char> buffer(maxBytes + 1, '\0');
        std::copy_n(text.begin(), std::min(text.size(), maxBytes), buffer.begin());
        const std::string id = "##" + label;
        TakeFocus();
        bool changed = false;
        if (multiline) {
            const float width = nextWidth_ > 0 ? nextWidth_ : -FLT_MIN;
            const float height = nextHeight_ > 0 ? nextHeight_ : 4 * em_;
            // Reached by the keyboard (Tab, or the dialog opening) its text is selected, as a
            // single-line field's is, so that typing replaces it; a click puts the caret.
            bool selectAll = ImGui::GetActiveID() != ImGui::GetID(id.c_str()) && !ImGui::IsMouseDown(0);
            changed = ImGui::InputTextMultiline(
                id.c_str(), buffer.data(), buffer.size(), ImVec2(width, height),
                ImGuiInputTextFlags_CtrlEnterForNewLine | ImGuiInputTextFlags_CallbackAlways,
                [](ImGuiInputTextCallbackData* data) {
                    bool* select = static_cast<bool*>(data->UserData);
                    if (*select) data->SelectAll();
                    *select = false;
                    return 0;
                },
                &selectAll);
        } else {
            Width();
            changed = ImGui::InputText(id.c_str(), buffer.data(), buffer.size(), ImGuiInputTextFlags_AutoSelectAll);
        }
        RingWhenFocused();
        Reset();
        if (changed) text = buffer.data();
        return changed;
    }

    bool Combo(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        Label(label);
        Width();
        const char* preview = selected >= 0 && selected < int(items.size()) ? items[size_t(selected)].c_str() : "";
        const bool changed = Popup("##" + label, preview, 0, items, selected);
        Reset();
        return changed;
    }

    bool EditCombo(const std::string& label, std::string& text, size_t maxBytes, const std::vector<std::string>& items,
                   int& selected) override {
        Label(label);
        const float arrow = ImGui::GetFrameHeight();
        const float width = nextWidth_ > 0 ? nextWidth_ : ImGui::GetContentRegionAvail().x;
        ImGui::SetNextItemWidth(std::max(width - arrow, arrow));
        std::vector<char> buffer(maxBytes + 1, '\0');
        std::copy_n(text.begin(), std::min(text.size(), maxBytes), buffer.begin());
        TakeFocus();
        const bool typed =
            ImGui::InputText(("##" + label).c_str(), buffer.data(), buffer.size(), ImGuiInputTextFlags_AutoSelectAll);
        RingWhenFocused();
        if (typed) text = buffer.data();
        ImGui::SameLine(0, 0);
        const bool picked = Popup("##" + label + " list", nullptr, ImGuiComboFlags_NoPreview | ImGuiComboFlags_PopupAlignLeft,
                                  items, selected);
        Reset();
        return typed || picked;
    }

    bool List(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        Label(label);
        const float width = nextWidth_ > 0 ? nextWidth_ : -FLT_MIN;
        const float height = nextHeight_ > 0 ? nextHeight_ : 6 * em_;
        bool changed = false;
        if (ImGui::BeginListBox(("##" + label).c_str(), ImVec2(width, height))) {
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
        Reset();
        return changed;
    }

    bool CheckBox(const std::string& label, bool& checked) override {
        BeginDisabled();
        const bool changed = ImGui::Checkbox(label.c_str(), &checked);
        RingWhenFocused();
        Reset();
        return changed;
    }
    bool Button(const std::string& label) override {
        BeginDisabled();
        const bool pressed = footer_ ? ImGui::Button(label.c_str(), ImVec2(kFooterButtonEms * em_, 0))
                                     : ImGui::Button(label.c_str());
        Reset();
        return pressed;
    }
    bool DefaultButton(const std::string& label) override { return Button(label) || enter_; }
    void SameLine() override {
        ImGui::SameLine();
        sameLine_ = true;
    }
    void Close(int id) override { closed = id; }

    void LabelColumn(float ems) override { labelWidth_ = ems * em_; }
    void NextWidth(float ems) override { nextWidth_ = ems * em_; }
    void NextHeight(float ems) override { nextHeight_ = ems * em_; }
    void HideNextLabel() override { hideNext_ = true; }
    void DisableNext() override { disableNext_ = true; }

    void BeginColumns(const std::string& id, int count, const std::vector<std::string>& headers,
                      const std::vector<float>& weights) override {
        const ImGuiTableFlags flags = headers.empty() ? ImGuiTableFlags_SizingStretchProp
                                                      : ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_Borders |
                                                            ImGuiTableFlags_RowBg;
        const bool open = ImGui::BeginTable(("##" + id).c_str(), count, flags);
        tables_.push_back({open, open && !headers.empty()});
        headed_ = tables_.back().headed;
        if (!open) return;
        for (int i = 0; i < count; ++i)
            ImGui::TableSetupColumn(size_t(i) < headers.size() ? headers[size_t(i)].c_str() : "",
                                    ImGuiTableColumnFlags_WidthStretch,
                                    size_t(i) < weights.size() ? weights[size_t(i)] : 1.0f);
        if (headed_) ImGui::TableHeadersRow();
    }
    void NextCell() override {
        if (!tables_.empty() && tables_.back().open) ImGui::TableNextColumn();
    }
    void EndColumns() override {
        if (tables_.empty()) return;
        if (tables_.back().open) ImGui::EndTable();
        tables_.pop_back();
        headed_ = !tables_.empty() && tables_.back().headed;
    }
    void BeginGroup() override { ImGui::BeginGroup(); }
    void EndGroup() override { ImGui::EndGroup(); }

    // The scrolling part of the dialog, above its footer.
    void BeginBody() {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float footer = ImGui::GetFrameHeight() + 2 * style.ItemSpacing.y + 1;
        ImGui::BeginChild("##body", ImVec2(0, -footer), false);
        inBody_ = true;
    }
    void Footer(int buttons) override {
        if (inBody_) ImGui::EndChild();
        inBody_ = false;
        ImGui::Separator();
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        const float width = float(buttons) * kFooterButtonEms * em_ + float(std::max(buttons - 1, 0)) * spacing;
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
        footer_ = true;
    }
    void Finish() {
        while (!tables_.empty()) EndColumns();
        if (inBody_) ImGui::EndChild();
        inBody_ = false;
    }

    std::optional<int> closed;

private:
    void Label(const std::string& label) {
        BeginDisabled();
        const float x0 = ImGui::GetCursorPosX();
        if (hideNext_ || headed_) {
            hideNext_ = false;
            if (labelWidth_ > 0 && !headed_ && !sameLine_) ImGui::SetCursorPosX(x0 + labelWidth_);
            return;
        }
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label.c_str());
        ImGui::SameLine();
        if (labelWidth_ > 0) ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), x0 + labelWidth_));
    }
    void Width() { ImGui::SetNextItemWidth(nextWidth_ > 0 ? nextWidth_ : -FLT_MIN); }
    void TakeFocus() {
        if (!focusFirst_) return;
        ImGui::SetKeyboardFocusHere();
        focusFirst_ = false;
    }
    void BeginDisabled() {
        if (disableNext_ && !disabled_) ImGui::BeginDisabled();
        disabled_ = disabled_ || disableNext_;
        disableNext_ = false;
    }
    void Reset() {
        nextWidth_ = nextHeight_ = 0;
        hideNext_ = sameLine_ = false;
        if (disabled_) ImGui::EndDisabled();
        disabled_ = false;
    }
    bool Popup(const std::string& id, const char* preview, ImGuiComboFlags flags, const std::vector<std::string>& items,
               int& selected) {
        bool changed = false;
        if (ImGui::BeginCombo(id.c_str(), preview, flags)) {
            for (int i = 0; i < int(items.size()); ++i) {
                ImGui::PushID(i);
                if (ImGui::Selectable(items[size_t(i)].c_str(), i == selected) && i != selected) {
                    selected = i;
                    changed = true;
                }
                if (i == selected && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        RingWhenFocused();
        return changed;
    }

    float em_;
    bool enter_;
    bool focusFirst_;
    float labelWidth_ = 0, nextWidth_ = 0, nextHeight_ = 0;
    bool hideNext_ = false;
    bool disableNext_ = false, disabled_ = false;
    bool sameLine_ = false;
    struct Table {
        bool open, headed;
    };
    std::vector<Table> tables_;  // the columns begun and not yet ended, innermost last
    bool headed_ = false;        // the innermost has headers
    bool inBody_ = false, footer_ = false;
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

    static Dialog::Extent Size() { return {36, 26}; }

    // One frame of the dialog's window; true once it has closed (Chosen() tells how).
    bool Draw(ImGuiControls& c, bool escape, bool enter, bool first) {
        bool done = escape;
        const float em = ImGui::GetFontSize();
        c.Text("Look in: " + folder_.string());
        const float listHeight = std::max(ImGui::GetContentRegionAvail().y - 3 * ImGui::GetFrameHeightWithSpacing(), 3 * em);
        if (ImGui::BeginListBox("##files", ImVec2(-FLT_MIN, listHeight))) {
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
        c.LabelColumn(7);
        char buffer[kMaxPath + 1] = {};
        name_.copy(buffer, kMaxPath);
        c.Text("File name");
        ImGui::SameLine();
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetStyle().WindowPadding.x + 7 * em));
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (first) ImGui::SetKeyboardFocusHere();
        ImGui::InputText("##File name", buffer, sizeof(buffer), ImGuiInputTextFlags_AutoSelectAll);
        RingWhenFocused();
        name_ = buffer;
        std::vector<std::string> filterNames;
        for (const FileFilter& f : dialog_.filters) filterNames.push_back(f.name + " (" + f.pattern + ")");
        int filter = filter_;
        if (c.Combo("Files of type", filterNames, filter)) {
            filter_ = filter;
            List();
        }
        if (!why_.empty()) ImGui::TextColored(ImVec4(0.75f, 0.05f, 0.05f, 1), "%s", why_.c_str());
        c.Footer(2);
        if (c.Button(dialog_.kind == FileDialog::Kind::Open ? "Open" : "Save") || (enter && !done))
            done = Accept() || done;
        c.SameLine();
        if (c.Button("Cancel")) done = true;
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
        // Arrows, Space and Escape work the menus and the dialogs' controls too.
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        ApplyTheme(ImGui::GetStyle());
        baseStyle_ = ImGui::GetStyle();
        FindFontFile();
        BuildFonts(1);
        ImGui_ImplSDL2_InitForOpenGL(sdl_, SDL_GL_GetCurrentContext());
        window_.SetMenuBarHeight(uint32_t(std::lround(kFontSize + 2 * baseStyle_.FramePadding.y)));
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
        RunModal(dialog.title, FileChooser::Size(), [&](ImGuiControls& c, bool escape, bool enter, bool first) {
            return chooser.Draw(c, escape, enter, first);
        });
        if (chooser.Chosen()) os::SetCurrentDirectory(cwd);
        return chooser.Chosen();
    }

    int RunDialog(Dialog& dialog, int cancelId) override {
        int result = cancelId;
        RunModal(dialog.Title(), dialog.Size(), [&](ImGuiControls& c, bool escape, bool, bool) {
            c.BeginBody();
            dialog.Draw(c);
            c.Finish();
            if (c.closed) result = *c.closed;
            return c.closed.has_value() || escape;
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
    // that a frame sees the key down before its release is taken in; and a key that follows
    // typed text waits for the next frame, so that the text lands where it was typed before the
    // key (Tab, Enter) moves on.
    void FeedEvents() {
        size_t fed = 0;
        bool typed = false;
        while (fed < events_.size()) {
            const SDL_Event& e = events_[fed];
            if (e.type == SDL_KEYDOWN && typed) break;
            ++fed;
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_KEYDOWN) break;
            typed = typed || e.type == SDL_TEXTINPUT;
        }
        events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(fed));
    }

    // An accelerator posts its command; else Alt and a letter open the menu it marks ("&File":
    // F), or the first whose label starts with it, as the system's menu bar does.
    void FindAccelerator(const SDL_Keysym& key) {
        if (key.scancode < SDL_SCANCODE_A || key.scancode > SDL_SCANCODE_Z) return;
        const char letter = char('A' + (key.scancode - SDL_SCANCODE_A));
        const bool alt = key.mod & KMOD_ALT, ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT;
        bool taken = false;
        for (const Accelerator& a : accelerators_)
            if (a.key == letter && a.alt == alt && a.ctrl == ctrl && a.shift == shift) {
                chosen_.push_back(a.command);
                taken = true;
            }
        if (taken || !alt || ctrl) return;
        auto upper = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
        int first = -1;
        for (size_t i = 0; i < menus_.size(); ++i) {
            const std::string& label = menus_[i].label;
            const size_t amp = label.find('&');
            if (amp != std::string::npos && amp + 1 < label.size() && upper(label[amp + 1]) == letter) {
                openMenu_ = int(i);
                return;
            }
            const std::string shown = DisplayLabel(label);
            if (first < 0 && !shown.empty() && upper(shown[0]) == letter) first = int(i);
        }
        if (first >= 0) openMenu_ = first;
    }

    // The program's face as the game finds it; empty when fontconfig has none.
    void FindFontFile() {
        std::string why;
        std::unique_ptr<font::Face> face = font::Face::Open({"Arial", uint32_t(kFontSize), false, false}, &why);
        if (face) fontFile_ = face->File();
    }

    // The menu bar's font at its one size, then the dialogs' at the scale.
    void BuildFonts(float scale) {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        atlas.Clear();
        atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
        atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
        auto add = [&](float size) -> ImFont* {
            ImFontConfig config;
            config.OversampleH = config.OversampleV = 1;
            if (!fontFile_.empty()) {
                if (ImFont* font = atlas.AddFontFromFileTTF(fontFile_.c_str(), size, &config)) return font;
            }
            config.SizePixels = size;
            return atlas.AddFontDefault(&config);
        };
        menuFont_ = add(kFontSize);
        dialogFont_ = add(std::round(kFontSize * scale));
        if (!atlas.Build()) {
            // FreeType could not read the face: ImGui's own, which always builds.
            atlas.Clear();
            fontFile_.clear();
            menuFont_ = add(kFontSize);
            dialogFont_ = add(std::round(kFontSize * scale));
            atlas.FontBuilderIO = nullptr;
            atlas.Build();
        }
        fontScale_ = scale;
    }

    // The part of the window below the menu bar that shows on its screen, in window pixels.
    ImRect VisibleArea() const {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        ImRect area(0, float(window_.MenuBarHeight()), size.x, size.y);
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl_, &x, &y);
        SDL_Rect screen;
        const int display = SDL_GetWindowDisplayIndex(sdl_);
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &screen) == 0 && screen.w > 0 && screen.h > 0) {
            const ImRect shown(float(screen.x - x), float(screen.y - y), float(screen.x + screen.w - x),
                               float(screen.y + screen.h - y));
            ImRect clipped = area;
            clipped.ClipWithFull(shown);
            if (clipped.GetWidth() > 100 && clipped.GetHeight() > 100) area = clipped;
        }
        return area;
    }

    // The dialogs' scale: the visible area against 800 x 600, in quarters, never below 1.
    float ScaleFor(const ImRect& area) const {
        const float s = std::min(area.GetWidth() / kBaseWidth, (area.GetHeight() + float(window_.MenuBarHeight())) / kBaseHeight);
        return std::max(1.0f, std::floor(s * 4) / 4);
    }

    // One ImGui frame over the presented picture.
    void Overlay() {
        ImGui::SetCurrentContext(context_);
        if (!rendererReady_) {
            if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return;
            rendererReady_ = true;
        }
        shown_ = true;
        if (modal_) {
            const float scale = ScaleFor(VisibleArea());
            if (scale != fontScale_) {
                BuildFonts(scale);
                ImGui_ImplOpenGL3_DestroyFontsTexture();
                ImGui_ImplOpenGL3_CreateFontsTexture();
            }
        }
        // A dialog's first frames place it and give its first field the keyboard: what was typed
        // meanwhile waits for them, and then lands in that field.
        if (modalFrames_ >= kModalSettleFrames) FeedEvents();
        if (modal_) ++modalFrames_;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        {
            // In an open menu Enter chooses the item, as Space does.
            ImGuiIO& io = ImGui::GetIO();
            const bool menuOpen = !modal_ && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
            if (menuOpen && (io.KeysDown[io.KeyMap[ImGuiKey_Enter]] || io.KeysDown[io.KeyMap[ImGuiKey_KeyPadEnter]]))
                io.NavInputs[ImGuiNavInput_Activate] = 1;
        }
        ImGui::NewFrame();
        ImGui::PushFont(menuFont_);
        DrawMenuBar();
        ImGui::PopFont();
        if (modalFrame_) modalFrame_();
        ImGuiIO& io = ImGui::GetIO();
        const ImGuiContext& g = *context_;
        // The keyboard on the menu bar (after Alt) is the menu's too.
        const bool menuKeyboard = g.NavWindow && g.NavLayer == ImGuiNavLayer_Menu;
        captures_ = io.WantCaptureMouse || menuKeyboard ||
                    ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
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
        for (size_t i = 0; i < menus_.size(); ++i) {
            const Menu& menu = menus_[i];
            const std::string label = DisplayLabel(menu.label);
            const bool byKey = openMenu_ == int(i) && !modal_;
            if (byKey) ImGui::OpenPopup(label.c_str());
            if (!ImGui::BeginMenu(label.c_str(), !modal_)) continue;
            bool first = byKey;
            for (const MenuItem& item : menu.items) {
                std::string shortcut;
                for (const Accelerator& a : accelerators_)
                    if (a.command == item.command)
                        shortcut = std::string(a.ctrl ? "Ctrl+" : "") + (a.alt ? "Alt+" : "") + (a.shift ? "Shift+" : "") + a.key;
                if (ImGui::MenuItem(DisplayLabel(item.label).c_str(), shortcut.empty() ? nullptr : shortcut.c_str()))
                    chosen_.push_back(item.command);
                if (first) {
                    // Opened from the keyboard: its first item is marked, and Enter chooses it.
                    ImGui::SetItemDefaultFocus();
                    context_->NavDisableHighlight = false;
                    context_->NavDisableMouseHover = true;
                    first = false;
                }
            }
            ImGui::EndMenu();
        }
        openMenu_ = -1;
        ImGui::EndMainMenuBar();
    }

    // The modal loop: `frame` draws the dialog's content inside its window each frame, told whether
    // Escape or Enter closed or confirmed it and whether this is its first frame, and returns true
    // once the dialog has closed.
    using ModalFrame = std::function<bool(ImGuiControls& c, bool escape, bool enter, bool first)>;
    void RunModal(const std::string& title, Dialog::Extent extent, const ModalFrame& frame) {
        const std::string id = title + "##modal";
        bool done = false, opened = false, first = true;
        // Escape and Enter act on the dialog only when no list of it was open in the frame before
        // (they close the list, or pick in it).
        bool listOpen = false;
        modal_ = true;
        modalFrames_ = 0;
        modalFrame_ = [&] {
            if (!opened) {
                ImGui::OpenPopup(id.c_str());
                opened = true;
            }
            const ImRect area = VisibleArea();
            const float scale = fontScale_;
            ImGui::PushFont(dialogFont_);
            const float em = ImGui::GetFontSize();
            const ImGuiStyle& base = baseStyle_;
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(base.WindowPadding.x * scale, base.WindowPadding.y * scale));
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(base.FramePadding.x * scale, base.FramePadding.y * scale));
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(base.ItemSpacing.x * scale, base.ItemSpacing.y * scale));
            ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing,
                                ImVec2(base.ItemInnerSpacing.x * scale, base.ItemInnerSpacing.y * scale));
            ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(base.CellPadding.x * scale, base.CellPadding.y * scale));
            ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, base.ScrollbarSize * scale);
            const ImVec2 room(std::max(area.GetWidth() - 2 * kMargin, 100.0f), std::max(area.GetHeight() - 2 * kMargin, 100.0f));
            const ImVec2 size(std::min(extent.width * em, room.x), std::min(extent.height * em, room.y));
            ImGui::SetNextWindowSize(size, ImGuiCond_Always);
            ImGui::SetNextWindowPos(area.GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
            if (ImGui::BeginPopupModal(id.c_str(), nullptr,
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoScrollbar)) {
                const ImGuiIO& io = ImGui::GetIO();
                const bool escape = !listOpen && ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Escape], false);
                const bool enter = !listOpen && !io.KeyCtrl &&
                                   (ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_Enter], false) ||
                                    ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_KeyPadEnter], false));
                ImGuiControls controls(em, enter, first);
                done = frame(controls, escape, enter, first);
                first = false;
                listOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
                if (done) ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            ImGui::PopStyleVar(6);
            ImGui::PopFont();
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
        modalFrames_ = kModalSettleFrames;
        captures_ = false;
        chosen_.clear();
        for (SDL_Event& e : heldBack) SDL_PushEvent(&e);
    }

    gfx::Window& window_;
    SDL_Window* sdl_;
    std::function<void()> present_;
    ImGuiContext* context_ = nullptr;
    ImGuiStyle baseStyle_;
    std::string fontFile_;
    ImFont* menuFont_ = nullptr;
    ImFont* dialogFont_ = nullptr;
    float fontScale_ = 1;
    bool rendererReady_ = false;
    bool shown_ = false;
    bool captures_ = false;
    bool modal_ = false;
    int modalFrames_ = kModalSettleFrames;  // frames the open dialog has had
    std::function<void()> modalFrame_;
    std::vector<Menu> menus_;
    std::vector<Accelerator> accelerators_;
    std::function<void(uint32_t)> post_;
    std::vector<uint32_t> chosen_;  // commands chosen since the last overlay
    int openMenu_ = -1;             // a menu that Alt and its letter opens with the next overlay
    std::vector<SDL_Event> events_;  // for ImGui, not yet given to it
};

}  // namespace

std::unique_ptr<Shell> CreateShell(gfx::Window& window, std::function<void()> present) {
    if (!window.NativeHandle()) return std::make_unique<HeadlessShell>();
    return std::make_unique<ImGuiShell>(window, std::move(present));
}

}  // namespace ui
