// For the tests of the SDL back end: a hidden SDL window and the SDL events the windowing system
// would send.
#pragma once
#include <cstdint>

#include "platform/events/events.h"

namespace events::testing {

// Starts SDL's video on its dummy driver (no display needed) and opens a hidden window; null
// when that fails. CloseSdlTestWindow closes it and stops the video again.
void* OpenSdlTestWindow();
void CloseSdlTestWindow(void* window);

// Pushes into SDL's queue the event that stands for `kind` (not Command): a window event of
// `window` (null for no window), mouse motion to (x, y), a size change to x by y, or a quit.
void PushSdlEvent(Kind kind, void* window, int32_t x = 0, int32_t y = 0);

}  // namespace events::testing
