/*
 * Edits a text buffer in place from one frame of key state. Backspace acts first, on the repeat
 * flags, then each released key appends its character and uses up its latch. Both arrays are of
 * the kind UpdateKeyLatches fills, so that update belongs before this step.
 */
#include "shell/input/text_entry.h"

#include <cstring>

namespace {

constexpr int kBackspace = 0x0E;
constexpr int kLeftShift = 0x2A, kRightShift = 0x36;
constexpr int kOneKey = 0x02, kMinusKey = 0x0C;

struct KeyChar {
    unsigned char code;
    char c;
};

// The letters a to z by scan code, in alphabetical order.
constexpr unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The keys that type the same with or without shift, in the order they are appended.
constexpr KeyChar kOthers[] = {
    {0x0B, '0'}, {0x03, '2'}, {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
    {0x09, '8'}, {0x0A, '9'}, {0x0C, '-'}, {0x0D, '='}, {0x1A, '['}, {0x1B, ']'}, {0x27, ';'},
    {0x28, '\''}, {0x29, '\''}, {0x2B, '\\'}, {0x33, ','}, {0x34, '.'}, {0x35, '/'}, {0x37, '*'},
    {0x39, ' '}, {0x52, '0'}, {0x4F, '1'}, {0x50, '2'}, {0x51, '3'}, {0x4B, '4'}, {0x4C, '5'},
    {0x4D, '6'}, {0x47, '7'}, {0x48, '8'}, {0x49, '9'}, {0x4A, '-'}, {0x4E, '+'}, {0x53, '.'},
    {0x56, '|'}, {0x8D, '='}, {0x91, '@'}, {0x92, ':'}, {0x93, '_'}, {0xB3, ','}, {0xB5, '/'},
};

}  // namespace

void TextEntryStep(char* buffer, int maxSize, const input::KeyState& keys, input::KeyState& released,
                   const input::KeyState& pressedRepeat) {
    if (!buffer || maxSize < 1) return;
    // Reads at most maxSize - 1 bytes, so a text without a terminator is cut there rather than
    // read past its end.
    size_t length = strnlen(buffer, size_t(maxSize) - 1);
    buffer[length] = '\0';
    if (length > 0 && pressedRepeat[kBackspace]) buffer[--length] = '\0';

    auto type = [&](int code, char c) {
        // Leaves room for the terminator: with maxSize 4, a fourth character is refused because 3
        // + 1 >= 4. A refused key keeps its latch and can still be typed on a later call.
        if (!released[size_t(code)] || length + 1 >= size_t(maxSize)) return;
        released[size_t(code)] = 0;
        buffer[length++] = c;
        buffer[length] = '\0';
    };
    // Shift counts as it is now, not when the letter went down, so letting go of shift first gives
    // a small letter.
    bool shift = (keys[kLeftShift] | keys[kRightShift]) & input::kKeyDown;
    for (int i = 0; i < 26; ++i) type(kLetters[i], char((shift ? 'A' : 'a') + i));
    if (shift) {
        type(kOneKey, '!');
        // This uses up the latch, so the '-' row for the same key in kOthers types nothing
        // afterwards.
        type(kMinusKey, '?');
    } else {
        type(kOneKey, '1');
    }
    for (const KeyChar& k : kOthers) type(k.code, k.c);
}
