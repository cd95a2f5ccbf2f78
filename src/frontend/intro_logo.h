// The intro shown when the program starts: blocks fall into the maker's logo, which fades in and out.
#pragma once

class IntroLogo {
public:
    // Draws the intro's current picture.
    void Render();

    bool finished = false;  // set when the intro is over or the player skipped it
};
