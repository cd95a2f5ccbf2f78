// The game's settings: defaults for old or missing settings, the reading rules of each value, and
// a save that loads back as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "net/net_session.h"
#include "platform/os/files.h"
#include "platform/os/files_testing.h"
#include "platform/os/message_box.h"
#include "shell/settings/registry_settings.h"
#include "support/temp_dir.h"
#include "engine_fixture.h"

namespace {

using R = ControlRole;

class RegistrySettings : public tvtest::EngineFixture {
protected:
    // Adds the values to those already in the store and loads them all. Earlier values stay, so a
    // test that needs a clean slate assigns an empty store first.
    void Load(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [name, value] : values) store.Set(name, value);
        game.LoadRegistrySettings();
    }
};

TEST_F(RegistrySettings, MissingOrOldSettingsGiveTheDefaults) {
    // Each of these counts as too old, so the stored button 30 and the stored sound setting below
    // are ignored. A version that parses as not-a-number compares false with everything, so a
    // plain "less than" test would let "nan" through.
    for (const char* version : {"", "0.83", "junk", "nan"}) {
        SCOPED_TRACE(version);
        OpenInput([](input::ScriptedSource& s) { s.AddController("Pad"); });
        // Everything is moved away from its default first, so that a load which left a value alone
        // would show.
        game.keyboardBindings[0].basic = false;
        game.soundOn = game.musicOn = false;
        globalState.mouseSensitivity = 1;
        globalState.shadowQuality = 1;
        globalState.effectRendering = false;
        Load({{"Version", version}, {"Keyb0 0 button", "30"}, {"sound effects", "0"}});
        EXPECT_EQ(game.keyboardBindings[0][R::MoveLeft].code, 0xCB);
        EXPECT_EQ(game.keyboardBindings[1][R::Fire].name, "left ctrl");
        EXPECT_EQ(game.joysticks[0]->bindings[R::Fire].name, "button 2");
        EXPECT_FALSE(game.keyboardBindings[0].basic) << "the control type stays";
        EXPECT_TRUE(game.soundOn && game.musicOn);
        EXPECT_TRUE(globalState.effectRendering);
        EXPECT_EQ(globalState.shadowQuality, 3);
        EXPECT_EQ(globalState.mouseSensitivity, 0.08f);
    }
    // The store still holds an unusable version here, so this load gives the defaults again;
    // missing support for effects overrules their default of on.
    globalState.effectsUnsupported = true;
    game.LoadRegistrySettings();
    EXPECT_FALSE(globalState.effectRendering);
}

TEST_F(RegistrySettings, AVersionWithNothingElseReadsEmptyValues) {
    // One table starts with real bindings, so that its empty entries afterwards are the work of
    // the load.
    SetDefaultKeyboardBindings(game.keyboardBindings[1], 1);
    game.soundOn = game.musicOn = true;
    Load({{"Version", "0.85"}});
    for (const ControlBindings& table : game.keyboardBindings) {
        EXPECT_FALSE(table.basic) << "Advanced";
        for (const ControlBinding& entry : table.entries) {
            EXPECT_EQ(entry.type, BindingType::Key);
            EXPECT_EQ(entry.code, 0);
            EXPECT_EQ(entry.povAngle, -1);
            EXPECT_EQ(entry.name, "");
        }
    }
    // A missing value goes by its reading rule and not by the defaults: sound needs a 1 to be on,
    // effects stay on without a -1, and a shadow quality out of range becomes 2, where an old
    // version would give 3.
    EXPECT_FALSE(game.soundOn || game.musicOn);
    EXPECT_TRUE(globalState.effectRendering);
    EXPECT_EQ(globalState.shadowQuality, 2);
    EXPECT_EQ(globalState.mouseSensitivity, 0.08f);
}

