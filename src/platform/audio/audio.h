// Sound effects in buffers and two MP3 music channels, with DirectSound's play rules.
//
// A program makes one Device (CreateOpenAlDevice for the sound card, CreateNullDevice for tests
// and headless runs), makes a SoundBuffer per effect (Duplicate for overlapping plays of one
// effect) and plays music on the two channels; it calls Device::Update once a frame on the game
// thread. Music is decoded and streamed on a thread of the device's own, so a stalled game thread
// does not interrupt it. Without a sound device every call is a harmless no-op.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace audio {

constexpr uint16_t kFormatPcm = 1;

// The format of sound data, laid out like the WAVE file's "fmt " chunk.
struct WaveFormat {
    uint16_t formatTag = kFormatPcm;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 44100;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
};

// PCM with the given channels, rate and bits per sample, the derived fields filled in.
WaveFormat PcmFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);

// Volumes are in hundredths of a decibel below full (0 full, -10000 silent); pan is the
// attenuation of the other side in hundredths of a decibel (-10000 left only, 10000 right only).
constexpr int kVolumeSilent = -10000, kVolumeFull = 0;
constexpr int kPanLeft = -10000, kPanCentre = 0, kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0, kFrequencyMin = 100, kFrequencyMax = 200000;

// One sound effect's data with its own play state.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // Plays from the current position. A buffer that is playing goes on where it is (only its
    // looping changes); one that ended by itself starts again from the beginning.
    virtual void Play(bool looping) = 0;
    // Stops and keeps the position: the next Play resumes there.
    virtual void Stop() = 0;
    // Moves to the start; a playing buffer goes on playing from there.
    virtual void Reset() = 0;
    virtual bool IsPlaying() = 0;
    // The play position in bytes from the start of the data.
    virtual uint32_t Position() = 0;
    // False, and nothing changes, for a value out of range.
    virtual bool SetVolume(int volume) = 0;
    // Mono buffers are placed towards the side; stereo buffers keep their own balance.
    virtual bool SetPan(int pan) = 0;
    // kFrequencyOriginal, or kFrequencyMin..kFrequencyMax samples a second.
    virtual bool SetFrequency(uint32_t samplesPerSec) = 0;
    // Another buffer over the same data, stopped at the start, with this one's volume, pan and
    // frequency.
    virtual std::unique_ptr<SoundBuffer> Duplicate() = 0;
    virtual const WaveFormat& Format() const = 0;
    virtual uint32_t Size() const = 0;
};

// One channel of MP3 music.
class MusicChannel {
public:
    virtual ~MusicChannel() = default;
    // Stops what the channel played and loads the file at its start, not playing. A file that is
    // missing or not MP3 leaves the channel empty and silent, and the reason in `error`.
    virtual bool Open(std::string_view path, std::string* error = nullptr) = 0;
    // Plays from the current position; after the track ended, from its start.
    virtual void Play() = 0;
    // Stops and keeps the position.
    virtual void Stop() = 0;
    // Plays from the start.
    virtual void Restart() = 0;
    virtual bool SetVolume(int volume) = 0;
    virtual bool IsPlaying() = 0;
    // True once after each time the track played to its end.
    virtual bool TakeEndNotice() = 0;
    // How far the track has played, in milliseconds.
    virtual uint32_t PositionMs() = 0;
};

constexpr int kMusicChannels = 2;

struct DeviceOptions {
    uint32_t mixFrequency = 0;  // samples a second of the mix; 0 for the device's own
};

class Device {
public:
    virtual ~Device() = default;
    // False when there is no sound device or it failed; every call then does nothing.
    virtual bool Available() const = 0;
    // Why the device is not available.
    virtual std::string Error() const = 0;
    // A buffer of `pcm`, which must be whole blocks of the format. Null, with the reason, for a
    // format that is not 8- or 16-bit PCM, mono or stereo, at kFrequencyMin..kFrequencyMax, or
    // for empty data.
    virtual std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, std::span<const uint8_t> pcm,
                                                      std::string* error = nullptr) = 0;
    // Channel 0 or 1; they play independently.
    virtual MusicChannel& Music(int channel) = 0;
    // Once a frame on the game thread.
    virtual void Update() = 0;
};

// The sound card through OpenAL Soft. One at a time per process. Without a usable device it
// says so once on stderr and runs silent.
std::unique_ptr<Device> CreateOpenAlDevice(const DeviceOptions& options = {});
// Plays nothing, but keeps every play state as a device would, timed by os::TickCount.
std::unique_ptr<Device> CreateNullDevice();

}  // namespace audio
