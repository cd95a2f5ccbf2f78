// What both back ends share: labels, file names and the paths a file dialog gives back; and the
// headless back end.
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/ui/ui.h"

namespace ui {

namespace fs = std::filesystem;

// A final '&' has no character to mark and stays: "&File" gives "File", "A&" stays "A&".
std::string DisplayLabel(const std::string& label) {
    std::string shown;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) ++i;  // "&x" shows x, "&&" shows '&'
        shown += label[i];
    }
    return shown;
}

bool MatchesPattern(const std::string& fileName, const std::string& pattern) {
    // "*.*" is answered here without the matcher, so it also takes names that have no dot, such as
    // "README".
    return pattern == "*.*" || os::WildcardMatch(pattern, fileName);
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    const std::string name(os::FileNamePart(path));
    // A dot anywhere in the name counts as an extension, so "save." and ".save" stay as they are.
    // The extension is appended as given and must bring its own dot: "save" with ".dat" becomes
    // "save.dat".
    if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
    return path + extension;
}

std::string RelativeToWorkingDirectory(const std::string& path) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return path;
    // The weak form resolves links and ".." but allows a tail that does not exist yet, as when a
    // new file is to be saved.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return path;
    const fs::path relative = absolute.lexically_relative(cwd);
    // From /games/tv, the path /games/tv/maps/a.dat becomes maps/a.dat, while /games/other/a.dat
    // would start with ".." and is returned absolute.
    if (relative.empty() || *relative.begin() == "..") return absolute.string();
    return relative.generic_string();
}

std::optional<std::string> AcceptChosenPath(const FileDialog& dialog, const std::string& folder,
                                            const std::string& typed, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (typed.empty() || typed.find('\0') != std::string::npos) return refuse("No file name was given.");
    // With an empty folder a relative path is left alone and so counts from the working directory.
    auto inFolder = [&](fs::path p) { return p.is_relative() && !folder.empty() ? fs::path(folder) / p : p; };
    // Tested before the extension is added; otherwise typing the folder "maps" would be taken for
    // a file "maps.dat".
    if (os::DirectoryExists(inFolder(typed).string())) return refuse(typed + " is a folder.");
    const std::string path =
        RelativeToWorkingDirectory(inFolder(WithDefaultExtension(typed, dialog.defaultExtension)).string());
    // The limit applies to the shortened path, so a file deep below the working directory can pass
    // although its absolute path would be too long.
    if (path.size() > kMaxPath) return refuse("The path is too long: " + path);
    // Asked again because the added extension may have turned the name into that of an existing
    // folder.
    if (os::DirectoryExists(path)) return refuse(path + " is a folder.");
    if (dialog.fileMustExist && !os::FileExists(path)) return refuse("The file " + path + " does not exist.");
    return path;
}

// --- Headless back end.

namespace {

// The controls of a dialog under a test's script: one step is applied in one frame. A disabled
// control takes nothing of it.
class ScriptedControls final : public Controls {
public:
    // All three pointers are borrowed and may be null. Without a step no control reports a change;
    // without a list nothing is recorded in it.
    ScriptedControls(const HeadlessShell::DialogStep* step, std::vector<std::string>* labels,
                     std::vector<std::string>* disabled)
        : step_(step), labels_(labels), disabled_(disabled) {}

    void Text(const std::string&) override {}
    bool EditText(const std::string& label, std::string& text, size_t maxBytes, bool) override {
        const HeadlessShell::DialogStep* step = Take(label);
        if (!step) return false;
        auto it = step->texts.find(label);
        if (it == step->texts.end()) return false;
        // Cut to maxBytes bytes, the limit the dialog set for the field.
        text = it->second.substr(0, maxBytes);
        return true;
    }
    bool Combo(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        return Select(Take(label), label, items, selected);
    }
    bool EditCombo(const std::string& label, std::string& text, size_t maxBytes, const std::vector<std::string>& items,
                   int& selected) override {
        // Take is called once for the two halves of this control, so it is recorded once and one
        // DisableNext covers both. A step may pick an item and set the text; the text is written
        // last and wins.
        const HeadlessShell::DialogStep* step = Take(label);
        const bool picked = Select(step, label, items, selected);
        if (!step) return picked;
        auto it = step->texts.find(label);
        if (it == step->texts.end()) return picked;
        text = it->second.substr(0, maxBytes);
        return true;
    }
    bool List(const std::string& label, const std::vector<std::string>& items, int& selected) override {
        return Select(Take(label), label, items, selected);
    }
    bool CheckBox(const std::string& label, bool& checked) override {
        const HeadlessShell::DialogStep* step = Take(label);
        if (!step) return false;
        auto it = step->checks.find(label);
        if (it == step->checks.end()) return false;
        checked = it->second;
        return true;
    }
    bool Button(const std::string& label) override {
        const HeadlessShell::DialogStep* step = Take(label);
        return step && step->press == label;
    }
    bool DefaultButton(const std::string& label) override {
        const HeadlessShell::DialogStep* step = Take(label);
        // Enter confirms whatever button the step names, as it does for the default button of a
        // real dialog.
        return step && (step->press == label || step->enter);
    }
    void SameLine() override {}
    // Only noted here: Draw runs on to its end before RunDialog looks, and a later call in the
    // same frame replaces the id.
    void Close(int id) override { closed = id; }
    void DisableNext() override { disableNext_ = true; }

