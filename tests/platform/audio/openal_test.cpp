// The OpenAL back end in real time on OpenAL Soft's null driver: WAVE data of every shape, and
// music streamed to its end and through a stalled caller.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "fixtures.h"
#include "platform/audio/audio.h"
#include "platform/audio/riff.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono;
using audio::FourCC;

// Plays generated sounds through the OpenAL device in real time and compares the reported
// positions with a steady clock. LoadWave turns the bytes of a WAVE file into a buffer for the
// test of PCM shapes, while the Music fixture encodes a short and a long MP3 for each test and
// polls the device until a track ends. Sleeps can last longer than asked, so the checks measure
// the elapsed time or leave a margin.
void SleepMs(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

// Reads a WAVE file the way the game's loader does: format from "fmt ", samples from "data".
std::unique_ptr<audio::SoundBuffer> LoadWave(audio::Device& device, std::vector<uint8_t> file, std::string& error) {
    audio::RiffReader reader(std::move(file));
    audio::RiffChunk riff, chunk;
    if (!reader.Descend(riff, nullptr, FourCC("RIFF"), FourCC("WAVE"), &error)) return nullptr;
    if (!reader.Descend(chunk, &riff, FourCC("fmt "), 0, &error)) return nullptr;
    // Sixteen bytes hold the whole PCM format, and a shorter chunk makes the load fail.
    uint8_t fmt[16];
    if (reader.Read(fmt, 16) != 16) return nullptr;
    // WAVE numbers are little-endian whatever the machine: 44100 is stored as 44 AC and read back
    // as 0x44 | 0xAC << 8.
    auto u16 = [&](int at) { return uint16_t(fmt[at] | fmt[at + 1] << 8); };
    auto u32 = [&](int at) { return uint32_t(u16(at) | u16(at + 2) << 16); };
    audio::WaveFormat format{u16(0), u16(2), u32(4), u32(8), u16(12), u16(14)};
    // Leaves "fmt " so that the search for "data" goes on among the chunks of the RIFF body, past
    // any extra ones. It also frees `chunk` for reuse.
    reader.Ascend(chunk);
    if (!reader.Descend(chunk, &riff, FourCC("data"), 0, &error)) return nullptr;
    std::vector<uint8_t> pcm(chunk.size);
    // The header's size is only a claim; the buffer is cut to the bytes that were really read.
    pcm.resize(reader.Read(pcm.data(), pcm.size()));
    return device.CreateBuffer(format, pcm, &error);
}

TEST(OpenAl, PlaysWaveDataOfEveryPcmShapeForItsLength) {
    auto device = audio::CreateOpenAlDevice({.mixFrequency = 22050});
    ASSERT_TRUE(device->Available()) << device->Error();
    struct Shape {
        audio::WaveFormat format;
        std::unique_ptr<audio::SoundBuffer> buffer;
    };
    std::vector<Shape> shapes;
    for (uint16_t bits : {8, 16}) {
        for (uint16_t channels : {1, 2}) {
            for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u}) {
                audio::WaveFormat f = audio::PcmFormat(channels, rate, bits);
                std::string error;
                auto buffer = LoadWave(*device, audiotest::Wave(f, audiotest::Tone(f, 300)), error);
                ASSERT_TRUE(buffer) << bits << " bits, " << channels << " channels, " << rate << " Hz: " << error;
                // Whole frames are counted before multiplying, as Tone does: at 11025 Hz, 300 ms
                // is 3307 frames, or 13228 bytes in 16-bit stereo.
                EXPECT_EQ(buffer->Size(), rate * 300 / 1000 * f.blockAlign);
                // Keeps the buffer alive past the loop, since all 20 shapes play at the same time.
                shapes.push_back({f, std::move(buffer)});
            }
        }
    }
    auto start = steady_clock::now();
    for (Shape& s : shapes) s.buffer->Play(false);
    SleepMs(150);
    double elapsed = duration<double, std::milli>(steady_clock::now() - start).count();
    for (Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.format.bitsPerSample) + " bits, " + std::to_string(s.format.channels) +
                     " channels, " + std::to_string(s.format.samplesPerSec) + " Hz");
        // Position counts bytes: 6615 of them at 44100 bytes per second are 150 ms.
        double playedMs = s.buffer->Position() * 1000.0 / s.format.avgBytesPerSec;
        // The sounds last 300 ms, so after an overlong sleep they may rightly have ended and these
        // checks are skipped.
        if (elapsed < 250) {
            EXPECT_TRUE(s.buffer->IsPlaying());
            EXPECT_GT(playedMs, 150 - 70);
            EXPECT_LT(playedMs, elapsed + 30);
        }
    }
    SleepMs(400);
    for (Shape& s : shapes) EXPECT_FALSE(s.buffer->IsPlaying()) << "ended by itself";
}

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        device = audio::CreateOpenAlDevice();
        // A fatal failure in SetUp keeps the test body from running without a device.
        ASSERT_TRUE(device->Available()) << device->Error();
        std::string error;
        ASSERT_TRUE(audiotest::MakeMp3(dir / "short.mp3", 600, &error)) << error;
        ASSERT_TRUE(audiotest::MakeMp3(dir / "long.mp3", 3000, &error)) << error;
    }
    // Polls as the game does once a frame, until the track ends or `limitMs` passed.
    bool WaitForEnd(audio::MusicChannel& channel, int limitMs) {
        // Only the sleeps are counted, so the real wait can exceed `limitMs`. A true result has
        // used up the notice, and the caller will not find it again.
        for (int waited = 0; waited < limitMs; waited += 10) {
            device->Update();
            if (channel.TakeEndNotice()) return true;
            SleepMs(10);
        }
        return false;
    }
    // Declared before the device, so the files outlive it when the fixture is destroyed.
    tvtest::TempDir dir;
    std::unique_ptr<audio::Device> device;
};

