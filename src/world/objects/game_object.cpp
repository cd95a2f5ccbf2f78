#include "world/objects/game_object.h"

int ObjectIdCounter = 0;