    std::optional<int> closed;

private:
    // Notes the control; the step it may take, null when it is disabled.
    const HeadlessShell::DialogStep* Take(const std::string& label) {
        if (labels_) labels_->push_back(label);
        const bool disabled = disableNext_;
        // Used up by this control, whether or not the step has anything for it, so the next one is
        // enabled again.
        disableNext_ = false;
        if (disabled && disabled_) disabled_->push_back(label);
        return disabled ? nullptr : step_;
    }
    static bool Select(const HeadlessShell::DialogStep* step, const std::string& label,
                       const std::vector<std::string>& items, int& selected) {
        if (!step) return false;
        auto it = step->selections.find(label);
        // With three items, -1 (nothing selected) to 2 are taken. Anything else in the script is
        // ignored and the selection stays as it was.
        if (it == step->selections.end() || it->second < -1 || it->second >= int(items.size())) return false;
        selected = it->second;
        return true;
    }

    const HeadlessShell::DialogStep* step_;
    std::vector<std::string>* labels_;
    std::vector<std::string>* disabled_;
    bool disableNext_ = false;
};

}  // namespace

void HeadlessShell::SetMenu(std::vector<Menu> menus, std::vector<Accelerator> accelerators,
                            std::function<void(uint32_t)> post) {
    menus_ = std::move(menus);
    accelerators_ = std::move(accelerators);
    post_ = std::move(post);
}

bool HeadlessShell::ChooseMenuItem(const std::string& menu, const std::string& item) {
    for (const Menu& m : menus_) {
        // Labels are compared as displayed, so a test asks for "File" where the menu says "&File".
        // If the item is not in this menu, later menus with the same label are searched too.
        if (DisplayLabel(m.label) != menu) continue;
        for (const MenuItem& i : m.items) {
            if (DisplayLabel(i.label) != item) continue;
            // Without a post function the item still counts as found, but no command goes out.
            if (post_) post_(i.command);
            return true;
        }
    }
    return false;
}

bool HeadlessShell::PressKey(char key, bool alt, bool ctrl, bool shift) {
    for (const Accelerator& a : accelerators_) {
        // The modifiers must match exactly: Ctrl+Shift+S does not trigger an accelerator for
        // Ctrl+S. Only the first match is posted.
        if (a.key != key || a.alt != alt || a.ctrl != ctrl || a.shift != shift) continue;
        if (post_) post_(a.command);
        return true;
    }
    return false;
}

std::optional<std::string> HeadlessShell::ChooseFile(const FileDialog& dialog, const std::string& lastPath) {
    fileDialogsShown_.push_back({dialog, lastPath});
    // Runs after the dialog is recorded and before the choices are read, so a choice queued by the
    // callback still counts for this dialog.
    if (whileModal) whileModal();
    if (fileChoices_.empty()) return std::nullopt;
    std::optional<std::string> choice = std::move(fileChoices_.front());
    fileChoices_.pop_front();
    // A queued empty choice stands for Cancel and is used up; a queue with nothing in it also
    // cancels.
    if (!choice) return std::nullopt;
    // No folder is given, so a relative choice counts from the working directory. The reason for a
    // refusal is dropped, and the caller sees the same result as for Cancel.
    return AcceptChosenPath(dialog, "", *choice, nullptr);
}

int HeadlessShell::RunDialog(Dialog& dialog, int cancelId) {
    dialogsShown_.push_back(dialog.Title());
    lastControls_.clear();
    lastDisabled_.clear();
    std::vector<DialogStep> steps;
    if (!dialogs_.empty()) {
        // The script leaves the queue before any frame is drawn, so a dialog opened from within
        // this one takes the next script.
        steps = std::move(dialogs_.front());
        dialogs_.pop_front();
    }
    // A first frame as the dialog opens, then one frame per step.
    for (size_t frame = 0; frame <= steps.size(); ++frame) {
        // Escape ends the dialog before it is drawn again, so anything else in that step has no
        // effect.
        if (frame > 0 && steps[frame - 1].escape) return cancelId;
        // Frame 0 has no step and records the controls; frame n applies step n - 1, so two steps
        // make three frames. Recording once keeps each control from being listed again in every
        // frame.
        ScriptedControls controls(frame == 0 ? nullptr : &steps[frame - 1], frame == 0 ? &lastControls_ : nullptr,
                                  frame == 0 ? &lastDisabled_ : nullptr);
        dialog.Draw(controls);
        // By now the first frame has filled the lists of controls, so the callback can rely on
        // them.
        if (frame == 0 && whileModal) whileModal();
        if (controls.closed) return *controls.closed;
    }
    // The script ran out with the dialog still open, which counts as cancelling; without a script
    // this happens after the first frame unless the dialog closes itself.
    return cancelId;
}

}  // namespace ui
