// Sound effects: a SoundManager over the sound device, and Sound, one effect from a WAVE file in
// one or more buffers so that it can overlap itself. The device never loses a buffer, so nothing
// has to be restored before a play.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "shell/sound/wave_file.h"

namespace sound {

// Result codes: 0 or above for success, negative for failure.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = int32_t(0x80004005);
constexpr int32_t kInvalidArgument = int32_t(0x80070057);
constexpr int32_t kNotInitialized = int32_t(0x800401F0);

// A readable description of a code.
std::string ErrorText(int32_t code);

// Creation flags: what a sound's buffers let Play change, and effects (each buffer then has its
// own copy of the data).
constexpr uint32_t kCtrlFrequency = 0x20;
constexpr uint32_t kCtrlPan = 0x40;
constexpr uint32_t kCtrlVolume = 0x80;
constexpr uint32_t kCtrlFx = 0x200;
// Play flags.
constexpr uint32_t kPlayLooping = 0x1;
constexpr int kFrequencyUnchanged = -1;

}  // namespace sound

// What plays the sounds: the sound card, or nothing (headless runs), keeping every play state.
enum class SoundOutput { Card, Null };

class Sound {
public:
    Sound(std::vector<std::unique_ptr<audio::SoundBuffer>> buffers, uint32_t flags);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays on the first buffer that is not playing, else on a random one (one draw of the game's
    // generator), from that buffer's position: a buffer still playing goes on where it is.
    // Volume, frequency and pan apply only when the creation flags allow them.
    int32_t Play(uint32_t flags = 0, int volume = audio::kVolumeFull, int frequency = sound::kFrequencyUnchanged,
                 int pan = audio::kPanCentre);
    // Stops every buffer, keeping its position.
    int32_t Stop();
    // Every buffer's position to the start.
    int32_t Reset();

    audio::SoundBuffer* GetFreeBuffer();
    size_t BufferCount() const { return buffers_.size(); }
    audio::SoundBuffer& Buffer(size_t i) { return *buffers_[i]; }

private:
    std::vector<std::unique_ptr<audio::SoundBuffer>> buffers_;
    uint32_t flags_;
};

// The bytes of one buffer of `size` bytes from the start of the file's samples: with `repeat`
// the samples again until it is full, else silence (0x80 for 8-bit sound, 0 otherwise).
std::vector<uint8_t> FillBuffer(WaveFile& wave, uint32_t size, bool repeat);

class SoundManager {
public:
    // Opens the sound device, closing one opened before. kFail, with the reason, without one.
    int32_t Initialize(SoundOutput output, std::string* error = nullptr);
    // The format the device mixes in: PCM of 1 or 2 channels, 8 or 16 bits, at the rate given.
    // Call it before any sound or music is made.
    int32_t SetPrimaryBufferFormat(int channels, uint32_t frequency, int bits, std::string* error = nullptr);
    // A sound from a WAVE file in `bufferCount` buffers.
    int32_t Create(std::unique_ptr<Sound>& out, std::string_view path, uint32_t flags, int bufferCount,
                   std::string* error = nullptr);

    // The open device, shared with the music player; null before Initialize.
    const std::shared_ptr<audio::Device>& Device() const { return device_; }
    const audio::WaveFormat& PrimaryFormat() const { return primary_; }

private:
    std::shared_ptr<audio::Device> Open(uint32_t mixFrequency, std::string* error);

    SoundOutput output_ = SoundOutput::Null;
    std::shared_ptr<audio::Device> device_;
    audio::WaveFormat primary_;
};
