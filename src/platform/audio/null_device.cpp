// The headless back end: nothing is heard, but every buffer and channel moves through its play
// state as on a sound card, at the pace of os::TickCount (a test's clock, when it installs one).
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/audio/internal.h"
#include "platform/os/tick.h"

namespace audio {
namespace {

// A play position that advances with the clock.
class Playhead {
public:
    Playhead(uint64_t totalFrames, uint32_t rate) : total_(totalFrames), rate_(rate) {}

    // Settle comes first, so a play that has run out by now counts as stopped and starts again
    // from frame 0. Rebase must come before the looping flag changes: 1500 frames into a
    // 1000-frame loop the position is 500, but without the rebase a switch to a single play would
    // see 1500 and end at once.
    void Play(bool looping) {
        Settle();
        if (playing_ && looping == looping_) return;
        Rebase();
        looping_ = looping;
        playing_ = true;
    }
    void Pause() {
        Settle();
        // Read while playing_ is still true; afterwards Frame would return the old starting point
        // instead of the position reached.
        frame_ = Frame();
        playing_ = false;
    }
    // Keeps the play state: a playing head goes on from the new frame with its clock restarted, a
    // stopped one waits there. An end notice not yet taken stays pending.
    void Seek(uint64_t frame) {
        Settle();
        frame_ = std::min(frame, total_);
        startTick_ = os::TickCount();
    }
    void SetRate(uint32_t rate) {
        Settle();
        // Fixes the frames played so far at the old rate. After one second at 22050, a change to
        // 44100 would otherwise count that second as 44100 frames.
        Rebase();
        rate_ = rate;
    }
    bool Playing() {
        Settle();
        return playing_;
    }
    uint64_t Frame() {
        Settle();
        return playing_ ? Advanced() : frame_;
    }
    uint32_t Rate() const { return rate_; }
    // True once after the position ran off the end by itself.
    bool TakeEnded() {
        Settle();
        return std::exchange(ended_, false);
    }

private:
    uint64_t Advanced() const {
        // Half a second at 22050 gives 500 * 22050 / 1000 = 11025 frames. The 32-bit difference
        // survives a wrap of the tick counter, and the product is taken in 64 bits so that it does
        // not overflow.
        uint64_t frame = frame_ + uint64_t(uint32_t(os::TickCount() - startTick_)) * rate_ / 1000;
        // An empty loop skips the remainder, which would divide by zero.
        return looping_ && total_ ? frame % total_ : frame;
    }
    // Makes the present moment the new starting point. A stopped head keeps its frame and only
    // gets a fresh tick, which is what Play needs to start counting from now.
    void Rebase() {
        if (playing_) frame_ = Advanced();
        startTick_ = os::TickCount();
    }
    // A play that ran to the end stops there, at the start again.
    void Settle() {
        // No timer watches for the end; it is noticed when a public method next asks, which is why
        // they settle before using the state. A loop never ends, while a single play of zero
        // frames ends at the first look.
        if (playing_ && !looping_ && Advanced() >= total_) {
            playing_ = false;
            frame_ = 0;
            ended_ = true;
        }
    }

    uint64_t total_;
    uint32_t rate_;
    // While playing, the position held at startTick_; while stopped, the position itself.
    uint64_t frame_ = 0;
    uint32_t startTick_ = 0;
    bool playing_ = false, looping_ = false, ended_ = false;
};

// Keeps the format and size but no samples, as the play state follows from the length and the
// clock alone. Volume and pan are stored just so that Duplicate can pass them on.
class NullBuffer final : public SoundBuffer {
public:
    NullBuffer(const WaveFormat& format, uint32_t size)
        : format_(format), size_(size), head_(size / format.blockAlign, format.samplesPerSec) {}

