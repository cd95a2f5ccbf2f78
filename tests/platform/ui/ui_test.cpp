/*
 * Checks the helpers behind menus and file dialogs, then a shell that runs without a screen. The
 * path tests work in a temporary folder made the working directory, since accepted paths are
 * expected relative to it. The shell test feeds menu choices, key presses and queued dialog
 * scripts through the same callbacks a user would reach, and reads back the posted commands and
 * the dialog's fields.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/temp_dir.h"

namespace {

TEST(UiLabels, DropMnemonicMarks) {
    EXPECT_EQ(ui::DisplayLabel("E&xit"), "Exit");
    EXPECT_EQ(ui::DisplayLabel("&File"), "File");
    EXPECT_EQ(ui::DisplayLabel("Save && Quit"), "Save & Quit");
    EXPECT_EQ(ui::DisplayLabel("Open..."), "Open...");
}

TEST(UiFileNames, PatternsAndDefaultExtension) {
    EXPECT_TRUE(ui::MatchesPattern("arena.map", "*.map"));
    // Letter case is ignored, and the pattern must cover the whole name: "arena.map.txt" fails
    // although it contains ".map". "*.*" also takes names without a dot.
    EXPECT_TRUE(ui::MatchesPattern("ARENA.MAP", "*.map"));
    EXPECT_FALSE(ui::MatchesPattern("arena.map.txt", "*.map"));
    EXPECT_TRUE(ui::MatchesPattern("README", "*.*"));
    EXPECT_EQ(ui::WithDefaultExtension("Maps/arena", ".map"), "Maps/arena.map");
    EXPECT_EQ(ui::WithDefaultExtension("Maps/arena.txt", ".map"), "Maps/arena.txt");
    // The dot in the folder "my.maps" is not an extension, so one is still added; an extension
    // already typed, as in "arena.txt", is kept.
    EXPECT_EQ(ui::WithDefaultExtension("my.maps/arena", ".map"), "my.maps/arena.map");
}

// The order of the members matters: cwd is built from dir's path, and being declared later it is
// destroyed first.
class ChosenPath : public ::testing::Test {
protected:
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    ui::FileDialog open{ui::FileDialog::Kind::Open, "Open Map", {{"Tarvok map file", "*.map"}}, "Maps", ".map", true};
    ui::FileDialog save{ui::FileDialog::Kind::Save, "Save Map As...", {{"Tarvok map file", "*.map"}}, "Maps", ".map",
                        false};
};

TEST_F(ChosenPath, IsRelativeToTheWorkingDirectoryWithItsExtension) {
    dir.Write("Maps/arena.map", "x");
    EXPECT_EQ(ui::AcceptChosenPath(open, dir / "Maps", "arena", nullptr), "Maps/arena.map");
    EXPECT_EQ(ui::AcceptChosenPath(save, "", "Maps/new", nullptr), "Maps/new.map");
    // A path outside the working directory stays absolute.
    const std::string outside = dir.Path() + "/../elsewhere.map";
    EXPECT_EQ(ui::AcceptChosenPath(save, "", outside, nullptr)->front(), '/');
}

TEST_F(ChosenPath, RefusesWhatTheMapCannotKeep) {
    dir.Write("Maps/arena.map", "x");
    struct Case {
        // A reference to the fixture's dialog, which outlives this table.
        const ui::FileDialog& dialog;
        std::string typed;
    } cases[] = {
        {open, ""},
        {open, "Maps/missing.map"},         // an Open needs an existing file
        {save, std::string(300, 'a')},      // longer than the map's path field
        {save, "Maps"},                     // a folder
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ui::AcceptChosenPath(c.dialog, "", c.typed, &why)) << c.typed;
        EXPECT_FALSE(why.empty()) << c.typed;
    }
    EXPECT_TRUE(ui::AcceptChosenPath(open, "", "Maps/arena.map", nullptr));
}

TEST(HeadlessShell, PostsMenuItemsAndAcceleratorsAndScriptsDialogs) {
    ui::HeadlessShell shell;
    std::vector<uint32_t> posted;
    shell.SetMenu({{"&File", {{"E&xit", 40006}}}}, {{'X', true, false, false, 40006}},
                  [&](uint32_t c) { posted.push_back(c); });
    // Menus and items are found by their labels without the mnemonic marks: "&File" answers to
    // "File".
    EXPECT_TRUE(shell.ChooseMenuItem("File", "Exit"));
    EXPECT_FALSE(shell.ChooseMenuItem("File", "New"));
    EXPECT_TRUE(shell.PressKey('X', true, false, false));
    EXPECT_FALSE(shell.PressKey('X', false, false, false));
    EXPECT_EQ(posted, (std::vector<uint32_t>{40006, 40006}));

    struct Named final : ui::Dialog {
        std::string Title() const override { return "Name"; }
        void Draw(ui::Controls& c) override {
            c.EditText("Name", name, 4);
            if (c.Button("OK")) c.Close(1038);
        }
        std::string name = "old";
    } dialog;
    // Two steps, one for each pass over the dialog: the first types into the field and presses
    // nothing, so the dialog stays open; the second presses OK, which closes it with 1038. The
    // 1040 given to RunDialog is the result when it is cancelled.
    shell.QueueDialog({{{{"Name", "longer"}}, {}, {}, ""}, {{}, {}, {}, "OK"}});
    EXPECT_EQ(shell.RunDialog(dialog, 1040), 1038);
    EXPECT_EQ(dialog.name, "long");  // the field keeps at most its size
    EXPECT_EQ(shell.LastDialogControls(), (std::vector<std::string>{"Name", "OK"}));
    // Without a script the dialog is cancelled and keeps its values.
    dialog.name = "kept";
    EXPECT_EQ(shell.RunDialog(dialog, 1040), 1040);
    EXPECT_EQ(dialog.name, "kept");
}

}  // namespace
