/*
 * Loads wave files into sound buffers and plays them, reporting results as codes. SoundManager
 * must be initialized first; SetPrimaryBufferFormat may then reopen the device at another rate,
 * which is possible only while nobody else shares it. Create reads a file once, pads it to whole
 * blocks and hands the finished buffers to a Sound. From then on the Sound works on those buffers
 * alone, picking one for each play.
 */
#include "shell/sound/sound.h"

#include <algorithm>

#include "platform/os/numbers.h"
#include "platform/os/random.h"

namespace sound {

// Unknown codes print as eight hex digits of the unsigned value, so -1 reads "Error 0xFFFFFFFF".
std::string ErrorText(int32_t code) {
    switch (code) {
        case kOk: return "No error";
        case kFail: return "Unspecified error";
        case kInvalidArgument: return "An invalid parameter was passed to the returning function";
        case kNotInitialized: return "The sound device has not been initialized";
        default: return os::FormatC("Error 0x%08X", uint32_t(code));
    }
}

}  // namespace sound

Sound::Sound(std::vector<std::unique_ptr<audio::SoundBuffer>> buffers, uint32_t flags)
    : buffers_(std::move(buffers)), flags_(flags) {}

Sound::~Sound() = default;

// The pointer stays owned by the Sound. The search starts at the first buffer each time, so later
// ones are used only when plays overlap.
audio::SoundBuffer* Sound::GetFreeBuffer() {
    if (buffers_.empty()) return nullptr;
    for (auto& buffer : buffers_) {
        if (!buffer->IsPlaying()) return buffer.get();
    }
    // With 4 buffers and a draw of 10 this picks index 2.
    return buffers_[size_t(os::Rand()) % buffers_.size()].get();
}

// A setting the creation flags do not allow is ignored, not reported. A refused one returns before
// playback starts, but settings made before it stay on the buffer.
int32_t Sound::Play(uint32_t flags, int volume, int frequency, int pan) {
    audio::SoundBuffer* buffer = GetFreeBuffer();
    if (!buffer) return sound::kNotInitialized;
    if ((flags_ & sound::kCtrlVolume) && !buffer->SetVolume(volume)) return sound::kInvalidArgument;
    // Negative values are refused before the cast, which would turn -2 into 4294967294.
    if ((flags_ & sound::kCtrlFrequency) && frequency != sound::kFrequencyUnchanged &&
        (frequency < 0 || !buffer->SetFrequency(uint32_t(frequency))))
        return sound::kInvalidArgument;
    if ((flags_ & sound::kCtrlPan) && !buffer->SetPan(pan)) return sound::kInvalidArgument;
    buffer->Play(flags & sound::kPlayLooping);
    return sound::kOk;
}

int32_t Sound::Stop() {
    if (buffers_.empty()) return sound::kNotInitialized;
    for (auto& buffer : buffers_) buffer->Stop();
    return sound::kOk;
}

int32_t Sound::Reset() {
    if (buffers_.empty()) return sound::kNotInitialized;
    for (auto& buffer : buffers_) buffer->Reset();
    return sound::kOk;
}

std::vector<uint8_t> FillBuffer(WaveFile& wave, uint32_t size, bool repeat) {
    std::vector<uint8_t> bytes(size);
    wave.ResetFile();
    size_t filled = wave.Read(bytes.data(), size);
    // Samples of 10 bytes fill a buffer of 25 as 10, 10 and 5. Without the DataSize test an empty
    // file would loop forever.
    while (repeat && filled < size && wave.DataSize() > 0) {
        wave.ResetFile();
        filled += wave.Read(bytes.data() + filled, size - filled);
    }
    // 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit PCM is signed around 0.
    uint8_t silence = wave.Format().bitsPerSample == 8 ? 0x80 : 0;
    std::fill(bytes.begin() + ptrdiff_t(filled), bytes.end(), silence);
    return bytes;
}

// Gives up the manager's device before making the next, so after a failure device_ is null until
// Initialize succeeds.
std::shared_ptr<audio::Device> SoundManager::Open(uint32_t mixFrequency, std::string* error) {
    device_.reset();  // one device at a time
    std::shared_ptr<audio::Device> device;
    if (output_ == SoundOutput::Card)
        device = audio::CreateOpenAlDevice({.mixFrequency = mixFrequency});
    else
        device = audio::CreateNullDevice();
    if (!device->Available()) {
        if (error) *error = device->Error();
        return nullptr;
    }
    return device;
}

int32_t SoundManager::Initialize(SoundOutput output, std::string* error) {
    // Set before Open, which chooses the device by it; a later format change reopens the same
    // kind.
    output_ = output;
    primary_ = {};
    device_ = Open(0, error);
    return device_ ? sound::kOk : sound::kFail;
}

int32_t SoundManager::SetPrimaryBufferFormat(int channels, uint32_t frequency, int bits, std::string* error) {
    if (!device_) return sound::kNotInitialized;
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || frequency < audio::kFrequencyMin ||
        frequency > audio::kFrequencyMax)
        return sound::kInvalidArgument;
    // Sounds and music made on the device keep it; its mix rate is only changed before that.
    if (device_.use_count() > 1) {
        if (error) *error = "the sound device is in use";
        return sound::kFail;
    }
    // Only the rate reaches the device. Channels and bits are just recorded in primary_, once the
    // reopening has worked.
    device_ = Open(frequency, error);
    if (!device_) return sound::kFail;
    primary_ = audio::PcmFormat(uint16_t(channels), frequency, uint16_t(bits));
    return sound::kOk;
}

// `out` is assigned only at the end, so a failure leaves the caller's sound as it was.
int32_t SoundManager::Create(std::unique_ptr<Sound>& out, std::string_view path, uint32_t flags, int bufferCount,
                             std::string* error) {
    if (!device_) return sound::kNotInitialized;
    if (path.empty() || bufferCount < 1) return sound::kInvalidArgument;
    auto wave = std::make_unique<WaveFile>();
    if (!wave->Open(path, error)) return sound::kFail;
    if (wave->DataSize() == 0) {
        if (error) *error = "the file holds no samples";
        return sound::kFail;
    }
    // Whole blocks of the format; a last partial block is completed with silence.
    uint32_t block = std::max<uint32_t>(wave->Format().blockAlign, 1);
    uint64_t size = (uint64_t(wave->DataSize()) + block - 1) / block * block;
    std::vector<uint8_t> pcm = FillBuffer(*wave, uint32_t(size), false);
    std::vector<std::unique_ptr<audio::SoundBuffer>> buffers;
    for (int i = 0; i < bufferCount; ++i) {
        // Later buffers duplicate the first unless effects are asked for, when each is created
        // from the samples.
        std::unique_ptr<audio::SoundBuffer> buffer =
            i == 0 || (flags & sound::kCtrlFx) ? device_->CreateBuffer(wave->Format(), pcm, error) : buffers[0]->Duplicate();
        if (!buffer) return sound::kFail;
        buffers.push_back(std::move(buffer));
    }
    out = std::make_unique<Sound>(std::move(buffers), flags);
    return sound::kOk;
}
