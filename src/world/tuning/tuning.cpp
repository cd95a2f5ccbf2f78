/*
 * Copies the built-in tuning into the global at program start.
 */
#include "world/tuning/tuning.h"

#include "world/tuning/tuning_file.h"

Tuning currentTuning = BuiltInTuning().tuning;
