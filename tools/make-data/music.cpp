/*
 * Synthesises looping songs from compact scores: tempo, key, chords, drum pattern and lead style.
 * Songs holds the scores; RenderSong walks one bar by bar, asking the instrument functions for
 * mono buffers that Stereo::Add sums at a given time, gain and pan. Sound running past the last
 * bar is folded onto the start so the song can repeat, and the result is interleaved left and
 * right samples. One generator seeded by the song feeds both the melody and the drum noise, so
 * reordering its calls changes the music.
 */
#include "music.h"

#include <algorithm>
#include <cmath>

#include "audio.h"

namespace makedata {

namespace {

constexpr int R = kMusicRate;

// MIDI note 69 is 440 Hz and twelve steps double the frequency, so 57 gives 440 * 2^-1 = 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A stereo mix being built.
struct Stereo {
    // Both channels must keep the same length: Add checks its index against l alone before writing
    // to both.
    std::vector<float> l, r;
    explicit Stereo(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    void Add(const Buffer& b, double at, float gain, float pan) {  // pan -1 left .. +1 right
        // `at` is in seconds, rounded to the nearest sample; it must not be negative because the
        // index is unsigned.
        size_t start = static_cast<size_t>(at * R + 0.5);
        // Equal-power panning: the squares of gl and gr add up to gain squared, so a centred sound
        // gets about 0.707 of the gain on each side. pan has to stay within -1..1, or one square
        // root gets a negative argument.
        float gl = gain * std::sqrt(0.5f * (1 - pan)), gr = gain * std::sqrt(0.5f * (1 + pan));
        for (size_t i = 0; i < b.Size() && start + i < l.size(); ++i) {
            l[start + i] += b.s[i] * gl;
            r[start + i] += b.s[i] * gr;
        }
    }
};

Buffer Kick() {
    Buffer b(R, 0.3);
    double phase = 0;
    for (size_t i = 0; i < b.Size(); ++i) {
        double t = static_cast<double>(i) / R;
        b.s[i] = Sine(phase) * Decay(t, 0.12);
        // The phase counts cycles and is accumulated because the pitch keeps falling, from 155 Hz
        // at the start towards 45 Hz; multiplying the current frequency by t would distort the
        // sweep.
        phase += (45 + 110 * std::exp(-t / 0.03)) / R;
    }
    return b;
}

Buffer Snare(os::Random& random) {
    Buffer b = Noise(R, 0.25, random);
    HighPass(b, 1200);
    Shape(b, 0.001, 0.07);
    // The high-pass has thinned out the low end of the noise, so this short tone below 200 Hz
    // gives the drum its body.
    b.Mix(Tone(R, 0.15, 190, 170, 0, 0.001, 0.05), 0, 0.5f);
    return b;
}

Buffer Hat(os::Random& random, double tau) {
    Buffer b = Noise(R, 0.1, random);
    HighPass(b, 7000);
    Shape(b, 0.0005, tau);
    return b;
}

// A note of the bass: a filtered saw.
Buffer Bass(int midi, double seconds) {
    Buffer b = Tone(R, seconds, NoteHz(midi), NoteHz(midi), 1, 0.005, seconds * 0.6);
    LowPass(b, 900, 300);
    return b;
}

// A held pad chord: detuned saws behind a soft filter.
Buffer Pad(const std::vector<int>& notes, double seconds) {
    Buffer b(R, seconds);
    for (int n : notes) {
        for (double detune : {-0.004, 0.004}) {
            // The two saws sit 0.4% either side of the note: for 220 Hz, 219.12 and 220.88, which
            // beat about 1.8 times a second and thicken the chord.
            double f = NoteHz(n) * (1 + detune);
            b.Mix(Tone(R, seconds, f, f, 1, seconds * 0.25, seconds * 2), 0, 0.25f);
        }
    }
    LowPass(b, 1400, 1400);
    for (size_t i = 0; i < b.Size(); ++i) {  // release at the end of the bar
        // A linear fade over the last 80 ms avoids a click. RenderSong asks for 50 ms more than a
        // bar, so the fade overlaps the next bar's pad.
        double left = static_cast<double>(b.Size() - i) / R;
        if (left < 0.08) b.s[i] *= static_cast<float>(left / 0.08);
    }
    return b;
}

// Any style other than 1 or 2 gives the bell, which RenderSong also uses for arpeggios by passing
// 3. A song's lead of 0 means no tune and is filtered out before this call.
Buffer Lead(int midi, double seconds, int style) {
    double f = NoteHz(midi);
    Buffer b(R, seconds);
    if (style == 1) {  // square with a little vibrato
        double phase = 0;
        for (size_t i = 0; i < b.Size(); ++i) {
            double t = static_cast<double>(i) / R;
            b.s[i] = Square(phase, 0.35) * Envelope(t, 0.01, seconds * 0.8);
            // The vibrato varies the phase step, not the phase itself, so the wave stays
            // continuous while the pitch swings 0.4% each way, 5.5 times a second.
            phase += f * (1 + 0.004 * std::sin(2 * 3.14159265 * 5.5 * t)) / R;
        }
        LowPass(b, 3500, 2500);
    } else if (style == 2) {  // brass: a saw whose filter opens on the attack
        b = Tone(R, seconds, f, f, 1, 0.03, seconds);
        LowPass(b, 2500, 900);
    } else {  // bell: two sine partials
        b = Tone(R, seconds, f, f, 0, 0.002, 0.4);
        b.Mix(Tone(R, seconds, f * 3.01, f * 3.01, 0, 0.002, 0.15), 0, 0.3f);
    }
    for (size_t i = 0; i < b.Size(); ++i) {
        double left = static_cast<double>(b.Size() - i) / R;
        if (left < 0.02) b.s[i] *= static_cast<float>(left / 0.02);
    }
    return b;
}

std::vector<int> Triad(int root, bool minor) { return {root, root + (minor ? 3 : 4), root + 7}; }

// The nearest note of the scale at or below `n`, counting `key` as degree 0.
int InScale(int n, int key, bool minor) {
    static const int majorSteps[7] = {0, 2, 4, 5, 7, 9, 11}, minorSteps[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* steps = minor ? minorSteps : majorSteps;
    for (int d = 0; d < 12; ++d) {
        // The second remainder keeps rel in 0..11 even when the note lies below the key.
        // Neighbouring scale notes are at most two semitones apart, so the search ends at d = 0 or
        // 1.
        int rel = (((n - d - key) % 12) + 12) % 12;
        for (int k = 0; k < 7; ++k) {
            if (steps[k] == rel) return n - d;
        }
    }
    return n;
}

}  // namespace

std::vector<float> RenderSong(const Song& song) {
    const double beat = 60.0 / song.bpm, bar = 4 * beat;
    // bars must be positive, since the fold below takes a remainder by the loop length. At 96 bpm
    // a bar is 2.5 s, so 16 bars make a 40 s loop.
    const double length = bar * song.bars;
    const size_t loop = static_cast<size_t>(length * R + 0.5);
    Stereo mix(loop + static_cast<size_t>(3.0 * R));  // room for the tails
    os::Random random(song.seed);

    // A two-bar motif of eighth notes (-1 rests), reused with variations every other phrase.
    std::vector<int> motif;
    for (int i = 0; i < 16; ++i) motif.push_back(random.Next() % 5 == 0 ? -1 : random.Next() % 8);

    for (int b = 0; b < song.bars; ++b) {
        const double t0 = b * bar;
        // The progression repeats when it is shorter than the song; it must hold at least one
        // chord.
        const Chord chord = song.chords[static_cast<size_t>(b) % song.chords.size()];
        const int root = song.key + chord.root;
        std::vector<int> triad = Triad(root + 24, chord.minor);
        mix.Add(Pad(triad, bar + 0.05), t0, 0.22f, 0.0f);

        // Bass: roots and fifths in eighths (quarters when slow).
        const int steps = song.bpm >= 110 ? 8 : 4;
        for (int i = 0; i < steps; ++i) {
            // Every fourth step plays the fifth, and the driving pattern lifts odd steps an
            // octave: there step 3 is root + 7 + 12.
            int note = root + ((i % 4 == 3) ? 7 : 0) + (song.drums == 2 && i % 2 ? 12 : 0);
            double len = bar / steps;
            mix.Add(Bass(note, len * 0.9), t0 + i * len, 0.45f, 0.0f);
        }

        if (song.arpeggio) {
            for (int i = 0; i < 16; ++i) {
                // Climbs the triad, then the same notes an octave up, restarting every six steps:
                // 57, 60, 64 gives 57 60 64 69 72 76 57 and so on.
                int note = triad[static_cast<size_t>(i % 3)] + 12 * (i / 3 % 2);
                mix.Add(Lead(note, beat / 4 * 0.9, 3), t0 + i * beat / 4, 0.08f, -0.5f);
            }
        }

        if (song.lead != 0 && b % 8 >= 2) {  // the tune rests for the first two bars of each phrase
            for (int i = 0; i < 8; ++i) {
                // Even bars read the motif's first eight entries, odd bars the last eight.
                int m = motif[static_cast<size_t>((b % 2) * 8 + i)];
                if (m < 0) continue;
                if (b % 8 >= 6 && i >= 4) m = (m + 2) % 8;  // the phrase's answer
                // Spreads 0..7 over an octave as 0, 1, 3, 4, 6, 7, 9, 10 semitones, then snaps
                // down to the song's scale. With key and root 40 in minor, m = 4 gives 82, which
                // is off the scale and becomes 81.
                int note = InScale(root + 24 + 12 + (m * 12) / 8, song.key, song.minorScale);
                if (i % 4 == 0) note = triad[static_cast<size_t>(m % 3)] + 12;  // chord tones on the strong beats
                mix.Add(Lead(note, beat / 2 * 0.95, song.lead), t0 + i * beat / 2, song.lead == 2 ? 0.18f : 0.13f, 0.3f);
            }
        }

        for (int i = 0; i < 16; ++i) {  // sixteenth steps of the drum pattern
            double t = t0 + i * beat / 4;
            switch (song.drums) {
                case 1:  // rock
                    if (i == 0 || i == 8 || i == 10) mix.Add(Kick(), t, 0.7f, 0);
                    if (i == 4 || i == 12) mix.Add(Snare(random), t, 0.35f, 0.1f);
                    if (i % 2 == 0) mix.Add(Hat(random, 0.03), t, 0.12f, -0.3f);
                    break;
                case 2:  // driving: four on the floor
                    if (i % 4 == 0) mix.Add(Kick(), t, 0.75f, 0);
                    if (i == 4 || i == 12) mix.Add(Snare(random), t, 0.35f, 0.1f);
                    // The off-beat eighths ring longer and louder, like an open hat between the
                    // kicks.
                    mix.Add(Hat(random, i % 4 == 2 ? 0.08 : 0.02), t, i % 4 == 2 ? 0.14f : 0.07f, -0.3f);
                    break;
                case 3:  // march
                    if (i == 0 || i == 8) mix.Add(Kick(), t, 0.6f, 0);
                    // The last four sixteenths form a quieter roll leading into the next bar.
                    if (i >= 12 || i % 4 == 0 || i == 6) mix.Add(Snare(random), t, i >= 12 ? 0.18f : 0.3f, 0.1f);
                    break;
                case 4:  // half time
                    if (i == 0 || i == 6) mix.Add(Kick(), t, 0.65f, 0);
                    // One snare on the third beat, instead of on the second and fourth, makes the
                    // tempo feel halved.
                    if (i == 8) mix.Add(Snare(random), t, 0.35f, 0.1f);
                    if (i % 4 == 0) mix.Add(Hat(random, 0.05), t, 0.1f, -0.3f);
                    break;
                default:
                    break;
            }
        }
    }

    // Fold the tails past the loop point onto the start, then limit gently.
    std::vector<float> out(loop * 2);
    float peak = 0;
    for (size_t i = 0; i < mix.l.size(); ++i) {
        // Sample loop + k lands on k, so the last bar's tails sound under the first bar, as they
        // would on a repeat.
        size_t j = i % loop;
        out[j * 2] += mix.l[i];
        out[j * 2 + 1] += mix.r[i];
    }
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // One gain for both channels brings the loudest sample to 0.9, raising quiet mixes too: a peak
    // of 1.8 gives 0.5. It is measured after the fold, which can add to the peak; silence keeps a
    // gain of 1.
    const float gain = peak > 0 ? 0.9f / peak : 1.0f;
    for (float& v : out) v *= gain;
    return out;
}

// Chord roots are semitones above the key: in game1, key 40 with {8, false} is a major chord on
// 48. Each bar count here is a multiple of its four chords, so the loop restarts after a complete
// progression.
const std::vector<Song>& Songs() {
    // Keys as MIDI bass notes: 33 A1, 36 C2, 38 D2, 40 E2, 41 F2, 43 G2.
    static const std::vector<Song> songs = {
        {"menu", "calm minor theme with a bell arpeggio", 96, 33, true, {{0, true}, {8, false}, {3, false}, {10, false}}, 16, 4, 1, true, 11},
        {"game1", "rock in E minor", 124, 40, true, {{0, true}, {0, true}, {8, false}, {10, false}}, 16, 1, 1, false, 21},
        {"game2", "driving in D minor", 132, 38, true, {{0, true}, {10, false}, {8, false}, {7, true}}, 16, 2, 2, false, 22},
        {"game3", "bright rock in G major", 120, 43, false, {{0, false}, {7, false}, {9, true}, {5, false}}, 16, 1, 1, true, 23},
        {"game4", "heavy half-time in C minor", 100, 36, true, {{0, true}, {3, false}, {5, true}, {7, true}}, 12, 4, 2, false, 24},
        {"game5", "fast arpeggios in A minor", 140, 33, true, {{0, true}, {5, true}, {10, false}, {3, false}}, 20, 2, 0, true, 25},
        {"game6", "steady groove in F major", 116, 41, false, {{0, false}, {5, false}, {2, true}, {7, false}}, 16, 1, 3, false, 26},
        {"suddendeath", "urgent, climbing bass", 160, 38, true, {{0, true}, {1, false}, {3, false}, {1, false}}, 16, 2, 1, false, 31},
        {"military", "march with brass", 108, 36, false, {{0, false}, {5, false}, {7, false}, {0, false}}, 16, 3, 2, false, 41},
        {"credits", "slow major theme", 88, 41, false, {{0, false}, {9, true}, {5, false}, {7, false}}, 16, 4, 3, true, 51},
    };
    return songs;
}

}  // namespace makedata
