/*
 * Runs the editor's dialogs from scripted steps and checks what they leave in the map, along with
 * the helpers that convert their fields. A Step holds the texts typed, the list rows chosen, the
 * boxes set and the button pressed, where an empty name presses nothing and leaves the dialog open
 * for the next step. The steps are queued before the command is posted, because the dialog runs
 * while the command is handled. Afterwards the map holds the stored values and the shell still
 * knows the last dialog's controls.
 */
#include "editor/editor_dialogs.h"
#include "editor/editor_fixture.h"
#include "platform/os/files.h"
#include "support/temp_dir.h"

namespace {

using tvtest::EditorTest;
using Step = ui::HeadlessShell::DialogStep;

TEST(DialogFields, NumbersAndLineBreaks) {
    // Fields are read as unsigned 32-bit numbers and kept in signed ones: 4294967295 is stored as
    // -1, while 4294967296 no longer fits and is refused. An empty field counts as 0 and blanks
    // around the digits are ignored, but a sign is refused, even a plus.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } numbers[] = {{"", true, 0}, {"600", true, 600}, {" 42 ", true, 42}, {"4294967295", true, -1},
                   {"4294967296", false, 0}, {"12x", false, 0}, {"-5", false, 0}, {"+5", false, 0}, {"gold", false, 0}};
    for (const auto& n : numbers) {
        int32_t v = 7;
        EXPECT_EQ(ReadUnsignedField(n.text, v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    // The reverse of the reading above, so a stored -1 survives a dialog that is opened and closed
    // with Ok.
    EXPECT_EQ(UnsignedFieldText(-1), "4294967295");
    EXPECT_EQ(ToEditLines("a\r\nb\r\n"), "a\nb\n");
    // A lone line feed gains its carriage return, and a pair that is already complete is not
    // doubled.
    EXPECT_EQ(FromEditLines("a\nb\r\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(FromEditLines(ToEditLines("one\r\n\r\ntwo")), "one\r\n\r\ntwo");
}

// Shared helpers that run one dialog from its script and look up controls of the last dialog by
// label.
class DialogTest : public EditorTest {
protected:
    void RunWith(uint32_t command, std::vector<Step> steps) {
        shell->QueueDialog(std::move(steps));
        PostAndHandle(command);
    }
    // Also false when the last dialog had no such control, so a test that needs an enabled control
    // checks Shown as well.
    bool Disabled(const std::string& label) {
        const auto& labels = shell->LastDialogDisabled();
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
    bool Shown(const std::string& label) {
        const auto& labels = shell->LastDialogControls();
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
};

TEST_F(DialogTest, MapOptionsOkStoresTheControlsAndTheWeaponsInBoxOrder) {
    MapGameOptions& o = c->map->options;
    // The starting order differs from the order of the boxes, so the Ok below shows that the list
    // is built anew from the boxes.
    ASSERT_EQ(o.crateWeapons, (std::vector<int32_t>{5, 4, 6, 7, 8, 9}));
    RunWith(kCommandMapOptions, {Step{{}, {}, {{"Persuader", true}}, "Ok"}});
    EXPECT_EQ(shell->DialogsShown().back(), "Map Options");
    EXPECT_EQ(o.crateWeapons, (std::vector<int32_t>{5, 6, 8, 4, 7, 9}));  // Persuader stays off
    EXPECT_TRUE(Disabled("Edit"));  // a map never saved has no settings file yet
    EXPECT_TRUE(Disabled("Persuader"));

    Step edit{{{"Map Title", "Twin Rivers"}, {"Time Limit (s)", "900"}, {"Gold", "75"}},
              {},
              {{"Ship Upgrades", false}, {"Research Turret", false}, {"Nuke", false}, {"Gatling", false}},
              "Ok"};
    RunWith(kCommandMapOptions, {edit});
    EXPECT_EQ(o.title, "Twin Rivers");
    EXPECT_EQ(o.timeLimit, 900);
    EXPECT_EQ(o.startingGold, 75);
    EXPECT_EQ(o.shipUpgrades, 0);
    EXPECT_EQ(o.researchTurret, 0);
    EXPECT_EQ(o.researchMagnet, 1);
    // Unticking two boxes takes 6 and 7 out of 5, 6, 8, 4, 7, 9, and the rest keep their order.
    EXPECT_EQ(o.crateWeapons, (std::vector<int32_t>{5, 8, 4, 9}));

    // Cancel after changes, and an Ok refused for a number that is not one, change nothing.
    const MapGameOptions before = o;
    RunWith(kCommandMapOptions, {Step{{{"Gold", "1"}, {"Map Title", "x"}}, {}, {}, "Cancel"}});
    // The title "y" would be acceptable, but the bad number holds it back too: nothing is stored
    // in part. With no step left after the refusal, the dialog ends unsaved.
    RunWith(kCommandMapOptions, {Step{{{"Gold", "12 gold"}, {"Map Title", "y"}}, {}, {}, "Ok"}});
    EXPECT_EQ(o, before);
    // Put right, the same dialog takes it.
    RunWith(kCommandMapOptions, {Step{{{"Gold", "12x"}}, {}, {}, "Ok"}, Step{{{"Gold", "12"}}, {}, {}, "Ok"}});
    EXPECT_EQ(o.startingGold, 12);
    // The title is cut at 199 characters.
    RunWith(kCommandMapOptions, {Step{{{"Map Title", std::string(300, 't')}}, {}, {}, "Ok"}});
    EXPECT_EQ(o.title.size(), 199u);
}

TEST_F(DialogTest, EditCopiesTheTuningFileOnceAndOpensIt) {
    tvtest::TempDir dir;
    // The dialog works with relative paths, so the test moves into a folder of its own. Declared
    // after `dir`, it is undone before that folder goes.
    tvtest::ScopedCwd cwd(dir.Path());
    os::CreateDirectories("Maps");
    std::vector<std::string> opened;
    // The opener is shared by all dialogs, and the replacement refers to the local `opened`, so
    // the old one is put back on the last line.
    auto keep = MapOptionsDialog::openTextFile;
    MapOptionsDialog::openTextFile = [&](const std::string& path) { opened.push_back(path); };
    std::string why;
    EXPECT_FALSE(MapOptionsDialog::EditSettingsFile("arena.map.txt", &why));  // nothing to copy from
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(os::WriteFileAtomic("GameSettings.txt", std::string("tuning")));

    c->map->options.settingsFileName = "Maps/arena.map.txt";  // as a map saved or opened in Maps names it
    // Edit leaves the dialog open, hence the Cancel step after it; the copied file stays even
    // though the dialog is cancelled.
    RunWith(kCommandMapOptions, {Step{{}, {}, {}, "Edit"}, Step{{}, {}, {}, "Cancel"}});
    EXPECT_TRUE(Shown("Edit"));
    EXPECT_FALSE(Disabled("Edit"));
    // Different contents make a second copy visible: it would turn "edited" back into "tuning".
    ASSERT_TRUE(os::WriteFileAtomic("Maps/arena.map.txt", std::string("edited")));
    RunWith(kCommandMapOptions, {Step{{}, {}, {}, "Edit"}, Step{{}, {}, {}, "Cancel"}});
    std::string text;
    ASSERT_TRUE(os::ReadTextFile("Maps/arena.map.txt", text));
    EXPECT_EQ(text, "edited");
    // The file is opened on both presses of Edit, although it is copied only on the first.
    EXPECT_EQ(opened, (std::vector<std::string>{"Maps/arena.map.txt", "Maps/arena.map.txt"}));
    // A name that leaves no file name is refused.
    EXPECT_FALSE(MapOptionsDialog::EditSettingsFile("Maps/..", &why));
    EXPECT_EQ(opened.size(), 2u);
    MapOptionsDialog::openTextFile = keep;
}

TEST_F(DialogTest, CampaignOptionsOkKeepsValuesAndRebuildsTheMessages) {
    GameMap& m = *c->map;
    m.missionBriefing = "Go\r\nnow";
    m.mapNumber = 7;
    m.campaign.winCondition = kWinGather;
    m.campaign.goldTarget = 300;
    m.campaign.loseCondition = kLoseAllFriendlyBases;
    m.campaign.team = {0, 0, 1, 1, 2, 2, 3, 3};
    m.campaign.playerKind[3] = kPlayerHard;
    m.timedMessages = {{"first", 1, 5}, {"second", 10, 6}, {"third", 20, 7}};
    // A read-only view of the same map, so the checks below see what the dialog stored.
    const GameMap& read = m;
    // Ok without a change must bring everything back as it was, including the briefing, whose line
    // breaks are converted on the way in and out.
    RunWith(kCommandCampaignOptions, {Step{{}, {}, {}, "Ok"}});
    EXPECT_EQ(shell->DialogsShown().back(), "Campaign Options");
    EXPECT_EQ(read.missionBriefing, "Go\r\nnow");
    EXPECT_EQ(read.mapNumber, 7);
    EXPECT_EQ(read.campaign.winCondition, kWinGather);
    EXPECT_EQ(read.campaign.winTarget, -1);  // no target list for Gather
    EXPECT_EQ(read.campaign.goldTarget, 300);
    EXPECT_EQ(read.campaign.loseCondition, kLoseAllFriendlyBases);
    EXPECT_EQ(read.campaign.team, (std::array<int32_t, 8>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(read.campaign.playerKind[3], kPlayerHard);
    EXPECT_EQ(read.timedMessages.size(), 3u);

    // Removing the second message keeps the others paired with their times.
    RunWith(kCommandCampaignOptions, {Step{{}, {{"Messages", 1}}, {}, ""}, Step{{}, {}, {}, "Remove message"},
                                      Step{{}, {}, {}, "Ok"}});
    // The first step only picks row 1, "second", and the next one presses the button. Text and
    // times go together, so "third" keeps 20 and 7.
    EXPECT_EQ(read.timedMessages, (std::vector<TimedMessage>{{"first", 1, 5}, {"third", 20, 7}}));

    // Adding one, and updating the first: the new text is last, the times as typed.
    RunWith(kCommandCampaignOptions,
            {Step{{{"Message Text", "new\nline"}, {"Message appears after", "30"}, {"s, and remains for", "4"}}, {}, {},
                  "Add message"},
             Step{{}, {{"Messages", 0}}, {}, ""},
             Step{{{"Message Text", "FIRST"}, {"Message appears after", "2"}}, {}, {}, "Update message"},
             Step{{}, {}, {}, "Ok"}});
    // Picking row 0 loads its fields, so the 5 that was not retyped stays, in place of the 4 typed
    // for the new message. The typed line feed is stored as a full line break.
    EXPECT_EQ(read.timedMessages, (std::vector<TimedMessage>{{"FIRST", 2, 5}, {"third", 20, 7}, {"new\r\nline", 30, 4}}));

    // Cancel after adding leaves the messages; a time that is no number is refused.
    RunWith(kCommandCampaignOptions, {Step{{{"Message Text", "x"}}, {}, {}, "Add message"}, Step{{}, {}, {}, "Cancel"}});
    // The refused Add leaves the dialog open, and the Ok after it stores the three messages
    // unchanged.
    RunWith(kCommandCampaignOptions,
            {Step{{{"Message appears after", "soon"}}, {}, {}, "Add message"}, Step{{}, {}, {}, "Ok"}});
    EXPECT_EQ(read.timedMessages.size(), 3u);
    // The bad map number keeps the new briefing out as well.
    RunWith(kCommandCampaignOptions, {Step{{{"Map Number", "two"}, {"Mission Briefing", "lost"}}, {}, {}, "Ok"}});
    EXPECT_EQ(read.mapNumber, 7);
    EXPECT_EQ(read.missionBriefing, "Go\r\nnow");
}

TEST_F(DialogTest, ChoosingDestroyAlwaysOffersTheFirstTarget) {
    GameMap& m = *c->map;
    m.campaign.winCondition = kWinDestroy;
    m.campaign.winTarget = kTargetRedBase;
    // Opening the dialog and pressing Ok must not reset a target that was already chosen.
    RunWith(kCommandCampaignOptions, {Step{{}, {}, {}, "Ok"}});
    EXPECT_EQ(m.campaign.winTarget, kTargetRedBase);
    // Going to Gather drops the target list; coming back to Destroy fills it again and picks its
    // first entry, so the red base is forgotten.
    RunWith(kCommandCampaignOptions, {Step{{}, {{"Win Condition", kWinGather}}, {}, ""},
                                      Step{{}, {{"Win Condition", kWinDestroy}}, {}, ""}, Step{{}, {}, {}, "Ok"}});
    EXPECT_EQ(m.campaign.winTarget, kTargetAllEnemyBases);
    // Codes a map file holds outside the lists show no selection and are kept as none.
    m.campaign.loseCondition = 99;
    m.campaign.team[2] = -4;
    RunWith(kCommandCampaignOptions, {Step{{}, {}, {}, "Ok"}});
    // A code with no entry in its list, 99 here and -4 for the team, comes back from Ok as -1.
    EXPECT_EQ(m.campaign.loseCondition, -1);
    EXPECT_EQ(m.campaign.team[2], -1);
}

TEST(WallProperties, ANameSelectsTheFirstEntryItBeginsFromTheSecondOn) {
    const std::vector<std::string> items{"brick.jpg", "roof.jpg", "wall.jpg", "wall2.jpg"};
    const std::pair<const char*, int> cases[] = {{"WALL.JPG", 2}, {"wall", 2}, {"roof.jpg", 1}, {"brick", 0},
                                                 {"b", 0},        {"stone.jpg", -1}, {"", -1}};
    // Case is ignored and the name need only be the start of an entry: "wall" stops at wall.jpg,
    // row 2, before wall2.jpg. An empty name selects nothing, although every entry begins with it.
    for (const auto& [name, want] : cases) EXPECT_EQ(WallPropertiesDialog::SelectName(items, name), want) << name;
    // The search begins at row 1 and reaches row 0 last, so the second of two equal names wins,
    // while "brick" above still finds row 0.
    EXPECT_EQ(WallPropertiesDialog::SelectName({"a.jpg", "a.jpg"}, "a"), 1);
    EXPECT_EQ(WallPropertiesDialog::SelectName({}, "a"), -1);
}

TEST_F(DialogTest, WallOptionsApplyToTheSelectedWallsAndCancelStillRebuildsTheGround) {
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd(dir.Path());
    for (const char* f : {"Textures/walls/Brick.jpg", "Textures/walls/wall.jpg", "Textures/walls/roof.jpg",
                          "Textures/walls/notes.txt", "Textures/backgrounds/floor.jpg", "Textures/backgrounds/sand.JPG"}) {
        // The part before the last slash is the folder, made before the file is written into it.
        os::CreateDirectories(dir / std::string(f).substr(0, std::string(f).rfind('/')));
        ASSERT_TRUE(os::WriteFileAtomic(f, std::string("x")));
    }
    // The leading slash does not mean the root of the disk: the pattern is looked up under the
    // current folder. The extension matches in either case.
    EXPECT_EQ(ListFiles("/Textures/backgrounds/*.jpg"), (std::vector<std::string>{"floor.jpg", "sand.JPG"}));
    GameMap& m = *c->map;
    const math::Vec3 corners[3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    // Two walls in the same place, of which only the second is selected; the first shows that
    // other walls are left alone.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(m.AddWallFromCorners(corners, 5, 3));
    m.GetWall(1).Select();

    // The dialog shows the sorted names with the current ones picked; OK takes a typed name.
    RunWith(kCommandWallOptions, {Step{{{"Ground Texture", "sand.JPG"}}, {{"Roof Texture", 0}}, {}, "OK"}});
    EXPECT_TRUE(Shown("Wall Texture"));
    // Row 0 of the sorted names is Brick.jpg.
    EXPECT_EQ(m.GetWall(1).RoofTextureName(), "Brick.jpg");
    EXPECT_EQ(m.GetWall(1).WallTextureName(), "wall.jpg");
    EXPECT_EQ(m.GetWall(0).RoofTextureName(), "roof.jpg");
    // Ok also makes the chosen names the map's own, besides changing the selected walls.
    EXPECT_EQ(m.roofTextureName, "Brick.jpg");
    EXPECT_EQ(m.groundTextureName, "sand.JPG");

    // Cancel keeps the walls but still takes the ground name the dialog had.
    RunWith(kCommandWallOptions, {Step{{{"Wall Texture", "other.jpg"}}, {}, {}, "Cancel"}});
    EXPECT_EQ(m.GetWall(1).WallTextureName(), "wall.jpg");
    EXPECT_EQ(m.groundTextureName, "sand.JPG");
    // A name that leaves the texture folder is refused.
    RunWith(kCommandWallOptions, {Step{{{"Wall Texture", "../../secret.jpg"}}, {}, {}, "OK"}});
    // The refusal covers both the selected wall and the map's own name, though the dialog was
    // closed with OK.
    EXPECT_EQ(m.GetWall(1).WallTextureName(), "wall.jpg");
    EXPECT_EQ(m.wallTextureName, "wall.jpg");
}

}  // namespace
