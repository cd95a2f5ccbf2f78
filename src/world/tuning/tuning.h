// The tuning values in force in this program: the built-in ones until a tuning file has been read.
#pragma once
#include "world/tuning/game_settings.h"
#include "world/tuning/weapon_def.h"

struct Tuning {
    GameSettings settings;
    WeaponTable weapons;
};

extern Tuning currentTuning;