TEST_F(RegistrySettings, EachValueReadsByItsRule) {
    // One stored value and the check of the setting it lands in. Whole numbers take the leading
    // digits and drop a fraction: "3 or so" is 3, "1.7" is 1 and "-1.9" is -1. The mouse
    // sensitivity also takes the leading number, but zero, negative, infinite and not-a-number
    // values give 0.08: "0,5" stops at the comma with 0, and 1e39 is beyond a float.
    struct Case {
        const char* name;
        const char* value;
        std::function<bool()> holds;
    } cases[] = {
        {"renderShadows", "0", [] { return globalState.effectRendering; }},
        {"renderShadows", "1", [] { return globalState.effectRendering; }},
        {"renderShadows", "-1", [] { return !globalState.effectRendering; }},
        {"renderShadows", "-1.9", [] { return !globalState.effectRendering; }},
        {"shadowQuality", "7", [] { return globalState.shadowQuality == 2; }},
        {"shadowQuality", "1", [] { return globalState.shadowQuality == 1; }},
        {"shadowQuality", "3 or so", [] { return globalState.shadowQuality == 3; }},
        {"shadowQuality", "-3", [] { return globalState.shadowQuality == 2; }},
        {"mouse sensitivity", "0.120000", [] { return globalState.mouseSensitivity == 0.12f; }},
        {"mouse sensitivity", "0", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "-0.5", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "abc", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "nan", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "inf", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "1e39", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "0,5", [] { return globalState.mouseSensitivity == 0.08f; }},
        {"mouse sensitivity", "0.5,", [] { return globalState.mouseSensitivity == 0.5f; }},
        {"sound effects", "1", [this] { return game.soundOn; }},
        {"sound effects", "2", [this] { return !game.soundOn; }},
        {"music", "1.7", [this] { return game.musicOn; }},
        {"music", "yes", [this] { return !game.musicOn; }},
        {"Keyb1 basic", "1", [this] { return game.keyboardBindings[1].basic; }},
        {"Keyb1 basic", "true", [this] { return !game.keyboardBindings[1].basic; }},
    };
    for (const Case& c : cases) {
        // Without a fresh store the value of an earlier row would be read again in this one.
        store = {};
        Load({{"Version", "0.87b"}, {c.name, c.value}});
        EXPECT_TRUE(c.holds()) << c.name << " = " << c.value;
    }
    // Set only after the table, because it would hold effects off in the rows that expect them on.
    // The version left in the store by the last row keeps this a load of stored values.
    globalState.effectsUnsupported = true;
    Load({{"renderShadows", "1"}});
    EXPECT_FALSE(globalState.effectRendering) << "unsupported effects stay off";
}

TEST_F(RegistrySettings, NamesAreReadOnlyIntoASessionOfNewSettings) {
    game.LoadRegistrySettings();  // no session: nothing to read them into
    game.session = new NetSession;
    // A player name of 19 characters is taken and one of 20 is replaced whole by the default
    // instead of being cut; an empty or overlong server name gets its default too. Version 0.86
    // leaves both names untouched, although 0.85 is already new enough for the bindings and
    // switches.
    struct Case {
        const char* version;
        std::string name, server, player, serverName;
    } cases[] = {
        {"0.87b", "Ann", "Ann's place", "Ann", "Ann's place"},
        {"0.87b", std::string(19, 'n'), "", std::string(19, 'n'), "Untitled TVO server"},
        {"0.87b", std::string(20, 'n'), std::string(25, 's'), "Joe Schmoe", "Untitled TVO server"},
        {"0.86", "Ann", "Ann's place", "Kept", "Kept too"},
    };
    for (const Case& c : cases) {
        // Known names go in before each load, so that "left alone" can be told from "set to the
        // default".
        std::strcpy(game.session->playerName, "Kept");
        std::strcpy(game.session->serverName, "Kept too");
        store = {};
        Load({{"Version", c.version}, {"name", c.name}, {"serverName", c.server}});
        EXPECT_EQ(game.session->playerName, c.player) << c.version << " " << c.name;
        EXPECT_EQ(game.session->serverName, c.serverName);
    }
    delete game.session;
    // The test made the session and deletes it, so the game must not keep the pointer.
    game.session = nullptr;
}

