// The credits screen shown before the program exits: timed pages of text on a full-screen picture.
#pragma once
#include <span>
#include <string_view>

struct CreditLine {
    float y;     // font coordinates, centred across the screen
    float size;  // the font's x and y scale
    std::string_view text;
};

// The lines of the page shown `seconds` after the credits began: none in the first second, the
// last page from 60 s on.
std::span<const CreditLine> CreditsPage(float seconds);
