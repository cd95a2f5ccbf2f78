// Pieces the audio back ends share.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"

namespace audio::detail {

constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// The bytes of `size` that a buffer of `format` holds (whole blocks), or 0 with the reason.
uint32_t CheckBuffer(const WaveFormat& format, size_t size, std::string* error);
bool VolumeInRange(int volume);
bool PanInRange(int pan);
bool FrequencyInRange(uint32_t samplesPerSec);
// The linear gain of a volume in hundredths of a decibel.
float Gain(int volume);

// An MP3 file decoded to 16-bit samples.
class Mp3Decoder {
public:
    // Null, with the reason, for a file that is missing or holds no MP3 audio.
    static std::unique_ptr<Mp3Decoder> Open(std::string_view path, std::string* error);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    uint32_t Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Decodes up to `frames` frames (interleaved samples); fewer at the end of the track, 0 after
    // it or when the rest of the file is damaged.
    size_t Read(int16_t* out, size_t frames);
    bool Rewind();
    // The length of the track in frames (reads through the file once).
    uint64_t LengthFrames();

private:
    explicit Mp3Decoder(void* handle) : handle_(handle) {}
    void* handle_;
    uint32_t rate_ = 0;
    int channels_ = 0;
    bool ended_ = false;
};

// A device that does nothing: what the OpenAL back end becomes without a sound card.
std::unique_ptr<Device> CreateSilentDevice(std::string error);

}  // namespace audio::detail
