#include "world/tuning/tuning.h"

Tuning currentTuning;
