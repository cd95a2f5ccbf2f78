// The tuning file ("GameSettings.txt", or a map's own copy): a positional text file of labelled values.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "world/tuning/tuning.h"

// What one tuning file sets.
struct TuningFile {
    Tuning tuning;
    std::array<int, 8> defaultWeapons{};  // weapon-table index of each colour's default weapon
};

// The file read when a map's own tuning file cannot be opened.
inline constexpr const char* kDefaultTuningFile = "GameSettings.txt";

// Parses a whole file. A file that ends early, holds a value that is not a number or a word of
// more than 99 characters gives nothing, and `error` says what and where.
std::optional<TuningFile> ParseTuningFile(std::string_view text, std::string& error);

// The weapon record `kind` (0 to 9) with the file's values and the record's fixed name, icon and
// model.
WeaponDef TunedWeapon(int kind, int shipDamage, int tankDamage, int buildingDamage, int reload, int ammunition,
                      float speed, int rank);

// The shipped values, built into the program: in force before any file is read, and whenever a
// file is refused.
const TuningFile& BuiltInTuning();

// Reads `path`, or "GameSettings.txt" when `path` cannot be opened. When neither opens, or the
// file read is damaged, a message box names the file refused and the built-in values are given.
TuningFile LoadTuningFile(const std::string& path);
