/*
 * Turns the text of a tuning file into settings, weapon records and default weapons, with the
 * built-in values as the fallback. LoadTuningFile finds and reads the file, and ParseTuningFile
 * walks it word by word through WordReader. Values are told apart by their order alone, as labels
 * are skipped without being compared, so the reading order here is the file format. The first
 * failure stops the reading, and nothing of a partly read file is kept. The result is returned and
 * the tuning in force is left as it is.
 */
#include "world/tuning/tuning_file.h"

#include <cmath>

#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "platform/os/numbers.h"

namespace {

constexpr size_t kMaxWordLength = 99;
// Older files carry no tank motion, so these two values are filled in for them.
constexpr float kOldFileAcceleration = 0.002f;
constexpr float kOldFileMaxSpeed = 0.15f;
// Files of this version and older end after the weapon blocks.
constexpr float kOldFileVersion = 1.0f;

// Names, icons and models are fixed per record; the file cannot change them.
struct WeaponRole {
    const char* name;
    int icon;
    int modelBase;
};
// Indexed by record number, so the order must match the weapon blocks of the file. Records 0 to 3
// share one name, which matters when a weapon is looked up by name.
constexpr WeaponRole kWeaponRoles[kTunedWeaponCount] = {
    {"Cannon", 90, 0},  {"Cannon", 90, 0},  {"Cannon", 90, 0},        {"Cannon", 90, 0},
    {"Rocket", 87, 72}, {"Shotgun", 89, 98}, {"Nuke", 86, 138},       {"Gatling", 88, 162},
    {"Flamethrower", 91, 154}, {"Homing", 92, 146},
};

constexpr const char* kBuiltInValuesUsed = "The built-in tuning values are used.";

// A name that matches no record, so that "Cannon" picks record 0.
constexpr const char* kCannonDefault = "CannonDefault";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Walks the words of the text; every value is preceded by one label word, which is skipped.
class WordReader {
public:
    // Keeps a view and no copy, so the text has to outlive the reader.
    explicit WordReader(std::string_view text) : text_(text) {}

    bool Int(int& out, const std::string& what) {
        std::string_view word;
        if (!LabelAndValue(word, what)) return false;
        if (os::ParseInt(word, out)) return true;
        return Fail("\"" + std::string(word) + "\" is not a whole number (" + what + ")");
    }

    bool Float(float& out, const std::string& what) {
        std::string_view word;
        if (!LabelAndValue(word, what)) return false;
        // Infinity and NaN can pass as floats when parsed, and are refused here.
        if (os::ParseFloat(word, out) && std::isfinite(out)) return true;
        return Fail("\"" + std::string(word) + "\" is not a number (" + what + ")");
    }

