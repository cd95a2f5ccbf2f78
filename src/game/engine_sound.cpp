// The game object's sound: the sound device and the 28 sound slots, the music player and the
// in-game music.
#include <algorithm>

#include "platform/gfx/driver.h"
#include "platform/os/message_box.h"
#include "platform/os/numbers.h"
#include "shell/frand.h"
#include "shell/music/mp3_player.h"
#include "shell/sound/sound.h"
#include "game/game.h"
#include "game/game_app.h"

// A negative value means no track has been chosen yet; PlayNextGameTrack then draws a random
// start.
int gameTrackCounter = -1;

namespace {

constexpr int kMixChannels = 2;
constexpr uint32_t kMixFrequency = 22050;
constexpr int kMixBits = 16;
constexpr size_t kMaxReasonLength = 100;
constexpr int kGameTracks = 6;

bool SlotInRange(int slot) { return slot >= 0 && slot < Game::kSoundSlots; }

}  // namespace

// Only raises the flag and asks the app to close; it returns normally, so callers still have to
// finish their own work.
void Game::RequestQuit() {
    quitRequested = true;
    if (app) app->RequestClose();
}

void Game::InitSound() {
    // This deletes the music player as well, so InitMusic has to come after InitSound, whose
    // device it also needs.
    ReleaseSound();
    soundManager = new SoundManager;
    // A real window plays on the sound card; a headless run keeps the play states only.
    SoundOutput output = window && window->NativeHandle() ? SoundOutput::Card : SoundOutput::Null;
    if (soundManager->Initialize(output) < 0 ||
        soundManager->SetPrimaryBufferFormat(kMixChannels, kMixFrequency, kMixBits) < 0) {
        os::MessageBox("Tarvok", "Error initializing DirectSound. Game will now exit.", os::MessageIcon::Error);
        RequestQuit();
    }
}

// A failure only shows a message and the game goes on, unlike a failure in InitSound, which asks
// to quit.
void Game::InitMusic() {
    delete music;
    music = new Mp3Player;
    if (music->Create(soundManager ? soundManager->Device() : nullptr) < 0)
        os::MessageBox("Tarvok", "Error initializing MP3-player", os::MessageIcon::Error);
}

// Each pointer is nulled after its delete, so a repeated call finds nothing left to free.
void Game::ReleaseSound() {
    for (Sound*& sound : sounds) {
        delete sound;
        sound = nullptr;
    }
    delete soundManager;
    soundManager = nullptr;
    if (music) music->Release();
    delete music;
    music = nullptr;
}

int32_t Game::LoadSound(int slot, const std::string& path) {
    if (!SlotInRange(slot)) return sound::kInvalidArgument;
    // The old sound goes before the new one is loaded, so a failed load leaves the slot empty and
    // PlaySound and StopSound pass over it.
    delete sounds[size_t(slot)];
    sounds[size_t(slot)] = nullptr;
    std::unique_ptr<Sound> loaded;
    std::string reason;
    int32_t code = soundManager ? soundManager->Create(loaded, path, 0, 1, &reason) : sound::kNotInitialized;
    if (code < 0) {
        if (reason.empty()) reason = sound::ErrorText(code);
        reason.resize(std::min(reason.size(), kMaxReasonLength));
        os::MessageBox("Tarvok", "Error loading " + path + ". " + reason + ". Game will now exit.",
                       os::MessageIcon::Error);
        RequestQuit();
        return code;
    }
    // Ownership moves to the raw slot pointer, which the next LoadSound for this slot or
    // ReleaseSound deletes.
    sounds[size_t(slot)] = loaded.release();
    return code;
}

void Game::PlaySound(int slot) {
    if (SlotInRange(slot) && sounds[size_t(slot)]) sounds[size_t(slot)]->Play();
}

void Game::StopSound(int slot) {
    if (!SlotInRange(slot) || !sounds[size_t(slot)]) return;
    sounds[size_t(slot)]->Stop();
    sounds[size_t(slot)]->Reset();
}

void Game::PlayNextGameTrack() {
    if (!music) return;
    if (gameTrackCounter < 0) gameTrackCounter = int(FRand() * 7);
    // The remainder keeps the number within 1 to 6: a counter of 5 plays game6.mp3, and 6 wraps
    // round to game1.mp3.
    music->Play(os::FormatC("Music//game%d.mp3", gameTrackCounter % kGameTracks + 1), 0);
    ++gameTrackCounter;
}