TEST_F(RegistrySettings, AControllerThatWasNeverSavedGetsTheDefaults) {
    // Both ids are filled in by the callback while the input is opened. The controllers share the
    // name "Pad", so only their ids can keep their stored values apart.
    input::ControllerId saved, fresh;
    OpenInput([&](input::ScriptedSource& s) {
        saved = s.AddController("Pad");
        fresh = s.AddController("Pad");
    });
    ASSERT_EQ(game.joysticks.size(), 2u);
    std::string name = ControllerValueName(saved);
    // Set against the default, which the load has to bring back for a controller without stored
    // values.
    game.joysticks[1]->bindings.basic = false;
    Load({{"Version", "0.87b"},
          {"Keyb0 10 button", "57"},
          {(name + " present").c_str(), "1"},
          {(name + " 10 type").c_str(), "8"},
          {(name + " 10 button").c_str(), "9"},
          {(name + " 10 text").c_str(), "Button 9"}});
    EXPECT_EQ(game.keyboardBindings[0][R::Fire].code, 57);
    EXPECT_EQ(game.joysticks[0]->bindings[R::Fire].code, 9);
    EXPECT_EQ(game.joysticks[0]->bindings[R::Fire].name, "Button 9");
    // The stored controller has no "basic" value, and a missing one reads as false, while the
    // fresh controller below gets the default of true.
    EXPECT_FALSE(game.joysticks[0]->bindings.basic) << "stored as not basic (missing)";
    EXPECT_EQ(game.joysticks[1]->bindings[R::Fire].code, 2);
    EXPECT_EQ(game.joysticks[1]->bindings[R::MoveUp].name, "y-axis");
    EXPECT_TRUE(game.joysticks[1]->bindings.basic);
}

TEST_F(RegistrySettings, SavedSettingsLoadBackAsTheyWereAfterARestart) {
    tvtest::TempDir dir;
    // A store on a real file takes the place of the fixture's, so that the values pass through
    // text on disk.
    os::FileSettingsStore file(dir / "settings.txt");
    game.settings = &file;
    OpenInput([](input::ScriptedSource& s) { s.AddController("Pad", true); });
    game.SetDefaultBindings();
    game.keyboardBindings[0].basic = false;
    game.keyboardBindings[1][R::Build].code = 0x39;
    game.keyboardBindings[1][R::Build].name = "space";
    ControlBindings& pad = game.joysticks[0]->bindings;
    // BeginCapture names the role that the next Bind call fills. The POV and axis bindings bring
    // types, and an angle, that keyboard entries do not use, so those fields are tested in the
    // save as well.
    pad.BeginCapture(int(R::ChangeWeapon));
    pad.BindPov(1, 18000, "POV 1, down");
    pad.BeginCapture(int(R::MoveUp));
    pad.BindAxis(BindingType::AxisRy, "y-rotaxis");
    pad.basic = false;
    game.soundOn = false;
    game.musicOn = true;
    globalState.mouseSensitivity = 0.13f;
    globalState.effectRendering = false;
    globalState.shadowQuality = 1;
    game.session = new NetSession;
    std::strcpy(game.session->playerName, "Ann");
    std::strcpy(game.session->serverName, "Ann's place");
    game.SaveRegistrySettings();

    // Copies are needed because the load writes over the live tables, and pad is only a reference
    // into the live joystick.
    const auto before = game.keyboardBindings;
    const ControlBindings padBefore = pad;
    game.InitInputState();
    // The controller is added exactly as before, since its values are stored under a name made
    // from its id.
    OpenInput([](input::ScriptedSource& s) { s.AddController("Pad", true); });
    // Each setting now differs from what was saved, so a value that the load skipped would fail
    // below.
    game.soundOn = true;
    game.musicOn = false;
    globalState.mouseSensitivity = 1;
    globalState.effectRendering = true;
    globalState.shadowQuality = 3;
    std::strcpy(game.session->playerName, "");
    std::strcpy(game.session->serverName, "");
    // A second store reads the file anew, so nothing can come from what the first one holds in
    // memory.
    os::FileSettingsStore reopened(dir / "settings.txt");
    game.settings = &reopened;
    game.LoadRegistrySettings();

    // Compares field by field, with the role's index in the message, so that a failure names the
    // entry that was lost.
    auto same = [](const ControlBindings& a, const ControlBindings& b) {
        EXPECT_EQ(a.basic, b.basic);
        for (int i = 0; i < kControlRoles; ++i) {
            EXPECT_EQ(a.entries[i].type, b.entries[i].type) << i;
            EXPECT_EQ(a.entries[i].code, b.entries[i].code) << i;
            EXPECT_EQ(a.entries[i].povAngle, b.entries[i].povAngle) << i;
            EXPECT_EQ(a.entries[i].name, b.entries[i].name) << i;
        }
    };
    same(game.keyboardBindings[0], before[0]);
    same(game.keyboardBindings[1], before[1]);
    same(game.joysticks[0]->bindings, padBefore);
    EXPECT_FALSE(game.soundOn);
    EXPECT_TRUE(game.musicOn);
    EXPECT_EQ(globalState.mouseSensitivity, 0.13f);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_EQ(globalState.shadowQuality, 1);
    EXPECT_STREQ(game.session->playerName, "Ann");
    EXPECT_STREQ(game.session->serverName, "Ann's place");

    std::string value;
    ASSERT_TRUE(reopened.Get("Version", value));
    EXPECT_EQ(value, "0.87b");
    ASSERT_TRUE(reopened.Get("mouse sensitivity", value));
    // Six decimals are enough for 0.13f to read back as the very same float, which the exact
    // comparison above relies on.
    EXPECT_EQ(value, "0.130000");
    ASSERT_TRUE(reopened.Get("renderShadows", value));
    // Off is written as -1 because 0 would read back as on.
    EXPECT_EQ(value, "-1");
    delete game.session;
    game.session = nullptr;
}

