// One line of the on-screen message list.
#pragma once
#include <string>

struct HudMessage {
    std::string text;
    float time = 0;  // the tick count (ms) at which it was added
};
