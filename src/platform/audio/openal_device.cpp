// The real back end: OpenAL Soft, one source per buffer, and music streamed by a thread of its own.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/internal.h"

namespace audio {
namespace {

// The device and context; buffers keep it alive, so they may outlive the Device object.
struct Core {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Goes from false to true only, in AlDevice::Update, and is read by the game thread and the
    // stream thread. Relaxed reads are enough because no other data is handed over through it.
    std::atomic<bool> failed{false};

    // The context is released before it is destroyed, and the device is closed last, once it has
    // no context. The null checks let a Core that CreateOpenAlDevice could only half build clean
    // up after itself.
    ~Core() {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    bool Live() const { return !failed.load(std::memory_order_relaxed); }
};

// Whatever is not one channel counts as stereo, and whatever is not 8 bits as 16, so pass only
// formats that CheckBuffer has accepted, as CreateBuffer does.
ALenum AlFormat(const WaveFormat& f) {
    if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The sound data, shared by a buffer and its duplicates.
struct Data {
    // Released after the destructor's body has run, so the context still exists when
    // alDeleteBuffers is called.
    std::shared_ptr<Core> core;
    ALuint buffer = 0;
    WaveFormat format;
    uint32_t size = 0;
    // OpenAL refuses to delete a buffer that a source still uses. Each AlBuffer deletes its source
    // before it drops its reference to the data, so the last reference goes when no source is left
    // on it.
    ~Data() {
        if (buffer) alDeleteBuffers(1, &buffer);
    }
};

class AlBuffer final : public SoundBuffer {
public:
    // Null when OpenAL has no source left.
    static std::unique_ptr<AlBuffer> Make(std::shared_ptr<Data> data) {
        // Discards any older error, so that the check below reports on alGenSources alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        alSourcei(source, AL_BUFFER, ALint(data->buffer));
        // Relative to the listener and without roll-off, the source is never weakened by distance;
        // its position is free to carry the pan alone.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return std::unique_ptr<AlBuffer>(new AlBuffer(std::move(data), source));
    }

    ~AlBuffer() override {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }

    void Play(bool looping) override {
        if (!data_->core->Live()) return;
        // Set even when the sound is already playing, so a second Play changes the looping without
        // starting the sound again.
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        // alSourcePlay restarts a playing source; a stopped one (ended by itself) starts from 0.
        if (State() != AL_PLAYING) alSourcePlay(source_);
    }
    void Stop() override {
        // A pause, not an AL stop, keeps the offset, and the next Play goes on from there.
        if (data_->core->Live() && State() == AL_PLAYING) alSourcePause(source_);
    }
    void Reset() override {
        if (!data_->core->Live()) return;
        // A playing sound jumps to its start and plays on. Rewinding it would silence it, so that
        // is kept for sources that are not playing, whose next Play then begins at byte 0.
        if (State() == AL_PLAYING) {
            alSourcei(source_, AL_BYTE_OFFSET, 0);
        } else {
            alSourceRewind(source_);
        }
    }
    bool IsPlaying() override { return data_->core->Live() && State() == AL_PLAYING; }
    uint32_t Position() override {
        if (!data_->core->Live()) return 0;
        ALint offset = 0;
        alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
        return uint32_t(std::max(offset, 0));
    }
    bool SetVolume(int volume) override {
        if (!detail::VolumeInRange(volume)) return false;
        // Remembered, like the pan and the frequency, so that Duplicate can give the copy the same
        // settings. A value out of range changes nothing.
        volume_ = volume;
        alSourcef(source_, AL_GAIN, detail::Gain(volume));
        return true;
    }
    bool SetPan(int pan) override {
        if (!detail::PanInRange(pan)) return false;
        pan_ = pan;
        // The far side is attenuated by |pan| hundredths of a decibel: the far/near amplitude
        // ratio r puts a mono source at x = (1 - r^2) / (1 + r^2) on a constant-power pan.
        float x = 0.0f, z = 0.0f;
        if (pan != kPanCentre) {
            // For pan -600, r = 10^-0.3 = 0.501 and r^2 = 0.251, so x = -(0.749 / 1.251) = -0.599
            // and z = -0.801: to the left, with the right side 6 dB weaker.
            double r = std::pow(10.0, -std::abs(pan) / 2000.0);
            x = float((1 - r * r) / (1 + r * r)) * (pan > 0 ? 1.0f : -1.0f);
            // Puts the source on the unit circle in front of the listener. The max keeps a
            // rounding error from giving the square root a negative number.
            z = -std::sqrt(std::max(0.0f, 1.0f - x * x));
        }
        alSource3f(source_, AL_POSITION, x, 0.0f, z);
        return true;
    }
    bool SetFrequency(uint32_t f) override {
        if (!detail::FrequencyInRange(f)) return false;
        frequency_ = f;
        // OpenAL takes a ratio, not a rate: 44100 asked of a 22050 Hz sound gives pitch 2.0, twice
        // as fast and an octave higher.
        alSourcef(source_, AL_PITCH, f == kFrequencyOriginal ? 1.0f : float(f) / float(data_->format.samplesPerSec));
        return true;
    }
    // The copy shares the samples but has its own source, so both can play at once. It starts
    // silent at position 0 with this sound's volume, pan and frequency; looping is chosen at its
    // Play.
    std::unique_ptr<SoundBuffer> Duplicate() override {
        std::unique_ptr<AlBuffer> copy = Make(data_);
        if (!copy) return nullptr;
        copy->SetVolume(volume_);
        copy->SetPan(pan_);
        copy->SetFrequency(frequency_);
        return copy;
    }
    const WaveFormat& Format() const override { return data_->format; }
    uint32_t Size() const override { return data_->size; }

private:
    AlBuffer(std::shared_ptr<Data> data, ALuint source) : data_(std::move(data)), source_(source) {}
    ALint State() const {
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }

    std::shared_ptr<Data> data_;
    ALuint source_;
    int volume_ = kVolumeFull, pan_ = kPanCentre;
    uint32_t frequency_ = kFrequencyOriginal;
};

// A music channel: a streaming source fed by the device's stream thread. Game-thread calls take
// the channel's lock; IsPlaying and TakeEndNotice read atomics only.
class AlMusic final : public MusicChannel {
public:
    static constexpr int kBuffers = 4;

    explicit AlMusic(std::shared_ptr<Core> core) : core_(std::move(core)) {
        alGenSources(1, &source_);
        alGenBuffers(kBuffers, buffers_.data());
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ~AlMusic() override {
        alSourceStop(source_);
        // Setting the buffer to 0 empties the queue, which OpenAL allows only on a stopped source;
        // buffers that are still queued could not be deleted. The stream thread has been joined by
        // now, so the lock is not needed.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(kBuffers, buffers_.data());
    }

    bool Open(std::string_view path, std::string* error) override {
        std::lock_guard lock(mutex_);
        // The old track goes before the new one is tried, so a failed Open leaves the channel
        // empty and silent, with no end notice from the old track pending.
        Clear();
        decoder_.reset();
        state_ = kEmpty;
        endNotice_ = false;
        decoder_ = detail::Mp3Decoder::Open(path, error);
        if (!decoder_) return false;
        // At 44100 Hz in stereo this is 4410 frames, or 8820 samples; the four buffers together
        // hold 400 ms.
        samples_.resize(size_t(decoder_->Rate() / 10) * size_t(decoder_->Channels()));  // 100 ms a buffer
        state_ = kStopped;
        return true;
    }
    void Play() override {
        std::lock_guard lock(mutex_);
        if (state_ == kEmpty || state_ == kPlaying || !core_->Live()) return;
        // A track that has ended starts over, while a stopped one still has its queue and offset
        // and goes on where it was.
        if (state_ == kEnded) Rewind();
        state_ = kPlaying;
        Feed();
        // Not one frame could be decoded, so the track ends at once and still gives its end
        // notice.
        if (queued_ == 0) {
            Finish();
        } else {
            alSourcePlay(source_);
        }
    }
    void Stop() override {
        std::lock_guard lock(mutex_);
        if (state_ != kPlaying) return;
        alSourcePause(source_);
        state_ = kStopped;
    }
    void Restart() override {
        {
            // The inner scope gives the lock back before Play takes it: std::mutex is not
            // recursive, so calling Play while holding it would hang.
            std::lock_guard lock(mutex_);
            if (state_ == kEmpty) return;
            Rewind();
            // Play does nothing in the playing state, so a track that was playing has to be marked
            // stopped first.
            state_ = kStopped;
        }
        Play();
    }
    bool SetVolume(int volume) override {
        if (!detail::VolumeInRange(volume)) return false;
        alSourcef(source_, AL_GAIN, detail::Gain(volume));
        return true;
    }
    bool IsPlaying() override { return state_ == kPlaying && core_->Live(); }
    // Reads and clears in one step, so each end is reported once.
    bool TakeEndNotice() override { return endNotice_.exchange(false); }
    uint32_t PositionMs() override {
        std::lock_guard lock(mutex_);
        if (!decoder_) return 0;
        ALint offset = 0;
        if (queued_ > 0) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        // The offset counts from the start of the present queue, so the frames of buffers already
        // taken off are added. With 13230 played frames and offset 2205 at 44100 Hz the result is
        // 350 ms. In 32 bits the product would overflow after some 97 seconds.
        return uint32_t((playedFrames_ + uint64_t(std::max(offset, 0))) * 1000 / decoder_->Rate());
    }

    // On the stream thread: refills the buffers played since the last call.
    void Service() {
        std::lock_guard lock(mutex_);
        if (state_ != kPlaying || !core_->Live()) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);  // the oldest queued: buffers_[first_]
            // Counted per slot because a buffer may hold fewer frames than the others, as the last
            // one of a track often does.
            playedFrames_ += frames_[first_];
            first_ = (first_ + 1) % kBuffers;
            --queued_;
        }
        Feed();
        ALint sourceState = AL_PLAYING;
        alGetSourcei(source_, AL_SOURCE_STATE, &sourceState);
        // A source stops by itself once it has played all it had. Feed has just run, so an empty
        // queue here means that the decoder has nothing more and the track is over.
        if (sourceState != AL_PLAYING) {
            if (queued_ > 0) {
                alSourcePlay(source_);  // ran dry before the refill came: go on
            } else {
                Finish();
            }
        }
    }

private:
    enum State { kEmpty, kStopped, kPlaying, kEnded };

    // Queues decoded audio in every free buffer, until the track's end.
    void Feed() {
        // Callers hold the lock and have a decoder open. Once decoded_ is set nothing more is read
        // until Clear, while the buffers already queued play out.
        while (queued_ < kBuffers && !decoded_) {
            size_t frames = decoder_->Read(samples_.data(), samples_.size() / size_t(decoder_->Channels()));
            if (frames == 0) {
                decoded_ = true;
                break;
            }
            // The free slots follow the queued ones around the ring: with first_ 3 and two queued,
            // slots 3 and 0 are taken and (3 + 2) % 4 = 1 is next.
            size_t slot = (first_ + size_t(queued_)) % kBuffers;
            ALenum format = decoder_->Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            alBufferData(buffers_[slot], format, samples_.data(),
                         ALsizei(frames * size_t(decoder_->Channels()) * sizeof(int16_t)), ALsizei(decoder_->Rate()));
            alSourceQueueBuffers(source_, 1, &buffers_[slot]);
            frames_[slot] = frames;
            ++queued_;
        }
    }
    // Empties the queue.
    void Clear() {
        // The source must be stopped before its queue can be dropped. The counters are reset with
        // it, since they describe that queue and the position in the track.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        queued_ = 0;
        first_ = 0;
        playedFrames_ = 0;
        decoded_ = false;
    }
    void Rewind() {
        Clear();
        decoder_->Rewind();
    }
    void Finish() {
        // The state changes before the notice is raised, so whoever takes the notice finds
        // IsPlaying already false, unless the track was started again.
        state_ = kEnded;
        endNotice_ = true;
    }

    std::shared_ptr<Core> core_;
    std::mutex mutex_;
    ALuint source_ = 0;
    std::array<ALuint, kBuffers> buffers_{};
    std::array<size_t, kBuffers> frames_{};
    size_t first_ = 0;  // the slot of the oldest queued buffer
    int queued_ = 0;
    // Frames of the buffers already taken off the queue; those of the buffer now playing are not
    // in it.
    uint64_t playedFrames_ = 0;
    // The decoder has reached the track's end, though queued buffers may still be playing.
    bool decoded_ = false;
    std::unique_ptr<detail::Mp3Decoder> decoder_;
    std::vector<int16_t> samples_;
    std::atomic<State> state_{kEmpty};
    std::atomic<bool> endNotice_{false};
};

class AlDevice final : public Device {
public:
    explicit AlDevice(std::shared_ptr<Core> core) : core_(std::move(core)) {
        // All channels must exist before the thread starts, because Stream walks the array without
        // a lock.
        for (auto& channel : music_) channel = std::make_unique<AlMusic>(core_);
        thread_ = std::thread([this] { Stream(); });
    }
    ~AlDevice() override {
        {
            // Changing quit_ under the lock keeps the wake-up from falling between the thread's
            // test and its wait. The join then ensures that no channel is destroyed while Service
            // runs on it.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    bool Available() const override { return core_->Live(); }
    std::string Error() const override { return core_->Live() ? std::string() : "the sound device failed"; }

    std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, std::span<const uint8_t> pcm,
                                              std::string* error) override {
        uint32_t size = detail::CheckBuffer(format, pcm.size(), error);
        if (size == 0) return nullptr;
        // On any failure below, the last reference to this goes on return and the AL buffer is
        // deleted with it.
        auto data = std::make_shared<Data>();
        data->core = core_;
        data->format = format;
        data->size = size;
        alGetError();
        alGenBuffers(1, &data->buffer);
        alBufferData(data->buffer, AlFormat(format), pcm.data(), ALsizei(size), ALsizei(format.samplesPerSec));
        std::unique_ptr<SoundBuffer> buffer;
        // One check covers both calls above, as OpenAL keeps the first error until it is read.
        if (alGetError() == AL_NO_ERROR) buffer = AlBuffer::Make(data);
        if (!buffer && error) *error = "the sound device cannot hold another sound";
        return buffer;
    }

    // A number out of range gets the nearest channel: -1 gives channel 0.
    MusicChannel& Music(int channel) override { return *music_[size_t(std::clamp(channel, 0, kMusicChannels - 1))]; }

    void Update() override {
        if (!core_->Live()) return;
        // Starts as connected, so a query that fails does not count as a lost device. After a real
        // loss the test above returns early, and the message is printed once.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(core_->device, ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            core_->failed = true;
            std::fprintf(stderr, "audio: the sound device failed; the game goes on without sound\n");
        }
    }

private:
    void Stream() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            // The lock guards quit_ alone and is not held while decoding, so the destructor need
            // not wait to set the flag.
            lock.unlock();
            for (auto& channel : music_) channel->Service();
            lock.lock();
            // Ten milliseconds is short against the 400 ms queued per channel; the destructor's
            // notification ends the wait early.
            wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return quit_; });
        }
    }

    std::shared_ptr<Core> core_;
    std::array<std::unique_ptr<AlMusic>, kMusicChannels> music_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace

// When no device can be opened or set up, the caller gets a silent one that carries the reason, so
// the game needs no case of its own for missing sound.
std::unique_ptr<Device> CreateOpenAlDevice(const DeviceOptions& options) {
    auto core = std::make_shared<Core>();
    core->device = alcOpenDevice(nullptr);
    std::string error;
    if (!core->device) {
        error = "no sound device";
    } else {
        // A list of key and value pairs ended by 0. With mixFrequency 0 no list is passed and
        // OpenAL picks the rate.
        ALCint attributes[] = {ALC_FREQUENCY, ALCint(options.mixFrequency), 0};
        core->context = alcCreateContext(core->device, options.mixFrequency ? attributes : nullptr);
        if (!core->context || !alcMakeContextCurrent(core->context)) error = "the sound device cannot mix";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "audio: %s; the game goes on without sound\n", error.c_str());
        return detail::CreateSilentDevice(error);
    }
    return std::make_unique<AlDevice>(std::move(core));
}

}  // namespace audio