    void Play(bool looping) override { head_.Play(looping); }
    void Stop() override { head_.Pause(); }
    void Reset() override { head_.Seek(0); }
    bool IsPlaying() override { return head_.Playing(); }
    uint32_t Position() override { return uint32_t(head_.Frame() * format_.blockAlign); }
    bool SetVolume(int volume) override {
        if (!detail::VolumeInRange(volume)) return false;
        volume_ = volume;
        return true;
    }
    bool SetPan(int pan) override {
        if (!detail::PanInRange(pan)) return false;
        pan_ = pan;
        return true;
    }
    bool SetFrequency(uint32_t f) override {
        if (!detail::FrequencyInRange(f)) return false;
        frequency_ = f;
        // The playhead needs a real rate, so 0 is turned into the format's own; frequency_ keeps
        // the 0, and a duplicate then also asks for the original.
        head_.SetRate(f == kFrequencyOriginal ? format_.samplesPerSec : f);
        return true;
    }
    std::unique_ptr<SoundBuffer> Duplicate() override {
        auto copy = std::make_unique<NullBuffer>(format_, size_);
        copy->SetVolume(volume_);
        copy->SetPan(pan_);
        copy->SetFrequency(frequency_);
        return copy;
    }
    const WaveFormat& Format() const override { return format_; }
    uint32_t Size() const override { return size_; }

private:
    WaveFormat format_;
    uint32_t size_;
    Playhead head_;
    int volume_ = kVolumeFull, pan_ = kPanCentre;
    uint32_t frequency_ = kFrequencyOriginal;
};

// Uses the decoder only to learn a track's length and rate, then lets a playhead stand in for the
// music. A null head_ is an empty channel, on which playing does nothing and the queries answer
// false or 0.
class NullMusic final : public MusicChannel {
public:
    bool Open(std::string_view path, std::string* error) override {
        // Dropped before the new file is tried, so a failed Open leaves the channel empty instead
        // of holding the previous track.
        head_.reset();
        auto decoder = detail::Mp3Decoder::Open(path, error);
        if (!decoder) return false;
        head_ = std::make_unique<Playhead>(decoder->LengthFrames(), decoder->Rate());
        return true;
    }
    void Play() override {
        if (head_) head_->Play(false);
    }
    void Stop() override {
        if (head_) head_->Pause();
    }
    void Restart() override {
        if (!head_) return;
        // Play does nothing on a track that is already playing, so the seek alone restarts that
        // one; Play is there for a stopped or finished track.
        head_->Seek(0);
        head_->Play(false);
    }
    bool SetVolume(int volume) override { return detail::VolumeInRange(volume); }
    bool IsPlaying() override { return head_ && head_->Playing(); }
    bool TakeEndNotice() override { return head_ && head_->TakeEnded(); }
    // The rate cannot be zero here, because Mp3Decoder::Open refuses such a file.
    uint32_t PositionMs() override { return head_ ? uint32_t(head_->Frame() * 1000 / head_->Rate()) : 0; }

private:
    std::unique_ptr<Playhead> head_;
};

// Plays nothing and reports nothing playing.
class SilentBuffer final : public SoundBuffer {
public:
    SilentBuffer(const WaveFormat& format, uint32_t size) : format_(format), size_(size) {}
    void Play(bool) override {}
    void Stop() override {}
    void Reset() override {}
    bool IsPlaying() override { return false; }
    uint32_t Position() override { return 0; }
    // Values out of range are still refused, so a caller gets the same answers as from NullBuffer.
    bool SetVolume(int volume) override { return detail::VolumeInRange(volume); }
    bool SetPan(int pan) override { return detail::PanInRange(pan); }
    bool SetFrequency(uint32_t f) override { return detail::FrequencyInRange(f); }
    std::unique_ptr<SoundBuffer> Duplicate() override { return std::make_unique<SilentBuffer>(format_, size_); }
    const WaveFormat& Format() const override { return format_; }
    uint32_t Size() const override { return size_; }

private:
    WaveFormat format_;
    uint32_t size_;
};

class SilentMusic final : public MusicChannel {
public:
    bool Open(std::string_view path, std::string* error) override {
        // The file is opened and dropped again, so a missing or unreadable track is still reported
        // although nothing will play.
        return detail::Mp3Decoder::Open(path, error) != nullptr;
    }
    void Play() override {}
    void Stop() override {}
    void Restart() override {}
    bool SetVolume(int volume) override { return detail::VolumeInRange(volume); }
    bool IsPlaying() override { return false; }
    bool TakeEndNotice() override { return false; }
    uint32_t PositionMs() override { return 0; }
};

// A device of buffers and channels that need nothing but themselves; available unless it was
// made with the reason it is not.
template <class Buffer, class Channel>
class LocalDevice final : public Device {
public:
    explicit LocalDevice(std::string error = {}) : error_(std::move(error)) {}
    bool Available() const override { return error_.empty(); }
    std::string Error() const override { return error_; }
    std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, std::span<const uint8_t> pcm,
                                              std::string* error) override {
        // CheckBuffer fills in the reason for a refusal. Only the length of the data goes on to
        // the buffer, cut to whole blocks.
        uint32_t size = detail::CheckBuffer(format, pcm.size(), error);
        if (size == 0) return nullptr;
        return std::make_unique<Buffer>(format, size);
    }
    // A channel number out of range goes to the nearest one: -1 to channel 0, 5 to channel 1.
    MusicChannel& Music(int channel) override { return music_[size_t(std::clamp(channel, 0, kMusicChannels - 1))]; }
    // Nothing to do per frame: the positions are worked out from the clock when asked for.
    void Update() override {}

private:
    std::string error_;
    std::array<Channel, kMusicChannels> music_;
};

}  // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<LocalDevice<NullBuffer, NullMusic>>(); }

namespace detail {
std::unique_ptr<Device> CreateSilentDevice(std::string error) {
    // The reason must not be empty, because LocalDevice takes an empty one to mean that the device
    // is available.
    return std::make_unique<LocalDevice<SilentBuffer, SilentMusic>>(std::move(error));
}
}  // namespace detail

}  // namespace audio
