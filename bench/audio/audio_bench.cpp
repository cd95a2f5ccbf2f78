// What sound costs the game thread per frame while 28 effects and both music channels play: the
// frame's poll (device update, the music channels' end notices and state) and a play call on each
// effect. The budget is 0.5 ms a frame. Mixing and streaming run on OpenAL's and the device's own
// threads; OpenAL Soft's null driver stands in for a sound card unless ALSOFT_DRIVERS says otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

namespace {

std::vector<uint8_t> Tone(const audio::WaveFormat& f, uint32_t ms) {
    std::vector<uint8_t> pcm;
    for (uint32_t i = 0; i < f.samplesPerSec * ms / 1000; ++i) {
        auto v = int16_t(std::sin(i * 0.06) * 12000);
        for (int c = 0; c < f.channels; ++c) {
            pcm.push_back(uint8_t(v));
            pcm.push_back(uint8_t(v >> 8));
        }
    }
    return pcm;
}

// A WAVE file of the tone, encoded by lame.
bool MakeMp3(const std::string& path, uint32_t ms) {
    audio::WaveFormat f = audio::PcmFormat(2, 44100, 16);
    std::vector<uint8_t> pcm = Tone(f, ms);
    std::vector<uint8_t> wav;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(uint8_t(v >> (8 * i)));
    };
    auto id = [&](const char* s) { wav.insert(wav.end(), s, s + 4); };
    id("RIFF"), put(uint32_t(36 + pcm.size()), 4), id("WAVE"), id("fmt "), put(16, 4);
    put(1, 2), put(f.channels, 2), put(f.samplesPerSec, 4), put(f.avgBytesPerSec, 4), put(f.blockAlign, 2);
    put(f.bitsPerSample, 2), id("data"), put(uint32_t(pcm.size()), 4);
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    std::string error;
    return os::WriteFileAtomic(path + ".wav", wav.data(), wav.size(), &error) &&
           os::RunProcess("lame", {"--quiet", path + ".wav", path}, &error) == 0;
}

void FramePoll(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto device = audio::CreateOpenAlDevice({.mixFrequency = 22050});
    if (!device->Available()) {
        state.SkipWithError(("no sound device: " + device->Error()).c_str());
        return;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "tv-audio-bench").string();
    os::CreateDirectories(dir);
    if (!MakeMp3(dir + "/music.mp3", 20000)) {
        state.SkipWithError("cannot make an MP3 with lame");
        return;
    }
    audio::WaveFormat format = audio::PcmFormat(1, 22050, 16);
    std::vector<uint8_t> pcm = Tone(format, 2000);
    std::vector<std::unique_ptr<audio::SoundBuffer>> sounds;
    for (int i = 0; i < 28; ++i) {
        sounds.push_back(device->CreateBuffer(format, pcm));
        sounds.back()->Play(true);
    }
    for (int channel = 0; channel < audio::kMusicChannels; ++channel) {
        device->Music(channel).Open(dir + "/music.mp3");
        device->Music(channel).Play();
    }
    for (auto _ : state) {
        device->Update();
        for (int channel = 0; channel < audio::kMusicChannels; ++channel) {
            audio::MusicChannel& music = device->Music(channel);
            if (music.TakeEndNotice()) music.Restart();
            benchmark::DoNotOptimize(music.IsPlaying());
        }
        for (auto& sound : sounds) sound->Play(true);
    }
    bool allPlaying = device->Music(0).IsPlaying() && device->Music(1).IsPlaying();
    for (auto& sound : sounds) allPlaying = allPlaying && sound->IsPlaying();
    if (!allPlaying) state.SkipWithError("not everything was playing");
    std::filesystem::remove_all(dir);
}
BENCHMARK(FramePoll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