TEST_F(Music, TrackMadeByLamePlaysToItsEndWithOneNotice) {
    audio::MusicChannel& channel = device->Music(0);
    std::string error;
    ASSERT_TRUE(channel.Open(dir / "short.mp3", &error)) << error;
    EXPECT_FALSE(channel.IsPlaying());
    auto start = steady_clock::now();
    channel.Play();
    EXPECT_TRUE(channel.IsPlaying());
    ASSERT_TRUE(WaitForEnd(channel, 5000));
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 550);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_NEAR(channel.PositionMs(), 600.0, 30.0) << "the whole track, and no more";
    EXPECT_FALSE(channel.TakeEndNotice());

    channel.Play();  // after the end: from the start again
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_LT(channel.PositionMs(), 100u);
    // The second run has to bring a notice of its own, as the first one was already taken.
    ASSERT_TRUE(WaitForEnd(channel, 5000));
}

TEST_F(Music, StreamingGoesOnWhileTheCallerStalls) {
    audio::MusicChannel& channel = device->Music(0);
    ASSERT_TRUE(channel.Open(dir / "long.mp3"));
    auto start = steady_clock::now();
    channel.Play();
    // The track lasts 3 seconds, so it should be about half way through. It can only get there if
    // its data is refilled without Update being called.
    SleepMs(1500);  // no call at all meanwhile
    double elapsed = duration<double, std::milli>(steady_clock::now() - start).count();
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_GT(channel.PositionMs(), elapsed - 100) << "the stream did not run dry";
    EXPECT_LT(channel.PositionMs(), elapsed + 50);
}

TEST_F(Music, ChannelsAreIndependentAndABadFileFailsOnlyItsCall) {
    tvtest::TempDir junk;
    std::string noise(3000, '\0');
    // The values stay between 0 and 250 (0, 138, 25 and so on), so 0xFF, the byte that starts
    // every MPEG audio frame, never occurs.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char(i * 7919 % 251);
    junk.Write("noise.mp3", noise);
    junk.Write("empty.mp3", "");

    audio::MusicChannel& music = device->Music(0);
    audio::MusicChannel& map = device->Music(1);
    ASSERT_TRUE(music.Open(dir / "long.mp3"));
    music.Play();
    std::string error;
    EXPECT_FALSE(map.Open(dir / "Music//missing.mp3", &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    EXPECT_FALSE(map.Open(junk / "noise.mp3", &error));
    EXPECT_NE(error.find("not an MP3 file"), std::string::npos) << error;
    EXPECT_FALSE(map.Open(junk / "empty.mp3", &error));
    // Every Open on this channel has failed so far, so these calls have no track to act on.
    map.Play();
    map.Restart();
    EXPECT_FALSE(map.IsPlaying()) << "an empty channel stays silent";

    // The earlier failures do not spoil the channel: a good file opens and plays on it.
    ASSERT_TRUE(map.Open(dir / "short.mp3"));
    map.Play();
    SleepMs(200);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(map.IsPlaying());
    map.Stop();
    uint32_t stoppedAt = map.PositionMs();
    EXPECT_GT(stoppedAt, 100u);
    SleepMs(100);
    EXPECT_EQ(map.PositionMs(), stoppedAt) << "stop keeps the position";
    EXPECT_FALSE(map.IsPlaying());
    EXPECT_GT(music.PositionMs(), 200u) << "channel 0 goes on";
    map.Play();
    // Play after Stop resumes from the kept position, whereas Restart goes back to the start.
    EXPECT_GE(map.PositionMs(), stoppedAt);
    map.Restart();
    EXPECT_LT(map.PositionMs(), 50u);

    // Opening another track stops the one playing: only the new one is heard once it plays.
    ASSERT_TRUE(music.Open(dir / "short.mp3"));
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.PositionMs(), 0u);
    // Channel 1 is still playing after its Restart, and the new track on channel 0 did not disturb
    // it.
    EXPECT_TRUE(map.IsPlaying());
    EXPECT_TRUE(music.SetVolume(-2000));
    EXPECT_FALSE(music.SetVolume(10));
}

}  // namespace
