/*
 * Drives the editor application with a scripted shell and input device and checks its title, menu,
 * commands and mouse state. Choosing a menu item only posts a message on the platform's queue; a
 * test then polls it and passes it to HandleMessage, lets Run take it, or skips the menu with
 * PostAndHandle. Changes to the buttons and keys reach the controller `c` when a frame runs, so
 * the tests step a frame before they look at its click state.
 */
#include "editor/editor_fixture.h"
#include "platform/gfx/driver.h"

namespace {

using tvtest::EditorTest;

TEST_F(EditorTest, StartsUntitledWithTheEditorsMenuAndAccelerator) {
    EXPECT_EQ(app.WindowTitle(), "Untitled - Tarvok Virudi Map Maker 1.6");
    // Flattened to "menu/item" with the command number, so that one comparison covers the order,
    // the mnemonic marks and the numbers.
    std::vector<std::pair<std::string, uint32_t>> items;
    for (const ui::Menu& menu : shell->Menus())
        for (const ui::MenuItem& item : menu.items) items.emplace_back(menu.label + "/" + item.label, item.command);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, uint32_t>>{{"&File/New", 40021},
                                                                    {"&File/Open...", 40019},
                                                                    {"&File/Save As...", 40020},
                                                                    {"&File/E&xit", 40006},
                                                                    {"Map/Options", 40022},
                                                                    {"Map/Campaign Options", 40031},
                                                                    {"Map/Wall Options", 40005}}));
    // Alt+X carries 40006, the number of File/E&xit, so the key and the menu item end in the same
    // command.
    EXPECT_EQ(shell->Accelerators(), (std::vector<ui::Accelerator>{{'X', true, false, false, 40006}}));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->map, nullptr);
    // The empty map spans the view, symmetric about the origin.
    EXPECT_GT(c->map->MaxX(), 0);
    EXPECT_FLOAT_EQ(c->map->MinX(), -c->map->MaxX());
    EXPECT_FLOAT_EQ(c->map->MinZ(), -c->map->MaxZ());
    // The size is the X extent; with MinX equal to -MaxX it comes to twice MaxX.
    EXPECT_FLOAT_EQ(c->map->MapSize(), c->map->MaxX() - c->map->MinX());
}

TEST_F(EditorTest, ExitAndAltXCloseTheProgram) {
    ASSERT_TRUE(shell->ChooseMenuItem("File", "Exit"));
    events::Message posted;
    // Taking the menu's message off the queue here leaves the one from Alt+X to end Run below.
    ASSERT_TRUE(platform.queue->Poll(posted));
    EXPECT_EQ(posted.command, kCommandExit);
    ASSERT_TRUE(shell->PressKey('X', true, false, false));
    EXPECT_EQ(app.Run(), 0);
    // Run gives up the window and the controller before it returns, so editor state has to be
    // checked before it.
    EXPECT_EQ(app.Window(), nullptr);
    EXPECT_EQ(app.Controller(), nullptr);
}

TEST_F(EditorTest, TitlesFollowTheMapPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\Maps\\arena.map", "arena.map - Tarvok Map Maker 1.6"},
        {"Maps/arena.map", "arena.map - Tarvok Map Maker 1.6"},
        {"arena.map", "arena.map - Tarvok Map Maker 1.6"},
    };
    for (const auto& [path, title] : cases) {
        // Both slashes count as separators and the last one decides: "\Maps\arena.map" and a bare
        // "arena.map" give the same title.
        app.SetTitleFromPath(path);
        EXPECT_EQ(app.WindowTitle(), title) << path;
    }
    ASSERT_TRUE(shell->ChooseMenuItem("File", "New"));
    events::Message posted;
    ASSERT_TRUE(platform.queue->Poll(posted));
    app.HandleMessage(posted);
    EXPECT_EQ(app.WindowTitle(), "Untitled - Tarvok Virudi Map Maker 1.6");
}

