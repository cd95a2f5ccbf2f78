/*
 * Synthesises the sound effects from noise and tones, and makes the spoken lines by running two
 * external programs. Boom and Clang are the shared building blocks: most effects layer them with
 * tones at chosen delays, then level the result. SoundFiles ties a file name to either a synthesis
 * function or the words to speak, and SoundSlots gives the slot numbering. Noise seeds are fixed
 * numbers, so an effect does not change from run to run.
 */
#include "sounds.h"

#include <cmath>
#include <stdexcept>

#include "platform/os/files.h"
#include "platform/os/process.h"

namespace makedata {

namespace {

constexpr int R = kSoundRate;

// Noise is low-passed twice for a steeper cut and faded with tau, then a thump falling from 90 to
// 30 Hz goes on top. The thump is added after Normalize, so the sum can exceed 0.8; the callers
// here level their own result at the end.
Buffer Boom(double seconds, double cutoff, double tau, uint32_t seed) {
    os::Random random(seed);
    Buffer b = Noise(R, seconds, random);
    LowPass(b, cutoff, cutoff * 0.1);
    LowPass(b, cutoff, cutoff * 0.1);
    Shape(b, 0.004, tau);
    Buffer thump = Tone(R, seconds, 90, 30, 0, 0.002, tau * 0.6);
    b.Normalize(0.8f);
    b.Mix(thump, 0, 0.7f);
    return b;
}

Buffer Explosion() {
    Buffer b = Boom(1.3, 2500, 0.35, 1);
    Saturate(b, 2.0f);
    b.Normalize(0.95f);
    return b;
}

// The six crackles start at 0.25 s and then 0.27 s apart, so the last begins at 1.6 s and ends at
// 1.9 s, inside the 2.4 s blast. Their level falls from 0.35 to 0.14, and their seeds 20 to 25
// keep them from being copies.
Buffer Destruction() {
    Buffer b = Boom(2.4, 3000, 0.7, 2);
    // Debris: a few late crackles.
    for (int i = 0; i < 6; ++i) b.Mix(Boom(0.3, 4000, 0.05, 20 + i), 0.25 + 0.27 * i, 0.35f / (1 + i * 0.3f));
    Saturate(b, 2.5f);
    b.Normalize(0.95f);
    return b;
}

Buffer Shot() {
    Buffer b = Boom(0.35, 5000, 0.06, 3);
    b.Mix(Tone(R, 0.2, 320, 90, 2, 0.001, 0.04), 0, 0.25f);
    Saturate(b, 1.5f);
    b.Normalize(0.85f);
    return b;
}

// A second, duller blast follows 15 ms after the first, which thickens the attack without being
// heard as a separate shot.
Buffer Shotgun() {
    Buffer b = Boom(0.5, 7000, 0.1, 4);
    b.Mix(Boom(0.4, 3000, 0.08, 5), 0.015, 0.8f);
    Saturate(b, 2.5f);
    b.Normalize(0.9f);
    return b;
}

// The low-pass is given 600 and 4000 Hz, the reverse of the falling pair in Boom, and the tone
// climbs from 180 to 520 Hz with it.
Buffer RocketLaunch() {
    os::Random random(6);
    Buffer b = Noise(R, 0.9, random);
    LowPass(b, 600, 4000);
    HighPass(b, 200);
    Shape(b, 0.05, 0.35);
    b.Mix(Tone(R, 0.9, 180, 520, 1, 0.05, 0.3), 0, 0.15f);
    b.Normalize(0.85f);
    return b;
}

// A metallic clang: inharmonic partials over a click.
Buffer Clang(double base, uint32_t seed, double tau) {
    Buffer b(R, 0.6);
    // With base 420 the partials lie at 420, about 1159, 2268 and 3751 Hz, the higher ones quieter
    // and shorter. The top ratio limits base to about 1234 Hz, where that partial reaches half the
    // sample rate; the highest base used here is 1140.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    for (int k = 0; k < 4; ++k) b.Mix(Tone(R, 0.6, base * ratios[k], base * ratios[k], 0, 0.001, tau / (1 + k)), 0, 0.5f / (1 + k));
    b.Mix(Boom(0.1, 6000, 0.015, seed), 0, 0.6f);
    b.Normalize(0.85f);
    return b;
}

Buffer HitTank() { return Clang(420, 7, 0.25); }

// Hits on walls: dull thuds, some with a ricochet whine.
Buffer HitWall(int variant) {
    // A higher variant is brighter and rings longer: the cutoff runs from 1200 to 3200 Hz and tau
    // from 0.05 to 0.09 s. Variants 1 and 3 get the whine, which starts at 2700 or 3300 Hz and
    // falls to 900.
    Buffer b = Boom(0.35, 1200 + 500 * variant, 0.05 + 0.01 * variant, 30 + static_cast<uint32_t>(variant));
    if (variant % 2 == 1) b.Mix(Tone(R, 0.3, 2400 + 300 * variant, 900, 0, 0.01, 0.1), 0.02, 0.25f);
    b.Normalize(0.8f);
    return b;
}
// SoundFile holds a plain function pointer without parameters, so each variant needs its own
// wrapper. File numbers start at 1 and variants at 0.
Buffer HitWall1() { return HitWall(0); }
Buffer HitWall2() { return HitWall(1); }
Buffer HitWall3() { return HitWall(2); }
Buffer HitWall4() { return HitWall(3); }
Buffer HitWall5() { return HitWall(4); }

// Short square-wave notes, one after another.
Buffer Notes(const std::vector<double>& freqs, double step, double tau, int wave) {
    // A note lasts one step plus four tau, so tails overlap the next note and the last one ends
    // exactly with the buffer. Collect has four notes: 4 * 0.055 + 4 * 0.05 = 0.42 s.
    Buffer b(R, step * static_cast<double>(freqs.size()) + tau * 4);
    for (size_t i = 0; i < freqs.size(); ++i) {
        b.Mix(Tone(R, step + tau * 4, freqs[i], freqs[i], wave, 0.004, tau), step * static_cast<double>(i), 0.4f);
    }
    LowPass(b, 5000, 5000);
    b.Normalize(0.7f);
    return b;
}

Buffer BuildError() { return Notes({196, 147}, 0.16, 0.06, 2); }
Buffer Collect() { return Notes({1047, 1319, 1568, 2093}, 0.055, 0.05, 2); }
Buffer Research() { return Notes({523, 659, 587, 784, 698, 880, 1047}, 0.08, 0.04, 0); }

Buffer Upgrade() {
    Buffer b = Tone(R, 0.7, 200, 900, 1, 0.02, 0.3);
    LowPass(b, 800, 6000);
    b.Mix(Notes({523, 659, 784, 1047}, 0.09, 0.12, 2), 0.25, 0.8f);
    b.Normalize(0.8f);
    return b;
}

Buffer BuildTurret() {
    // A ratchet of clicks climbing in pitch, then a lock-in clang.
    Buffer b(R, 1.0);
    // The clicks start from 0 to 0.54 s and rise from 600 to 1140 Hz, leaving a short gap before
    // the final clang at 0.62 s.
    for (int i = 0; i < 10; ++i) b.Mix(Clang(600 + 60 * i, 40 + static_cast<uint32_t>(i), 0.02), 0.06 * i, 0.4f);
    b.Mix(Clang(300, 60, 0.3), 0.62, 0.9f);
    b.Normalize(0.85f);
    return b;
}

Buffer FactoryHum() {
    // A pulsing machine hum with two hammer blows.
    Buffer b = Tone(R, 1.2, 55, 55, 1, 0.1, 0.8);
    LowPass(b, 400, 400);
    // The gain swings between 0.2 and 1.0, so the hum pulses but never falls silent.
    for (size_t i = 0; i < b.Size(); ++i) b.s[i] *= 0.6f + 0.4f * Sine(6.0 * static_cast<double>(i) / R);
    b.Mix(Clang(180, 61, 0.15), 0.2, 0.6f);
    b.Mix(Clang(170, 62, 0.15), 0.6, 0.6f);
    b.Normalize(0.8f);
    return b;
}

Buffer Intro() {
    // A swelling chord while the blocks fall, soft knocks as they land, a chime with the logo.
    Buffer b(R, 12.0);
    for (double f : {110.0, 164.8, 220.0, 277.2}) {
        Buffer pad = Tone(R, 12.0, f, f, 1, 4.0, 3.0);
        LowPass(pad, 300, 1500);
        b.Mix(pad, 0, 0.2f);
    }
    // The 24 knocks run from 2.4 s to about 6.1 s, cycling through five pitches from 150 to 190
    // Hz; the chime enters at 6.0 s as they end.
    for (int i = 0; i < 24; ++i) b.Mix(Clang(150 + 10 * (i % 5), 70 + static_cast<uint32_t>(i), 0.03), 2.4 + 0.16 * i, 0.12f);
    b.Mix(Notes({880, 1109, 1319, 1760}, 0.12, 0.6, 0), 6.0, 0.7f);
    Shape(b, 0.01, 5.0);
    b.Normalize(0.8f);
    return b;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// Both scratch files have fixed names, so the next line spoken overwrites them, and calls that
// share a work folder must not overlap.
Buffer Speak(const std::string& words, const std::string& work) {
    const std::string raw = work + "/voice.wav", processed = work + "/voice.raw";
    std::string error;
    // A fixed voice, speed and pitch; the words go in as one argument, never through a shell.
    int status = os::RunProcess("espeak-ng", {"-v", "en-us", "-s", "150", "-p", "35", "-a", "160", "-w", raw, words}, &error);
    if (status != 0) throw std::runtime_error("espeak-ng failed for " + Quote(words) + ": " + error);
    // An announcer's voice: headroom, trimmed low end, compressed, a short slap echo, peak at
    // -1 dB; no dither.
    status = os::RunProcess("sox", {"-D", "-V1", raw, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r",
                                    std::to_string(kSoundRate), processed, "gain", "-6", "highpass", "150", "compand",
                                    "0.01,0.2", "-60,-40,-20,-12,0,-6", "-3", "-90", "0.02", "echo", "0.8", "0.7", "55",
                                    "0.3", "gain", "-n", "-1"},
                            &error);
    if (status != 0) throw std::runtime_error("sox failed for " + Quote(words) + ": " + error);
    std::vector<uint8_t> bytes;
    if (!os::ReadFile(processed, bytes, &error)) throw std::runtime_error(error);
    Buffer b(kSoundRate);
    // Two bytes make one signed sample, low byte first: 00 C0 is -16384, which becomes -0.5. An
    // odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
        b.s.push_back(static_cast<float>(v) / 32768.0f);
    }
    if (b.s.empty()) throw std::runtime_error("sox produced no samples for " + Quote(words));
    return b;
}

const std::vector<SoundFile>& SoundFiles() {
    // An entry sets either synth or voice and leaves the other null. As slot 14 has no entry, the
    // positions part ways there: "research" is entry 14 here but slot 15.
    static const std::vector<SoundFile> files = {
        {"explosion", "explosion", Explosion, nullptr},
        {"shot", "cannon shot", Shot, nullptr},
        {"hittank", "shell hitting a tank", HitTank, nullptr},
        {"hitwall1", "hit on a wall", HitWall1, nullptr},
        {"hitwall2", "hit on a wall, ricochet", HitWall2, nullptr},
        {"hitwall3", "hit on a wall", HitWall3, nullptr},
        {"hitwall4", "hit on a wall, ricochet", HitWall4, nullptr},
        {"hitwall5", "hit on a wall", HitWall5, nullptr},
        {"builderror", "cannot build here", BuildError, nullptr},
        {"buildturret", "turret going up", BuildTurret, nullptr},
        {"collect", "gold collected", Collect, nullptr},
        {"shotgun", "shotgun blast", Shotgun, nullptr},
        {"rocket", "rocket launch", RocketLaunch, nullptr},
        {"factory", "factory at work", FactoryHum, nullptr},
        {"research", "research done", Research, nullptr},
        {"upgrade", "upgrade bought", Upgrade, nullptr},
        {"greenwin", "voice", nullptr, "Green wins!"},
        {"bluewin", "voice", nullptr, "Blue wins!"},
        {"redwin", "voice", nullptr, "Red wins!"},
        {"yellowwin", "voice", nullptr, "Yellow wins!"},
        {"orangewin", "voice", nullptr, "Orange wins!"},
        {"purplewin", "voice", nullptr, "Purple wins!"},
        {"silverwin", "voice", nullptr, "Silver wins!"},
        {"cyanwin", "voice", nullptr, "Cyan wins!"},
        {"suddendeath", "voice", nullptr, "Sudden Death!"},
        {"intro", "the intro's swell, knocks and chime", Intro, nullptr},
        {"destruction", "a building destroyed", Destruction, nullptr},
    };
    return files;
}

const std::array<std::string, 28>& SoundSlots() {
    static const std::array<std::string, 28> slots = {
        "explosion", "shot",     "hittank",   "hitwall1", "hitwall2",  "hitwall3",  "hitwall4",
        "hitwall5",  "builderror", "buildturret", "collect", "shotgun", "rocket",   "factory",
        "",          "research", "upgrade",   "greenwin", "bluewin",   "redwin",    "yellowwin",
        "orangewin", "purplewin", "silverwin", "cyanwin", "suddendeath", "intro",   "destruction",
    };
    return slots;
}

}  // namespace makedata
