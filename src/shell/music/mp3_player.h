// Plays ".mp3" files on two independent channels: 0 carries the music, 1 a map's own voice track.
// The game polls it once a frame and restarts channel 0 when its track has ended.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace audio {
class Device;
class MusicChannel;
}  // namespace audio

class Mp3Player {
public:
    static constexpr int kChannels = 2;

    // Takes both channels of the sound device. Fails (and every other call then does nothing)
    // without a working device.
    int32_t Create(std::shared_ptr<audio::Device> device);
    // Stops the channel and starts the file on it from the beginning; a file that cannot be
    // played leaves the channel silent.
    void Play(const std::string& path, int channel);
    // Plays the channel's current track again from the start.
    void Restart(int channel);
    void Stop(int channel);
    // Takes the channels' end-of-track notices: a channel whose track ended stops playing.
    void PollEvents();
    // Stops and lets go of both channels and the device.
    void Release();

    bool playing[kChannels] = {false, false};

private:
    audio::MusicChannel* Channel(int channel) const;

    std::shared_ptr<audio::Device> device_;
};
