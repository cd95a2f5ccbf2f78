// The window's own user interface, for the level editor: a menu bar with items and keyboard
// accelerators, modal dialogs, and the dialogs that choose a file to open or to save. The real
// back end draws with Dear ImGui over the program's picture in the same window; the headless back
// end takes the choices that tests post.
//
// Everything modal here stops the program's frames: the call returns when the dialog closes, and
// while it is open the window shows the last picture with the dialog over it. Menu items and
// accelerators post their command to the program (as a window message), which handles it after
// the frame in which it was chosen.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Window;
}  // namespace gfx

namespace ui {

// A label may mark its mnemonic with '&' ("E&xit"); the '&' is not shown.
struct MenuItem {
    std::string label;
    uint32_t command = 0;
};

struct Menu {
    std::string label;
    std::vector<MenuItem> items;
};

// A key with modifiers that posts a command. Keys are letters 'A' to 'Z'.
struct Accelerator {
    char key = 0;
    bool alt = false, ctrl = false, shift = false;
    uint32_t command = 0;
    bool operator==(const Accelerator&) const = default;
};

struct FileFilter {
    std::string name;     // "Tarvok map file"
    std::string pattern;  // "*.map"; "*.*" for every file
};

struct FileDialog {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::vector<FileFilter> filters;  // the first is selected
    std::string initialDirectory;     // relative to the working directory
    std::string defaultExtension;     // ".map": added to a typed name that has none
    bool fileMustExist = false;       // only names of existing files are taken
};

// The longest path a file dialog gives back, in bytes: the map class keeps paths below 260.
inline constexpr size_t kMaxPath = 259;

// The label as shown: without the mnemonic marks ("E&xit" -> "Exit", "&&" -> "&").
std::string DisplayLabel(const std::string& label);
// Whether a bare file name matches a filter pattern ("*.map"), letters compared without case.
bool MatchesPattern(const std::string& fileName, const std::string& pattern);
// The name a file dialog takes for what was typed: the default extension added when the file
// name has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
// The path as the program keeps it: relative to the working directory when it lies inside it.
std::string RelativeToWorkingDirectory(const std::string& path);
// What a file dialog gives back for the name typed or picked in `folder` (empty: the working
// directory): the default extension added, relative to the working directory where it can be.
// Nothing, with the reason, for an empty name, a path over kMaxPath bytes, or a file that must
// exist and does not.
std::optional<std::string> AcceptChosenPath(const FileDialog& dialog, const std::string& folder,
                                            const std::string& typed, std::string* why);

// What a dialog draws itself with, each frame. The controls are laid out one under the other
// unless SameLine is called between two; each is named by its label, which is unique in a dialog.
// A field's label stands before it. Sizes are in ems, the height of the dialogs' font, so that a
// dialog keeps its proportions when the window's scale changes its font.
class Controls {
public:
    virtual ~Controls() = default;
    virtual void Text(const std::string& text) = 0;
    // A single-line or multi-line edit field of at most `maxBytes` bytes; true when it changed.
    // Enter in a multi-line field confirms the dialog, Ctrl+Enter starts a new line.
    virtual bool EditText(const std::string& label, std::string& text, size_t maxBytes, bool multiline = false) = 0;
    // A drop-down list; `selected` is -1 for none. True when the selection changed.
    virtual bool Combo(const std::string& label, const std::vector<std::string>& items, int& selected) = 0;
    // An edit field with a drop-down list beside it: picking an item selects it (`selected`),
    // typing changes `text` only. True when either changed.
    virtual bool EditCombo(const std::string& label, std::string& text, size_t maxBytes,
                           const std::vector<std::string>& items, int& selected) = 0;
    // A list box; `selected` is -1 for none. True when the selection changed.
    virtual bool List(const std::string& label, const std::vector<std::string>& items, int& selected) = 0;
    virtual bool CheckBox(const std::string& label, bool& checked) = 0;
    // True on the frame the button is pressed.
    virtual bool Button(const std::string& label) = 0;
    // The button that Enter presses too: true on the frame either happens.
    virtual bool DefaultButton(const std::string& label) = 0;
    virtual void SameLine() = 0;
    // Closes the dialog after this frame; RunDialog returns `id`.
    virtual void Close(int id) = 0;

    // --- Layout; the headless back end has none.
    // The labels of the fields that follow stand in a column `ems` wide, so that the fields line
    // up; 0: each label just before its field.
    virtual void LabelColumn(float ems) { (void)ems; }
    // The width of the next field (0: to the end of its column) and the height of the next list
    // or multi-line field, in ems.
    virtual void NextWidth(float ems) { (void)ems; }
    virtual void NextHeight(float ems) { (void)ems; }
    // The next field shows no label of its own: a text beside it or a column header names it.
    // Under a label column it still starts where the fields of the column do.
    virtual void HideNextLabel() {}
    // The next control is shown but cannot be changed.
    virtual void DisableNext() {}
    // Columns side by side, filled cell by cell (NextCell before each), left to right and then
    // row by row. With headers, a table whose column headers name the fields in its cells; the
    // weights share the width out (equal shares without them).
    virtual void BeginColumns(const std::string& id, int count, const std::vector<std::string>& headers = {},
                              const std::vector<float>& weights = {}) {
        (void)id, (void)count, (void)headers, (void)weights;
    }
    virtual void NextCell() {}
    virtual void EndColumns() {}
    // Controls placed one under the other, beside what came before them.
    virtual void BeginGroup() {}
    virtual void EndGroup() {}
    // What follows (the dialog's closing buttons, `buttons` of them) stays at the bottom of the
    // dialog, right-aligned, while the rest scrolls when it does not fit.
    virtual void Footer(int buttons) { (void)buttons; }
};

class Dialog {
public:
    struct Extent {
        float width = 30, height = 20;  // in ems
    };
    virtual ~Dialog() = default;
    virtual std::string Title() const = 0;
    // The size the dialog would like; it gets less where the window is smaller.
    virtual Extent Size() const { return {}; }
    virtual void Draw(Controls& controls) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;

