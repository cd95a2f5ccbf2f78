// A game on a small map of its own, with a session to host or join, a tuning of its own, and
// sound effects and music that record what plays.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "platform/audio/audio.h"
#include "shell/music/mp3_player.h"
#include "shell/sound/sound.h"
#include "support/small_map.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"
#include "world/tuning/tuning.h"

namespace tvtest {

// Counts the plays of one sound slot.
class CountingBuffer : public audio::SoundBuffer {
public:
    explicit CountingBuffer(int* plays) : plays_(plays) {}
    void Play(bool) override { ++*plays_; }
    void Stop() override {}
    void Reset() override {}
    bool IsPlaying() override { return false; }
    uint32_t Position() override { return 0; }
    bool SetVolume(int) override { return true; }
    bool SetPan(int) override { return true; }
    bool SetFrequency(uint32_t) override { return true; }
    std::unique_ptr<SoundBuffer> Duplicate() override { return std::make_unique<CountingBuffer>(plays_); }
    const audio::WaveFormat& Format() const override { return format_; }
    uint32_t Size() const override { return 0; }

private:
    int* plays_;
    audio::WaveFormat format_;
};

// A sound device whose music channels note every track they are asked to play, channel 0's as
// it is and channel 1's with a "1:" before it.
class RecordingAudio : public audio::Device {
public:
    explicit RecordingAudio(std::vector<std::string>* tracks) : channels_{Channel(tracks, ""), Channel(tracks, "1:")} {}
    bool Available() const override { return true; }
    std::string Error() const override { return {}; }
    std::unique_ptr<audio::SoundBuffer> CreateBuffer(const audio::WaveFormat&, std::span<const uint8_t>,
                                                     std::string*) override {
        return nullptr;
    }
    audio::MusicChannel& Music(int channel) override { return channels_[size_t(channel)]; }
    void Update() override {}

private:
    class Channel : public audio::MusicChannel {
    public:
        Channel(std::vector<std::string>* tracks, std::string prefix) : tracks_(tracks), prefix_(std::move(prefix)) {}
        bool Open(std::string_view path, std::string*) override {
            tracks_->push_back(prefix_ + std::string(path));
            return true;
        }
        void Play() override {}
        void Stop() override {}
        void Restart() override {}
        bool SetVolume(int) override { return true; }
        bool IsPlaying() override { return true; }
        bool TakeEndNotice() override { return false; }
        uint32_t PositionMs() override { return 0; }

    private:
        std::vector<std::string>* tracks_;
        std::string prefix_;
    };
    std::array<Channel, audio::kMusicChannels> channels_;
};

class RoundsFixture : public GameFixture {
protected:
    static constexpr float kMapSide = 64;

    RoundsFixture() {
        game.soundOn = game.musicOn = true;
        for (size_t slot = 0; slot < game.sounds.size(); ++slot) {
            std::vector<std::unique_ptr<audio::SoundBuffer>> buffers;
            buffers.push_back(std::make_unique<CountingBuffer>(&plays[slot]));
            game.sounds[slot] = new Sound(std::move(buffers), 0);
        }
        game.music->Release();
        game.music->Create(std::make_shared<RecordingAudio>(&tracks));
        currentTuning = Tuning();
        currentTuning.settings.CrateInterval = 3000;
        currentTuning.settings.BaseHp = 500;
        currentTuning.settings.FactoryHp = 300;
    }
    ~RoundsFixture() override {
        // The game leaves the map to its owner here.
        game.ClearObjectLists();
        game.map = nullptr;
        delete game.session;
        game.session = nullptr;
        currentTuning = savedTuning_;
    }

    // The loaded map: a square of kMapSide centred on the origin, with these starts (colour or
    // team index each) and bases (colour each); every colour is its own team.
    GameMap& LoadMap(const std::vector<int>& startColours, const std::vector<int>& baseColours) {
        game.ClearObjectLists();
        smallmap::Square m{.side = kMapSide, .path = "Maps//rounds.map"};
        for (size_t i = 0; i < startColours.size(); ++i)
            m.starts.push_back({{float(i) * 4 - 10, 0.25f * float(i), 8}, startColours[i]});
        for (size_t i = 0; i < baseColours.size(); ++i)
            m.bases.push_back({float(i) * 12 - 20, 0, -12, baseColours[i]});
        std::string error;
        map_ = m.Build(nullptr, &error);
        EXPECT_TRUE(map_) << error;
        game.map = map_.get();
        return *map_;
    }

    NetSession& Session(bool host) {
        delete game.session;
        game.session = new NetSession;
        game.session->isHost = host;
        game.session->joined = !host;
        return *game.session;
    }

    // The codes and values of the queued events, in order.
    static std::vector<std::vector<int32_t>> Events(const std::vector<NetEvent*>& queue, size_t words) {
        std::vector<std::vector<int32_t>> out;
        for (const NetEvent* e : queue) out.emplace_back(e->words.begin(), e->words.begin() + long(words));
        return out;
    }

    std::array<int, Game::kSoundSlots> plays{};
    std::vector<std::string> tracks;

private:
    std::unique_ptr<GameMap> map_;
    Tuning savedTuning_ = currentTuning;
};

}  // namespace tvtest
