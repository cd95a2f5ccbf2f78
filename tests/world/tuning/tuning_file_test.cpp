/*
 * Checks the reading of the tuning text, the choice of the file to load and the values used when
 * loading fails. MakeFile builds a text whose numbers tell their own place, so a value stored in
 * the wrong field shows up as a wrong number. Parser tests pass such text directly to
 * ParseTuningFile. Loading tests write it into a temporary working directory and collect the error
 * messages through a hook. Values are found by their order, not by their labels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/os/message_box.h"
#include "support/temp_dir.h"
#include "world/tuning/tuning.h"
#include "world/tuning/tuning_file.h"

namespace {

const char* const kSettingLabels[] = {
    "TurretCost",     "MagnetTowerCost",   "ResearchTurretsCost", "ResearchMagnetCost", "ShipSpeed1Cost",
    "ShipSpeed2Cost", "ShipFirepower1Cost", "ShipFirepower2Cost", "ShipHp",             "TurretHpPerLevel",
    "MagnetTowerHp",  "BaseHp",             "FactoryHp",          "MagnetFieldStrength", "BaseRange",
    "TurretRange",    "FactoryBuildTime",   "Firepower1Cost",     "Firepower2Cost",     "ArmorCost",
    "CrateInterval"};
// Ammunition is fifth and speed sixth; MakeFile relies on that when it writes the one fractional
// value.
const char* const kWeaponValueLabels[] = {"ShipDamage", "TankDamage", "BuildingDamage", "Reload",
                                          "Ammunition", "Speed",      "Rank"};

using Labeller = std::function<std::string(const std::string& usual)>;

// A tuning file in the shipped layout, one label and value a line. Setting i holds 100 + i; weapon
// k holds 1000 + 10k + 1 ... + 7 in file order, with speed k + 0.5.
std::string MakeFile(const std::string& version, const std::vector<std::string>& names = {},
                     const Labeller& label = [](const std::string& usual) { return usual; }) {
    std::string text = label("Version") + " " + version + "\n";
    for (int i = 0; i < 21; ++i) text += label(kSettingLabels[i]) + " " + std::to_string(100 + i) + "\n";
    for (int k = 0; k < 10; ++k)
        for (int v = 0; v < 7; ++v) {
            // For weapon 4 the ammunition (v = 4) becomes 1000 + 40 + 5 = 1045 and the speed 4.5.
            std::string value = v == 5 ? std::to_string(k) + ".5" : std::to_string(1000 + 10 * k + v + 1);
            text += label("Weapon" + std::to_string(k) + kWeaponValueLabels[v]) + " " + value + "\n";
        }
    for (size_t c = 0; c < names.size(); ++c) text += label("Colour" + std::to_string(c) + "Weapon") + " " + names[c] + "\n";
    // The tank values follow the names, so a text made without names ends after the weapons, as a
    // version 1.0 file does.
    if (!names.empty()) text += label("TankAcceleration") + " 0.004\n" + label("TankMaxSpeed") + " 0.25\n";
    return text;
}

// One name for each of the eight colours, with an unknown one and one in the wrong case to
// exercise the fallback to record 0.
const std::vector<std::string> kNames = {"Rocket", "Homing", "Cannon", "Bogus", "Flamethrower", "homing", "Nuke", "Shotgun"};

TuningFile Parse(const std::string& text) {
    std::string error;
    std::optional<TuningFile> file = ParseTuningFile(text, error);
    EXPECT_TRUE(file) << error;
    // A failed parse is recorded, and an empty result is returned so that the caller's checks can
    // still run.
    return file.value_or(TuningFile{});
}

TEST(TuningFileTest, ReadsEveryValueIntoItsPlace) {
    TuningFile file = Parse(MakeFile("1.1", kNames));
    const GameSettings& s = file.tuning.settings;
    EXPECT_EQ(s.TurretCost, 100);
    EXPECT_EQ(s.ShipHp, 108);
    EXPECT_EQ(s.FactoryBuildTime, 116);
    EXPECT_EQ(s.CrateInterval, 120);
    EXPECT_FLOAT_EQ(s.TankAcceleration, 0.004f);
    EXPECT_FLOAT_EQ(s.TankMaxSpeed, 0.25f);

    // The ammunition comes fifth in the file and last in the record; names, icons and models are fixed.
    EXPECT_EQ(file.tuning.weapons[4], WeaponDef(4, "Rocket", 1045, 1041, 1042, 1043, 1044, 4.5f, 1047, 87, 72));
    // Record 3 is also named Cannon but holds numbers of its own.
    EXPECT_EQ(file.tuning.weapons[3], WeaponDef(3, "Cannon", 1035, 1031, 1032, 1033, 1034, 3.5f, 1037, 90, 0));
    EXPECT_EQ(file.tuning.weapons[9].name, "Homing");
    EXPECT_EQ(file.tuning.weapons[9].icon, 92);
    EXPECT_EQ(file.tuning.weapons[9].modelBase, 146);
    EXPECT_EQ(file.tuning.weapons[8].modelBase, 154);
    // The file describes ten weapons, so the last two records keep their default values.
    EXPECT_EQ(file.tuning.weapons[10], WeaponDef());
    EXPECT_EQ(file.tuning.weapons[11], WeaponDef());
}

TEST(TuningFileTest, DefaultWeaponsAreMatchedByExactName) {
    // "Cannon" never picks records 1 to 3; an unknown name and a name in other case pick record 0.
    TuningFile file = Parse(MakeFile("1.1", kNames));
    // Rocket is record 4, Homing 9, Flamethrower 8, Nuke 6 and Shotgun 5. Bogus and the lower-case
    // homing give 0, the same as Cannon.
    EXPECT_EQ(file.defaultWeapons, (std::array<int, 8>{4, 9, 0, 0, 8, 0, 6, 5}));
}

TEST(TuningFileTest, VersionOneFilesEndAfterTheWeapons) {
    // The version is compared as a number: anything up to 1 ends after the weapons, while 1.01
    // already has to go on with the names.
    struct Case {
        const char* version;
        bool readsNames;
    } cases[] = {{"1.0", false}, {"1", false}, {"0.9", false}, {"1.01", true}, {"1.1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string error;
        std::optional<TuningFile> withoutNames = ParseTuningFile(MakeFile(c.version), error);
        std::optional<TuningFile> withNames = ParseTuningFile(MakeFile(c.version, kNames), error);
        ASSERT_TRUE(withNames);
        if (c.readsNames) {
            // For a newer version, missing names are an error and not a reason to use defaults.
            EXPECT_FALSE(withoutNames);
            EXPECT_EQ(withNames->defaultWeapons[0], 4);
            EXPECT_FLOAT_EQ(withNames->tuning.settings.TankMaxSpeed, 0.25f);
        } else {
            // The names are never read, so what follows the weapons changes nothing.
            ASSERT_TRUE(withoutNames);
            EXPECT_EQ(withNames->defaultWeapons, (std::array<int, 8>{}));
            // The text says 0.004 and 0.25, but these values come after the weapons and so stay at
            // their defaults.
            EXPECT_FLOAT_EQ(withNames->tuning.settings.TankAcceleration, 0.002f);
            EXPECT_FLOAT_EQ(withNames->tuning.settings.TankMaxSpeed, 0.15f);
            EXPECT_EQ(withoutNames->tuning.settings, withNames->tuning.settings);
        }
    }
}

TEST(TuningFileTest, LabelsAreIgnored) {
    TuningFile usual = Parse(MakeFile("1.1", kNames));
    // The labels include one that looks like a number, one of the greatest length allowed, 99
    // characters, and one with tabs and line breaks before it. None may shift the values that
    // follow.
    Labeller renamings[] = {
        [](const std::string&) { return std::string("x"); },
        [](const std::string&) { return std::string("12.5"); },
        [](const std::string&) { return std::string(99, 'L'); },
        [](const std::string& usual) { return "\t\r\n" + usual + "_renamed"; },
    };
    for (const Labeller& label : renamings) {
        TuningFile renamed = Parse(MakeFile("1.1", kNames, label));
        EXPECT_EQ(renamed.tuning.settings, usual.tuning.settings);
        EXPECT_EQ(renamed.tuning.weapons, usual.tuning.weapons);
        EXPECT_EQ(renamed.defaultWeapons, usual.defaultWeapons);
    }
}

TEST(TuningFileTest, DamagedFilesAreRejectedWithTheReason) {
    std::string good = MakeFile("1.1", kNames);
    // Changes the first match only and reports a search text that is not in the file, so a case
    // cannot pass on an undamaged copy.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Keeps everything up to and including the given text; passing a bare label leaves that label
    // without its value.
    auto cutAfter = [&](const std::string& line) { return good.substr(0, good.find(line) + line.size()); };
    // Each case damages one place in a good file, and its message is a part of the expected error.
    // The value 4294967296 is 2 to the power of 32, which would turn into 0 if it were cut to 32
    // bits instead of refused.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "the file ends before the version"},
        {"inside a weapon block", cutAfter("Weapon3Reload 1034"), "ends before the ammunition of weapon 3"},
        {"between label and value", cutAfter("Weapon3Reload"), "ends before the reload of weapon 3"},
        {"before the names", cutAfter("Weapon9Rank 1097"), "ends before the default weapon of colour 0"},
        {"before the top speed", cutAfter("TankAcceleration 0.004"), "ends before TankMaxSpeed"},
        {"word in an int", replace("TurretCost 100", "TurretCost many"), "line 2: \"many\" is not a whole number (TurretCost)"},
        {"trailing text", replace("ShipHp 108", "ShipHp 108hp"), "\"108hp\" is not a whole number (ShipHp)"},
        {"fraction in an int", replace("BaseHp 111", "BaseHp 11.5"), "is not a whole number (BaseHp)"},
        {"too large", replace("BaseHp 111", "BaseHp 4294967296"), "is not a whole number (BaseHp)"},
        {"decimal comma", replace("Weapon2Speed 2.5", "Weapon2Speed 2,5"), "\"2,5\" is not a number (the speed of weapon 2)"},
        {"not finite", replace("TankMaxSpeed 0.25", "TankMaxSpeed nan"), "is not a number (TankMaxSpeed)"},
        {"bad version", replace("Version 1.1", "Version one"), "line 1: \"one\" is not a number (the version)"},
        {"long label", replace("ArmorCost", std::string(100, 'A')), "line 21: a word is longer than 99 characters"},
        {"long value", replace("Nuke", std::string(100, 'N')), "a word is longer than 99 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseTuningFile(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

class TuningLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook replaces the real message box, which would wait for a click, and keeps the text
        // for the checks.
        os::SetMessageBoxHook([this](const std::string& caption, const std::string& text, os::MessageIcon icon) {
            EXPECT_EQ(caption, "Tarvok");
            EXPECT_EQ(icon, os::MessageIcon::Error);
            messages.push_back(text);
        });
    }
    // The hook refers to this test object, so it has to go before the object does.
    void TearDown() override { os::SetMessageBoxHook(nullptr); }

    tvtest::TempDir dir;
    // Declared after dir because it needs the path. Members are destroyed in reverse order, so it
    // also ends before the directory goes.
    tvtest::ScopedCwd cwd{dir.Path()};
    std::vector<std::string> messages;
};

TEST_F(TuningLoadTest, ReadsTheMapsOwnFileFirst) {
    // Every colour gets the Nuke here, record 6, so the 4 expected below can come only from the
    // map's own file.
    dir.Write("GameSettings.txt", MakeFile("1.1", {"Nuke", "Nuke", "Nuke", "Nuke", "Nuke", "Nuke", "Nuke", "Nuke"}));
    dir.Write("Maps/arena.map.txt", MakeFile("1.1", kNames));
    const TuningFile file = LoadTuningFile("Maps//arena.map.txt");
    EXPECT_EQ(file.defaultWeapons[0], 4);
    EXPECT_EQ(file.tuning.settings.TurretCost, 100);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TuningLoadTest, FallsBackToGameSettingsTxt) {
    dir.Write("GameSettings.txt", MakeFile("1.1", kNames));
    const TuningFile file = LoadTuningFile("Maps//missing.map.txt");
    EXPECT_EQ(file.defaultWeapons[1], 9);
    // A map without a tuning file is normal and brings up no message, provided GameSettings.txt
    // can be read.
    EXPECT_TRUE(messages.empty());
}

// A refused file never leaves the game with values it did not read: the built-in ones are given,
// and the message names the file and says so.
TEST_F(TuningLoadTest, ARefusedFileIsNamedAndTheBuiltInValuesAreGiven) {
    const TuningFile& builtIn = BuiltInTuning();
    // Comparing with the built-in values proves little if these are all zero, so two of them are
    // checked first.
    EXPECT_GT(builtIn.tuning.settings.BaseHp, 0);
    EXPECT_GT(builtIn.tuning.weapons[0].tankDamage, 0);
    EXPECT_EQ(currentTuning.settings, builtIn.tuning.settings);  // in force before any file is read

    struct Case {
        const char* mapFile;      // the map's own file, or null
        const char* gameSettings;  // GameSettings.txt, or null
        std::string message;
    } cases[] = {
        {nullptr, nullptr, "Cannot open GameSettings.txt\nThe built-in tuning values are used."},
        // A damaged map file is reported; the game does not fall back to another file.
        {"Version 1.1\nTurretCost lots\n", "",
         "Cannot read Maps//arena.map.txt: line 2: \"lots\" is not a whole number (TurretCost).\n"
         "The built-in tuning values are used."},
        {nullptr, "Version 1.1\n",
         "Cannot read GameSettings.txt: the file ends before TurretCost.\nThe built-in tuning values are used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The cases share one directory, so files of the previous case are removed before this
        // one's are written.
        std::filesystem::remove_all(std::filesystem::path(dir.Path()) / "Maps");
        std::filesystem::remove(std::filesystem::path(dir.Path()) / "GameSettings.txt");
        if (c.mapFile) dir.Write("Maps/arena.map.txt", c.mapFile);
        // A null entry leaves the file out, an empty one writes a good file, and other text is
        // written as it is.
        if (c.gameSettings) dir.Write("GameSettings.txt", *c.gameSettings ? c.gameSettings : MakeFile("1.1", kNames));
        messages.clear();
        const TuningFile file = LoadTuningFile("Maps//arena.map.txt");
        EXPECT_EQ(file.tuning.settings, builtIn.tuning.settings);
        EXPECT_EQ(file.tuning.weapons, builtIn.tuning.weapons);
        EXPECT_EQ(file.defaultWeapons, builtIn.defaultWeapons);
        // The whole list is compared, so a second message would fail the case as well.
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

}  // namespace
