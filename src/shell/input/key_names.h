// Display names of keys by DirectInput scan code, as the control set-up shows and stores them.
#pragma once

// The lower-case English name of a scan code ("left ctrl", "numpad 7"), at most 17 characters;
// "some unknown key" for a code without a name.
const char* KeyName(int scanCode);