    // The menu bar and the accelerators; chosen commands go to `post`.
    virtual void SetMenu(std::vector<Menu> menus, std::vector<Accelerator> accelerators,
                         std::function<void(uint32_t)> post) = 0;
    // True while the menu bar works the mouse or a menu is open: the program's own keyboard and
    // mouse reading must see nothing then, as under a menu of the system.
    virtual bool CapturesInput() const = 0;
    // The file dialog, modal. It starts in the folder of `lastPath` when that is set, else in the
    // dialog's initial directory. The chosen path (relative to the working directory when it lies
    // inside it, at most kMaxPath bytes), or nothing when cancelled. The working directory is the
    // same after it as before.
    virtual std::optional<std::string> ChooseFile(const FileDialog& dialog, const std::string& lastPath) = 0;
    // Shows the dialog modally until it closes itself; the window's close button and Escape close
    // it with `cancelId`, Enter presses its default button. Returns the id it closed with.
    virtual int RunDialog(Dialog& dialog, int cancelId) = 0;
    // The window's device is going: what the shell draws with goes too, and is made again with
    // the next picture.
    virtual void ReleaseDeviceObjects() {}
};

// The shell of a real window (gfx::Window::NativeHandle set) drawn with Dear ImGui, or the
// headless one for a window without pixels. `present` shows the program's last picture again,
// with the overlay: modal loops call it once a pass.
std::unique_ptr<Shell> CreateShell(gfx::Window& window, std::function<void()> present);

// The headless back end: the menu and accelerators are kept as given, and every modal call takes
// the next answer a test queued.
class HeadlessShell final : public Shell {
public:
    // What a test does to a dialog: one step a frame, through the controls' labels.
    struct DialogStep {
        std::map<std::string, std::string> texts;  // edit fields to type into
        std::map<std::string, int> selections;    // combos and lists to select in
        std::map<std::string, bool> checks;
        std::string press;                        // a button to press
        bool enter = false;                       // Enter pressed: the default button
        bool escape = false;                      // Escape pressed: the dialog is cancelled
    };

    void SetMenu(std::vector<Menu> menus, std::vector<Accelerator> accelerators,
                 std::function<void(uint32_t)> post) override;
    bool CapturesInput() const override { return capturing; }
    std::optional<std::string> ChooseFile(const FileDialog& dialog, const std::string& lastPath) override;
    int RunDialog(Dialog& dialog, int cancelId) override;

    // Chooses the item of the menu, by their labels as shown ("File", "Open..."); false when there
    // is none.
    bool ChooseMenuItem(const std::string& menu, const std::string& item);
    // Presses a key with modifiers; false when no accelerator takes it.
    bool PressKey(char key, bool alt, bool ctrl, bool shift);

    // The answer of the next file dialog: a path, or nothing for Cancel. Without one queued the
    // dialog is cancelled.
    void QueueFileChoice(std::optional<std::string> path) { fileChoices_.push_back(std::move(path)); }
    // The steps of the next dialog; when they end without the dialog closing, it is cancelled.
    void QueueDialog(std::vector<DialogStep> steps) { dialogs_.push_back(std::move(steps)); }

    const std::vector<Menu>& Menus() const { return menus_; }
    const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
    // The file dialogs shown, with the last path each was given.
    struct ShownFileDialog {
        FileDialog dialog;
        std::string lastPath;
    };
    const std::vector<ShownFileDialog>& FileDialogsShown() const { return fileDialogsShown_; }
    // The titles of the dialogs shown, and the labels of the controls of the last one's first frame.
    const std::vector<std::string>& DialogsShown() const { return dialogsShown_; }
    const std::vector<std::string>& LastDialogControls() const { return lastControls_; }
    // Those of them that were shown disabled.
    const std::vector<std::string>& LastDialogDisabled() const { return lastDisabled_; }

    // Set by a test to stand for an open menu.
    bool capturing = false;
    // Called inside every modal call, while it is open (a test looks at the program then).
    std::function<void()> whileModal;

private:
    std::vector<Menu> menus_;
    std::vector<Accelerator> accelerators_;
    std::function<void(uint32_t)> post_;
    std::deque<std::optional<std::string>> fileChoices_;
    std::deque<std::vector<DialogStep>> dialogs_;
    std::vector<ShownFileDialog> fileDialogsShown_;
    std::vector<std::string> dialogsShown_;
    std::vector<std::string> lastControls_;
    std::vector<std::string> lastDisabled_;
};

}  // namespace ui
