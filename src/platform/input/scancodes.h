// SDL's key numbering (USB HID usages) turned into DirectInput scan codes.
#pragma once
#include <cstdint>

namespace input {

// The DirectInput scan code of an SDL scancode: the set-1 code that Windows reports for the
// same key, 0x80 added for E0-prefixed keys. 0 for keys DirectInput has no code for.
uint8_t DikFromSdlScancode(int sdlScancode);

}  // namespace input
