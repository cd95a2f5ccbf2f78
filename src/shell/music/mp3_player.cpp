/*
 * Sends each call through one range check to a music channel of the shared device and keeps the
 * public playing flags in step with it. A track that ends by itself still reads as playing until
 * the next PollEvents takes its end notice.
 */
#include "shell/music/mp3_player.h"

#include "platform/audio/audio.h"
#include "shell/sound/sound.h"

int32_t Mp3Player::Create(std::shared_ptr<audio::Device> device) {
    if (!device || !device->Available()) return sound::kNotInitialized;
    device_ = std::move(device);
    return sound::kOk;
}

// Null before Create has succeeded, after Release, or for a channel other than 0 and 1; the
// callers then do nothing.
audio::MusicChannel* Mp3Player::Channel(int channel) const {
    if (!device_ || channel < 0 || channel >= kChannels) return nullptr;
    return &device_->Music(channel);
}

void Mp3Player::Play(const std::string& path, int channel) {
    audio::MusicChannel* music = Channel(channel);
    if (!music) return;
    music->Stop();
    // Cleared before the open, so a failed open returns with the flag already false.
    playing[channel] = false;
    // Opening replaces the channel's track; one that cannot be opened leaves the channel empty.
    if (!music->Open(path)) return;
    playing[channel] = true;
    music->Play();
}

void Mp3Player::Restart(int channel) {
    audio::MusicChannel* music = Channel(channel);
    if (!music) return;
    music->Restart();
    playing[channel] = true;
}

void Mp3Player::Stop(int channel) {
    audio::MusicChannel* music = Channel(channel);
    if (!music) return;
    music->Stop();
    playing[channel] = false;
}

void Mp3Player::PollEvents() {
    if (!device_) return;
    device_->Update();
    for (int channel = 0; channel < kChannels; ++channel) {
        if (device_->Music(channel).TakeEndNotice()) playing[channel] = false;
    }
}

void Mp3Player::Release() {
    if (!device_) return;
    // Stop reaches the channels through device_, so it has to run before the reset.
    for (int channel = 0; channel < kChannels; ++channel) Stop(channel);
    device_.reset();
}
