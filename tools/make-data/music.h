// The game's music: short loopable pieces synthesised here and encoded to MP3 with lame.
#pragma once
#include <string>
#include <vector>

namespace makedata {

constexpr int kMusicRate = 44100;

struct Chord {
    int root;    // semitones above the key
    bool minor;
};

struct Song {
    const char* name;  // "Music/" + name + ".mp3"
    const char* what;
    int bpm;
    int key;                   // MIDI note of the key's root (bass octave)
    bool minorScale;
    std::vector<Chord> chords;  // one per bar, repeated to fill the piece
    int bars;
    int drums;                 // 0 none, 1 rock, 2 driving, 3 march, 4 half-time
    int lead;                  // 0 none, 1 square, 2 brass, 3 bell
    bool arpeggio;
    unsigned seed;
};

const std::vector<Song>& Songs();

// Interleaved stereo samples of one loop of the song: its length is exactly its bars, and the
// tails of the last notes are folded onto its start so that it repeats without a seam.
std::vector<float> RenderSong(const Song& song);

}  // namespace makedata
