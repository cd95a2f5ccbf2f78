/*
 * Draws a block of text line by line, cutting each line at its "<" marks into segments that are
 * drawn one after another. The character after a "<" picks the colour of what follows, and that
 * colour carries over into later lines until another known tag changes it. Each line is first
 * measured on a copy without its tags, and half that width to the left of zero is where drawing
 * starts. The pulsing prompt comes last and is drawn even when the text is null or empty.
 */
#include "frontend/tagged_text.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"

namespace {

constexpr float kSize = 0.03f;
constexpr float kLineStep = 0.05f;
constexpr size_t kMaxLine = 500;

// A letter without a colour of its own keeps the current one, so an unknown tag is still cut out
// but changes nothing.
gfx::Color TagColour(char letter, gfx::Color current) {
    switch (letter) {
        case 'w': return 0xFFFFFFFF;
        case 'r': return 0xFFFF0000;
        case 'g': return 0xFF00FF00;
        case 'b': return 0xFF7777FF;
        case 'y': return 0xFFFFFF00;
        case 'o': return 0xFFFF8448;
        case 's': return 0xFF97A5AE;
        case 'c': return 0xFF45A2A7;
        case 'p': return 0xFFDD55EE;
        default: return current;
    }
}

// A closing newline opens no further line: "a\nb" and "a\nb\n" both count 2.
int LineCount(std::string_view text) {
    if (text.empty()) return 0;
    int n = 0;
    for (char c : text) n += c == '\n';
    return text.back() == '\n' ? n : n + 1;
}

// The line as it shows: every ">" goes, with the two characters before it.
std::string WithoutTags(std::string_view line) {
    std::string shown;
    for (char c : line) {
        if (c == '>') {
            // For "a<r>b" the string holds "a<r" when ">" arrives and shrinks to "a". With fewer
            // than two characters before the ">" it becomes empty, as the subtraction would wrap
            // round.
            shown.resize(shown.size() < 2 ? 0 : shown.size() - 2);
            continue;
        }
        shown += c;
    }
    return shown;
}

}  // namespace

void DrawTaggedText(const char* text) {
    TextureFont& font = *globalState.font;
    const std::string_view all(text ? text : "");
    float y = -0.03f * float(LineCount(all));
    gfx::Color colour = 0xFFFFFFFF;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = std::min(all.find('\n', at), all.size());
        end = std::min(end, at + kMaxLine);  // a longer run goes on as the next line
        const std::string_view line = all.substr(at, end - at);
        // Segments move on by the width the font draws them at, whatever the screen's shape.
        float x = -font.Advance(WithoutTags(line), kSize) / 2;
        size_t i = 0;
        while (i < line.size()) {
            const size_t stop = std::min(line.find('<', i), line.size());
            const std::string_view segment = line.substr(i, stop - i);
            DrawTextShadowed(font, x, y, 0, kSize, kSize, colour, segment);
            if (stop < line.size()) {
                if (stop + 1 < line.size()) colour = TagColour(line[stop + 1], colour);
                i = std::min(stop + 3, line.size());  // the tag's three characters, whatever they are
            } else {
                i = stop;
            }
            x += font.Advance(segment, kSize);
            // An empty segment, as before a tag that opens the line, also moves x on by 0.01.
            x += !segment.empty() && segment.back() == ' ' ? font.Advance(",", kSize) : 0.01f;
        }
        y += kLineStep;
        at = end < all.size() && all[end] == '\n' ? end + 1 : end;
    }
    // 628 ticks times 0.01 is 6.28, almost a full turn of the sine, so the wrap makes no visible
    // jump. The size swings between 0.024 and 0.036.
    const float pulse = 0.03f * (1 + 0.2f * std::sin(0.01f * float(os::TickCount() % 628)));
    DrawTextShadowed(font, 0, y, 0, pulse, pulse, 0xFFFFFFFF, "Press enter to continue", TextureFont::kCentreX);
}
