// Sound files made by the tests: WAVE bytes of any PCM shape, and MP3 files encoded by lame.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

namespace audiotest {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A chunk: id, size, data and the pad byte of an odd size.
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
    PutId(out, id);
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

inline std::vector<uint8_t> FmtChunk(const audio::WaveFormat& f) {
    std::vector<uint8_t> fmt;
    Put16(fmt, f.formatTag);
    Put16(fmt, f.channels);
    Put32(fmt, f.samplesPerSec);
    Put32(fmt, f.avgBytesPerSec);
    Put16(fmt, f.blockAlign);
    Put16(fmt, f.bitsPerSample);
    return fmt;
}

// A sine tone of `ms` milliseconds in the format.
inline std::vector<uint8_t> Tone(const audio::WaveFormat& f, uint32_t ms) {
    std::vector<uint8_t> pcm;
    uint32_t frames = f.samplesPerSec * ms / 1000;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = std::sin(2 * M_PI * 440.0 * i / f.samplesPerSec) * 0.5;
        for (int c = 0; c < f.channels; ++c) {
            if (f.bitsPerSample == 8) {
                pcm.push_back(uint8_t(128 + int(v * 127)));
            } else {
                Put16(pcm, uint16_t(int16_t(v * 32767)));
            }
        }
    }
    return pcm;
}

// A whole WAVE file; `extra` chunks go between "fmt " and "data".
inline std::vector<uint8_t> Wave(const audio::WaveFormat& f, const std::vector<uint8_t>& pcm,
                                 const std::vector<uint8_t>& extra = {}) {
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    PutChunk(body, "fmt ", FmtChunk(f));
    body.insert(body.end(), extra.begin(), extra.end());
    PutChunk(body, "data", pcm);
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body);
    return file;
}

// Encodes `ms` milliseconds of a 44.1 kHz stereo tone with lame into `mp3Path`.
inline bool MakeMp3(const std::string& mp3Path, uint32_t ms, std::string* error) {
    std::vector<uint8_t> wave = Wave(audio::PcmFormat(2, 44100, 16), Tone(audio::PcmFormat(2, 44100, 16), ms));
    std::string wavPath = mp3Path + ".wav";
    if (!os::WriteFileAtomic(wavPath, wave.data(), wave.size(), error)) return false;
    int status = os::RunProcess("lame", {"--quiet", "-b", "128", wavPath, mp3Path}, error);
    if (status != 0 && error && error->empty()) *error = "lame ended with " + std::to_string(status);
    return status == 0;
}

}  // namespace audiotest
