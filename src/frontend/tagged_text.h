// The colour-tagged text of briefings and campaign hints.
#pragma once

// Centred lines of text whose "<x>" tags change the colour, then the pulsing "Press enter to
// continue".
void DrawTaggedText(const char* text);