    bool Name(std::string& out, const std::string& what) {
        std::string_view word;
        if (!LabelAndValue(word, what)) return false;
        out = word;
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    bool LabelAndValue(std::string_view& value, const std::string& what) {
        std::string_view label;
        // A missing label and a missing value give the same message, which names the value that
        // was wanted.
        return Next(label, what) && Next(value, what);
    }

    bool Next(std::string_view& word, const std::string& what) {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) {
            // Lines are counted only while blanks are skipped, so after a word is read the number
            // is still that of its own line.
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
        if (pos_ == text_.size()) {
            // Written without Fail, because a line number would not help at the end of the text.
            error_ = "the file ends before " + what + ".";
            return false;
        }
        size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
        word = text_.substr(start, pos_ - start);
        if (word.size() > kMaxWordLength) return Fail("a word is longer than 99 characters");
        return true;
    }

    // Returns false so that a reader can record the error and give up in one statement.
    bool Fail(const std::string& what) {
        error_ = "line " + std::to_string(line_) + ": " + what + ".";
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
};

bool ReadSettings(WordReader& in, GameSettings& s) {
    struct Field {
        int GameSettings::*member;
        const char* name;
    };
    // The order of this table is the order in the file; moving an entry would put values into the
    // wrong settings. The names serve the error messages only.
    static const Field kFields[] = {
        {&GameSettings::TurretCost, "TurretCost"},
        {&GameSettings::MagnetTowerCost, "MagnetTowerCost"},
        {&GameSettings::ResearchTurretsCost, "ResearchTurretsCost"},
        {&GameSettings::ResearchMagnetCost, "ResearchMagnetCost"},
        {&GameSettings::ShipSpeed1Cost, "ShipSpeed1Cost"},
        {&GameSettings::ShipSpeed2Cost, "ShipSpeed2Cost"},
        {&GameSettings::ShipFirepower1Cost, "ShipFirepower1Cost"},
        {&GameSettings::ShipFirepower2Cost, "ShipFirepower2Cost"},
        {&GameSettings::ShipHp, "ShipHp"},
        {&GameSettings::TurretHpPerLevel, "TurretHpPerLevel"},
        {&GameSettings::MagnetTowerHp, "MagnetTowerHp"},
        {&GameSettings::BaseHp, "BaseHp"},
        {&GameSettings::FactoryHp, "FactoryHp"},
        {&GameSettings::MagnetFieldStrength, "MagnetFieldStrength"},
        {&GameSettings::BaseRange, "BaseRange"},
        {&GameSettings::TurretRange, "TurretRange"},
        {&GameSettings::FactoryBuildTime, "FactoryBuildTime"},
        {&GameSettings::Firepower1Cost, "Firepower1Cost"},
        {&GameSettings::Firepower2Cost, "Firepower2Cost"},
        {&GameSettings::ArmorCost, "ArmorCost"},
        {&GameSettings::CrateInterval, "CrateInterval"},
    };
    for (const Field& f : kFields)
        if (!in.Int(s.*f.member, f.name)) return false;
    return true;
}

// One weapon block: ship, tank and building damage, reload, ammunition, speed, rank.
bool ReadWeapon(WordReader& in, int kind, WeaponDef& out) {
    // Builds the wording for errors, such as "the reload of weapon 3".
    auto what = [kind](const char* value) { return std::string(value) + " of weapon " + std::to_string(kind); };
    int ship, tank, building, reload, ammunition, seventh;
    float speed;
    if (!in.Int(ship, what("the ship damage")) || !in.Int(tank, what("the tank damage")) ||
        !in.Int(building, what("the building damage")) || !in.Int(reload, what("the reload")) ||
        !in.Int(ammunition, what("the ammunition")) || !in.Float(speed, what("the speed")) ||
        !in.Int(seventh, what("the rank")))
        return false;
    // Reached only when all seven values were read, so a failed block leaves `out` unchanged.
    out = TunedWeapon(kind, ship, tank, building, reload, ammunition, speed, seventh);
    return true;
}

// The last record whose name is exactly `name`, else record 0.
int WeaponByName(const WeaponTable& weapons, const std::string& name) {
    // Starting from 0 makes an unknown name fall back to the cannon without an error.
    int found = 0;
    for (const WeaponDef& w : weapons)
        if (w.name == name) found = w.kind;
    return found;
}

}  // namespace

WeaponDef TunedWeapon(int kind, int shipDamage, int tankDamage, int buildingDamage, int reload, int ammunition,
                      float speed, int rank) {
    // `kind` has to be 0 to 9, as it indexes the table directly.
    const WeaponRole& role = kWeaponRoles[kind];
    // The constructor takes the ammunition before the damages, unlike the file and this function.
    // All are whole numbers, so the compiler would not notice a mix-up.
    return WeaponDef(kind, role.name, ammunition, shipDamage, tankDamage, buildingDamage, reload, speed, rank,
                     role.icon, role.modelBase);
}

std::optional<TuningFile> ParseTuningFile(std::string_view text, std::string& error) {
    WordReader in(text);
    TuningFile file;
    GameSettings& s = file.tuning.settings;
    float version = 0;
    // A version 1 file holds 92 values: the version, 21 settings and 10 blocks of 7. A newer one
    // adds 8 names and 2 motion values, 102 in all.
    bool ok = in.Float(version, "the version") && ReadSettings(in, s);
    for (int i = 0; ok && i < kTunedWeaponCount; ++i) ok = ReadWeapon(in, i, file.tuning.weapons[i]);

    std::array<std::string, 8> names;
    // Older files name no default weapons, so each colour keeps this and ends up with record 0.
    names.fill(kCannonDefault);
    if (ok && version > kOldFileVersion) {
        for (size_t c = 0; ok && c < names.size(); ++c) {
            ok = in.Name(names[c], "the default weapon of colour " + std::to_string(c));
            // Without this the search would take the last record called "Cannon", number 3 instead
            // of 0.
            if (names[c] == "Cannon") names[c] = kCannonDefault;
        }
        ok = ok && in.Float(s.TankAcceleration, "TankAcceleration") && in.Float(s.TankMaxSpeed, "TankMaxSpeed");
    } else if (ok) {
        s.TankAcceleration = kOldFileAcceleration;
        s.TankMaxSpeed = kOldFileMaxSpeed;
    }
    if (!ok) {
        error = in.Error();
        return std::nullopt;
    }
    // Names are resolved last, when all the weapon records are in place. Text after the last value
    // is ignored.
    for (size_t c = 0; c < names.size(); ++c) file.defaultWeapons[c] = WeaponByName(file.tuning.weapons, names[c]);
    return file;
}

TuningFile LoadTuningFile(const std::string& path) {
    std::string used = path;
    std::string text;
    // Only a file that cannot be opened leads to the default file. One that opens but cannot be
    // parsed goes straight to the built-in values.
    if (!os::ReadTextFile(used, text)) {
        used = kDefaultTuningFile;
        if (!os::ReadTextFile(used, text)) {
            os::MessageBox("Tarvok", std::string("Cannot open GameSettings.txt\n") + kBuiltInValuesUsed,
                           os::MessageIcon::Error);
            return BuiltInTuning();
        }
    }
    std::string error;
    std::optional<TuningFile> file = ParseTuningFile(text, error);
    if (file) return *file;
    // `used` names the file that was really read, which may be the default one and not the path
    // asked for.
    os::MessageBox("Tarvok", "Cannot read " + used + ": " + error + "\n" + kBuiltInValuesUsed, os::MessageIcon::Error);
    return BuiltInTuning();
}
