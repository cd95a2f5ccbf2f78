// Plays ".mp3" files on two independent channels: 0 carries the music, 1 a map's own voice track.
// The game polls it once a frame and restarts channel 0 when its track has ended.
#pragma once
#include <string>

class Mp3Player {
public:
    // Stops the channel and starts the file on it from the beginning; a file that cannot be
    // played leaves the channel silent.
    void Play(const std::string& path, int channel);
    // Plays the channel's current track again from the start.
    void Restart(int channel);
    void Stop(int channel);
    // Takes the channels' end-of-track notices: a channel whose track ended stops playing.
    void PollEvents();

    bool playing[2] = {false, false};
};
