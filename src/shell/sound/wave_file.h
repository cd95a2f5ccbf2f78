// Reading a RIFF WAVE file: its format from the "fmt " chunk and its samples from "data". Every
// size is checked against the file, so a damaged file gives an error, never a read past its end.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/riff.h"

class WaveFile {
public:
    // Reads the header of a data path such as "Sounds//shot.wav" and moves to the first sample.
    // False, with the reason, for a file that cannot be read or is not a WAVE file.
    bool Open(std::string_view path, std::string* error = nullptr);
    // The same for a file's bytes in memory.
    bool Open(std::vector<uint8_t> bytes, std::string* error = nullptr);
    // Copies at most the rest of the samples; returns how many bytes it copied.
    size_t Read(uint8_t* out, size_t size);
    // Back to the first sample.
    void ResetFile();
    void Close();

    const audio::WaveFormat& Format() const { return format_; }
    // The bytes a format other than PCM carries after its first 16.
    const std::vector<uint8_t>& ExtraFormatBytes() const { return extra_; }
    uint32_t DataSize() const { return data_.size; }

private:
    bool ReadHeader(std::string* error);

    std::unique_ptr<audio::RiffReader> reader_;
    audio::RiffChunk riff_, data_;
    audio::WaveFormat format_;
    std::vector<uint8_t> extra_;
};