// Records the message boxes shown while it lives.
struct Told {
    Told() {
        // The hook keeps this object's address, so the object must not be copied or moved while it
        // lives. With two alive at once, the later one has to go first, or the wrong hook is put
        // back.
        previous = os::SetMessageBoxHook([this](const std::string&, const std::string& text, os::MessageIcon) {
            texts.push_back(text);
        });
    }
    ~Told() { os::SetMessageBoxHook(previous); }
    os::MessageBoxHook previous;
    std::vector<std::string> texts;
};

TEST_F(RegistrySettings, UnreadableSettingsAreToldOnceAndKeptWhenSaved) {
    tvtest::TempDir dir;
    // The first line looks like a valid setting, yet without the header the whole text counts as
    // unreadable and the button 30 is not taken.
    const std::string damaged = "Keyb0 0 button=30\nmy bindings, but no header\n";
    dir.Write("settings.txt", damaged);
    os::FileSettingsStore file(dir / "settings.txt");
    game.settings = &file;
    Told told;
    game.LoadRegistrySettings();
    // The second load meets the same damage and must stay silent, which the count of one box
    // checks.
    game.LoadRegistrySettings();
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find("settings.txt"), std::string::npos) << told.texts[0];
    EXPECT_EQ(game.keyboardBindings[0][R::MoveLeft].code, 0xCB) << "the defaults";

    EXPECT_TRUE(game.SaveRegistrySettings());
    std::string kept;
    // The save moves the damaged text aside before a new file takes its name, so the player can
    // still recover the bindings by hand.
    ASSERT_TRUE(os::ReadTextFile(dir / "settings.txt.unreadable", kept));
    EXPECT_EQ(kept, damaged);
    os::FileSettingsStore saved(dir / "settings.txt");
    std::string value;
    ASSERT_TRUE(saved.Get("Version", value));
    EXPECT_EQ(told.texts.size(), 1u);
}

TEST_F(RegistrySettings, AFailedSaveIsReportedAndToldOnceAndKeepsTheOldFile) {
    tvtest::TempDir dir;
    os::FileSettingsStore file(dir / "settings.txt");
    game.settings = &file;
    game.soundOn = true;
    ASSERT_TRUE(game.SaveRegistrySettings());
    // The text of a good save, against which the file is compared after the failures.
    std::string before;
    ASSERT_TRUE(os::ReadTextFile(dir / "settings.txt", before));

    Told told;
    game.soundOn = false;
    // A failure partway through the write and one at its very start must both leave the old file
    // whole.
    os::testing::FailNextWriteAfter(100);
    EXPECT_FALSE(game.SaveRegistrySettings());
    game.musicOn = !game.musicOn;
    os::testing::FailNextWriteAfter(0);
    EXPECT_FALSE(game.SaveRegistrySettings());
    // Both saves return false, but only the first one shows a box.
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find("settings.txt"), std::string::npos) << told.texts[0];
    std::string after;
    ASSERT_TRUE(os::ReadTextFile(dir / "settings.txt", after));
    EXPECT_EQ(after, before);

    // Each injected failure covers one write, so this save goes through and brings the sound
    // setting that the failed ones could not store.
    EXPECT_TRUE(game.SaveRegistrySettings());
    os::FileSettingsStore saved(dir / "settings.txt");
    std::string value;
    ASSERT_TRUE(saved.Get("sound effects", value));
    EXPECT_EQ(value, "0");
    EXPECT_EQ(told.texts.size(), 1u);
}

}  // namespace