TEST_F(EditorTest, OpenAsksForAMapFileAndCancelKeepsMapAndTitle) {
    app.SetTitleFromPath("Maps/first.map");
    const GameMap* before = c->map.get();
    // An empty choice stands for the user pressing Cancel in the file dialog.
    shell->QueueFileChoice(std::nullopt);
    PostAndHandle(kCommandOpen);
    ASSERT_EQ(shell->FileDialogsShown().size(), 1u);
    const ui::FileDialog& d = shell->FileDialogsShown()[0].dialog;
    EXPECT_EQ(d.title, "Open Map");
    EXPECT_EQ(d.initialDirectory, "Maps");
    EXPECT_EQ(d.defaultExtension, ".map");
    EXPECT_TRUE(d.fileMustExist);
    ASSERT_EQ(d.filters.size(), 2u);
    EXPECT_EQ(d.filters[0].name, "Tarvok map file");
    EXPECT_EQ(d.filters[0].pattern, "*.map");
    EXPECT_EQ(d.filters[1].pattern, "*.*");
    // The same pointer shows that the map was not even replaced by an equal one.
    EXPECT_EQ(c->map.get(), before);
    EXPECT_EQ(app.WindowTitle(), "first.map - Tarvok Map Maker 1.6");
    // Save As offers new names; both dialogs start from the path either chose last.
    app.lastPath = "Maps/first.map";
    // The choice has no extension, so the default one is added: "Maps/second" comes back, and is
    // remembered, as "Maps/second.map".
    shell->QueueFileChoice("Maps/second");
    EXPECT_EQ(app.ChooseMapPath(true), "Maps/second.map");
    EXPECT_FALSE(shell->FileDialogsShown().back().dialog.fileMustExist);
    EXPECT_EQ(shell->FileDialogsShown().back().dialog.title, "Save Map As...");
    // The shell recorded the path the dialog started from, which is still the first one;
    // app.lastPath moves on after the choice.
    EXPECT_EQ(shell->FileDialogsShown().back().lastPath, "Maps/first.map");
    EXPECT_EQ(app.lastPath, "Maps/second.map");
}

TEST_F(EditorTest, ACommandLeavesNoClickForTheMap) {
    // The button went down on the menu and comes up over the map after the command.
    input->SetCursor(400, 300);
    input->SetMouseButton(0, true);
    input->SetKey(0x2D, true);
    Frame();
    // Without an armed click to begin with, the checks in the loop would pass for nothing.
    ASSERT_TRUE(c->leftArmed);
    for (uint32_t command : {kCommandNew, kCommandOpen, kCommandMapOptions, kCommandCampaignOptions, kCommandWallOptions}) {
        PostAndHandle(command);
        EXPECT_FALSE(c->leftArmed || c->leftDown || c->leftClick) << command;
    }
    // Letting go now would normally make a click and a key release; the commands have dropped both
    // presses, so neither is reported.
    input->SetMouseButton(0, false);
    input->SetKey(0x2D, false);
    Frame();
    EXPECT_FALSE(c->leftClick);
    EXPECT_FALSE(c->keyReleased[0x2D]);
}

TEST_F(EditorTest, MapCommandsWaitForTheSave) {
    c->saveState = SaveState::Compiling;
    const GameMap* before = c->map.get();
    PostAndHandle(kCommandNew);
    PostAndHandle(kCommandOpen);
    EXPECT_EQ(c->map.get(), before);
    EXPECT_TRUE(shell->FileDialogsShown().empty());
    // The same command now gets through, so it was the save state that held it back.
    c->saveState = SaveState::Idle;
    PostAndHandle(kCommandNew);
    EXPECT_NE(c->map.get(), before);
}

TEST_F(EditorTest, AnOpenMenuKeepsInputFromTheMap) {
    input->SetCursor(400, 300);
    input->SetMouseButton(0, true);
    Frame();
    // The button is already down and armed when the menu opens; the capture has to drop that press
    // as well as hide the release.
    shell->capturing = true;
    app.UpdateFrame();
    input->SetMouseButton(0, false);
    app.UpdateFrame();
    EXPECT_FALSE(c->leftDown || c->leftClick || c->leftArmed);
    shell->capturing = false;
    // The first frame after the menu closes finds the button up, and would report a click if the
    // armed state had outlived the capture.
    app.UpdateFrame();
    EXPECT_FALSE(c->leftClick);
}

}  // namespace
