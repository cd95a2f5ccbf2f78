#include "world/tuning/tuning.h"

Tuning CurrentTuning;
