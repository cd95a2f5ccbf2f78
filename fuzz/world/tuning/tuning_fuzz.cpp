// The tuning file is outside input (maps carry their own): any bytes must parse or be refused with
// a reason, and what parses keeps the fixed names, icons and models of the weapon records.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "world/tuning/tuning_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<TuningFile> file = ParseTuningFile(text, error);
    if (!file) {
        if (error.empty()) std::abort();
        return 0;
    }
    const WeaponTable& weapons = file->tuning.weapons;
    for (int i = 0; i < kWeaponTableSize; ++i) {
        if (i < kTunedWeaponCount ? weapons[i].kind != i || weapons[i].name.empty() : !(weapons[i] == WeaponDef()))
            std::abort();
    }
    for (int w : file->defaultWeapons)
        if (w < 0 || w >= kTunedWeaponCount) std::abort();
    return 0;
}
