// The key table: every DirectInput code the game names, from the USB usage of its key (SDL's
// scancodes are USB usages).
#include <gtest/gtest.h>

#include <set>

#include "platform/input/scancodes.h"

namespace {

// One row of the table: the scancode passed in, the DirectInput code expected back and a label
// used only in failure messages. Two scancodes may share a code, as 49 and 50 both give 0x2B and
// 127 and 262 both give 0xA0, so the table cannot simply be inverted.
struct Key {
    int usb;
    int dik;
    const char* name;
};

// Many codes from 0x80 up are the second key of a pair: the code of the first plus 0x80. Return is
// 0x1C and numpad enter 0x9C; left ctrl is 0x1D and right ctrl 0x9D. Scancodes from 258 up are
// numbers SDL gives to media and browser keys, outside the range of USB keyboard usages.
constexpr Key kKeys[] = {
    {41, 0x01, "escape"}, {30, 0x02, "1"}, {31, 0x03, "2"}, {32, 0x04, "3"}, {33, 0x05, "4"},
    {34, 0x06, "5"}, {35, 0x07, "6"}, {36, 0x08, "7"}, {37, 0x09, "8"}, {38, 0x0A, "9"},
    {39, 0x0B, "0"}, {45, 0x0C, "-"}, {46, 0x0D, "="}, {42, 0x0E, "backspace"}, {43, 0x0F, "tab"},
    {20, 0x10, "q"}, {26, 0x11, "w"}, {8, 0x12, "e"}, {21, 0x13, "r"}, {23, 0x14, "t"},
    {28, 0x15, "y"}, {24, 0x16, "u"}, {12, 0x17, "i"}, {18, 0x18, "o"}, {19, 0x19, "p"},
    {47, 0x1A, "["}, {48, 0x1B, "]"}, {40, 0x1C, "return/enter"}, {224, 0x1D, "left ctrl"},
    {4, 0x1E, "a"}, {22, 0x1F, "s"}, {7, 0x20, "d"}, {9, 0x21, "f"}, {10, 0x22, "g"},
    {11, 0x23, "h"}, {13, 0x24, "j"}, {14, 0x25, "k"}, {15, 0x26, "l"}, {51, 0x27, ";"},
    {52, 0x28, "'"}, {53, 0x29, "accent grave"}, {225, 0x2A, "left shift"}, {49, 0x2B, "\\"},
    {50, 0x2B, "\\ (ISO key left of return)"},
    {29, 0x2C, "z"}, {27, 0x2D, "x"}, {6, 0x2E, "c"}, {25, 0x2F, "v"}, {5, 0x30, "b"},
    {17, 0x31, "n"}, {16, 0x32, "m"}, {54, 0x33, ","}, {55, 0x34, "."}, {56, 0x35, "/"},
    {229, 0x36, "right shift"}, {85, 0x37, "*"}, {226, 0x38, "left alt"}, {44, 0x39, "space"},
    {57, 0x3A, "caps lock"}, {58, 0x3B, "f1"}, {59, 0x3C, "f2"}, {60, 0x3D, "f3"}, {61, 0x3E, "f4"},
    {62, 0x3F, "f5"}, {63, 0x40, "f6"}, {64, 0x41, "f7"}, {65, 0x42, "f8"}, {66, 0x43, "f9"},
    {67, 0x44, "f10"}, {83, 0x45, "num lock"}, {71, 0x46, "scroll lock"}, {95, 0x47, "numpad 7"},
    {96, 0x48, "numpad 8"}, {97, 0x49, "numpad 9"}, {86, 0x4A, "numpad -"}, {92, 0x4B, "numpad 4"},
    {93, 0x4C, "numpad 5"}, {94, 0x4D, "numpad 6"}, {87, 0x4E, "numpad +"}, {89, 0x4F, "numpad 1"},
    {90, 0x50, "numpad 2"}, {91, 0x51, "numpad 3"}, {98, 0x52, "numpad 0"}, {99, 0x53, "numpad ."},
    {100, 0x56, "< > |"}, {68, 0x57, "f11"}, {69, 0x58, "f12"}, {104, 0x64, "f13"},
    {105, 0x65, "f14"}, {106, 0x66, "f15"}, {136, 0x70, "kana"}, {135, 0x73, "/ ?"},
    {138, 0x79, "convert"}, {139, 0x7B, "no convert"}, {137, 0x7D, "yen"}, {133, 0x7E, "numpad ."},
    {259, 0x90, "previous track"}, {258, 0x99, "next track"}, {88, 0x9C, "numpad enter"},
    {228, 0x9D, "right ctrl"}, {127, 0xA0, "mute"}, {262, 0xA0, "mute (consumer key)"},
    {266, 0xA1, "calculator"}, {261, 0xA2, "play / pause"}, {260, 0xA4, "media stop"},
    {129, 0xAE, "volume -"}, {128, 0xB0, "volume +"}, {269, 0xB2, "web home"},
    {84, 0xB5, "numpad /"}, {70, 0xB7, "print screen"}, {230, 0xB8, "right alt"},
    {72, 0xC5, "pause"}, {74, 0xC7, "home"}, {82, 0xC8, "up"}, {75, 0xC9, "page up"},
    {80, 0xCB, "left"}, {79, 0xCD, "right"}, {77, 0xCF, "end"}, {81, 0xD0, "down"},
    {78, 0xD1, "page down"}, {73, 0xD2, "insert"}, {76, 0xD3, "delete"},
    {227, 0xDB, "left windows key"}, {231, 0xDC, "right windows key"}, {101, 0xDD, "appmenu key"},
    {102, 0xDE, "system power"}, {282, 0xDF, "system sleep"}, {268, 0xE5, "web search"},
    {274, 0xE6, "web favorites"}, {273, 0xE7, "web refresh"}, {272, 0xE8, "web stop"},
    {271, 0xE9, "web forward"}, {270, 0xEA, "web back"}, {267, 0xEB, "my computer"},
    {265, 0xEC, "mail"}, {263, 0xED, "media select"},
    // Keys the game has no name for still get their Windows codes.
    {103, 0x59, "keypad ="}, {107, 0x67, "f16"}, {115, 0x76, "f24"},
};

TEST(ScanCodes, EveryNamedKeyGetsItsDirectInputCode) {
    for (const Key& key : kKeys) {
        // The label and usage go into the message because the loop carries on after a mismatch,
        // and one run then names each wrong row.
        EXPECT_EQ(input::DikFromSdlScancode(key.usb), key.dik) << key.name << " (usage " << key.usb << ")";
    }
}

// Complements the table test, which looks only at listed keys: this sweep also catches an unlisted
// scancode that lands on one of these codes.
TEST(ScanCodes, CodesOfKeysAPcKeyboardDoesNotHaveAreNeverProduced) {
    // NEC PC-98 and J-3100 keys, and the wake key, which SDL does not report.
    const std::set<int> foreign = {0x8D, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0xB3, 0xE3, 0x54};
    // SDL's scancode array has 512 entries, so the sweep covers indices 0 to 511 and steps outside
    // at both ends, with -1 below and 512 and 513 above.
    for (int usb = -1; usb <= 513; ++usb) {
        int dik = input::DikFromSdlScancode(usb);
        // Scancodes without a mapping pass this check, since their result of 0 is not in the set.
        EXPECT_EQ(foreign.count(dik), 0u) << "usage " << usb;
    }
    // Scancode 0 is SDL's unknown key, and 512 is the first value past the end; both give 0,
    // meaning no key.
    EXPECT_EQ(input::DikFromSdlScancode(0), 0);
    EXPECT_EQ(input::DikFromSdlScancode(512), 0);
}

}  // namespace
