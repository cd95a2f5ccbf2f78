// The game's sound effects: the 28 sound slots and the files behind them.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "audio.h"

namespace makedata {

constexpr int kSoundRate = 22050;

struct SoundFile {
    const char* name;   // "Sounds/" + name + ".wav"
    const char* what;
    Buffer (*synth)();  // null for a spoken line
    const char* voice;  // the words of a spoken line
};

// Every sound file, in slot order.
const std::vector<SoundFile>& SoundFiles();

// The name of each of the 28 slots, empty for slot 14, which has no file.
const std::array<std::string, 28>& SoundSlots();

// Speaks `words` with espeak-ng and processes the voice with sox (no dither, fixed options)
// into mono samples at kSoundRate; `work` is a scratch folder. Throws on failure.
Buffer Speak(const std::string& words, const std::string& work);

}  // namespace makedata
