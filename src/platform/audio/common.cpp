/*
 * Holds the format checks, range checks and gain curve for sound effects, and an MP3 decoder built
 * on mpg123. The decoder fixes its rate and channel count when it opens a file, and from then on
 * delivers 16-bit frames in that one format. Once a read meets the end or an error it stays ended
 * until a successful rewind.
 */
#include <cmath>
#include <mutex>
#include <utility>

#include <mpg123.h>

#include "platform/audio/internal.h"
#include "platform/os/files.h"

namespace audio {

WaveFormat PcmFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
    WaveFormat f;
    f.formatTag = kFormatPcm;
    f.channels = channels;
    f.samplesPerSec = samplesPerSec;
    f.bitsPerSample = bitsPerSample;
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a block; the byte rate below is computed from it,
    // so 22050 samples a second make 88200 bytes.
    f.blockAlign = uint16_t(channels * bitsPerSample / 8);
    f.avgBytesPerSec = samplesPerSec * f.blockAlign;
    return f;
}

namespace detail {

uint32_t CheckBuffer(const WaveFormat& f, size_t size, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return 0u;
    };
    if (f.formatTag != kFormatPcm) return fail("the sound is not PCM (format " + std::to_string(f.formatTag) + ")");
    if (f.channels != 1 && f.channels != 2) return fail("the sound has " + std::to_string(f.channels) + " channels");
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        return fail("the sound has " + std::to_string(f.bitsPerSample) + " bits per sample");
    }
    // Zero passes FrequencyInRange because it asks a buffer for its original rate, but as the rate
    // of the data itself it means nothing.
    if (!FrequencyInRange(f.samplesPerSec) || f.samplesPerSec == kFrequencyOriginal) {
        return fail("the sound has " + std::to_string(f.samplesPerSec) + " samples a second");
    }
    // This also makes the block size 1, 2 or 4, so the remainder below cannot divide by zero. 1003
    // bytes of 4-byte blocks are cut to 1000.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return fail("the sound's block size does not match its format");
    if (size > kMaxBufferBytes) return fail("the sound is too long");
    uint32_t whole = uint32_t(size - size % f.blockAlign);
    if (whole == 0) return fail("the sound has no data");
    return whole;
}

bool VolumeInRange(int volume) { return volume >= kVolumeSilent && volume <= kVolumeFull; }
bool PanInRange(int pan) { return pan >= kPanLeft && pan <= kPanRight; }
bool FrequencyInRange(uint32_t f) {
    return f == kFrequencyOriginal || (f >= kFrequencyMin && f <= kFrequencyMax);
}

float Gain(int volume) {
    if (volume <= kVolumeSilent) return 0.0f;
    // 2000 hundredths of a decibel are a factor of ten: -2000 gives 0.1. The formula alone would
    // leave 0.00001 at -10000, hence the exact zero above.
    return float(std::pow(10.0, volume / 2000.0));
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(std::string_view path, std::string* error) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    auto fail = [&](std::string why) {
        if (error) *error = std::string(path) + ": " + why;
        return nullptr;
    };
    std::string resolved = os::ResolvePath(path);
    if (!os::FileExists(resolved)) return fail("no such file");
    int status = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &status);
    if (!h) return fail(mpg123_plain_strerror(status));
    // The decoder owns the handle from here, so each failure return below closes and deletes it
    // through the destructor.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(h));
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    // Allows the library's own rates in mono or stereo, but only as 16-bit samples, which is what
    // Read hands out.
    for (size_t i = 0; i < count; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, resolved.c_str()) != MPG123_OK) return fail(mpg123_strerror(h));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 || channels > 2) {
        return fail("not an MP3 file");
    }
    // Hold the format for the whole track: a stream that changes it ends there.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
    decoder->rate_ = uint32_t(rate);
    decoder->channels_ = channels;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    auto* h = static_cast<mpg123_handle*>(handle_);
    mpg123_close(h);
    mpg123_delete(h);
}

size_t Mp3Decoder::Read(int16_t* out, size_t frames) {
    auto* h = static_cast<mpg123_handle*>(handle_);
    size_t frameBytes = size_t(channels_) * sizeof(int16_t);
    size_t wanted = frames * frameBytes, got = 0;
    while (!ended_ && got < wanted) {
        size_t done = 0;
        int status = mpg123_read(h, reinterpret_cast<unsigned char*>(out) + got, wanted - got, &done);
        // Counted before the status is looked at, since the call that reports the end or an error
        // may also have delivered samples.
        got += done;
        if (status == MPG123_OK || (status == MPG123_NEW_FORMAT && done > 0)) continue;
        // A format notice without data is harmless if rate and channels are still those of Open;
        // otherwise the track ends here, as Rate and Channels would no longer describe the
        // samples.
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK && uint32_t(rate) == rate_ &&
                channels == channels_) {
                continue;
            }
        }
        ended_ = true;  // the end of the track, or the rest cannot be decoded
    }
    return got / frameBytes;
}

bool Mp3Decoder::Rewind() {
    // A failed seek leaves the decoder ended, so Read returns 0 rather than going on from an
    // unknown place.
    ended_ = mpg123_seek(static_cast<mpg123_handle*>(handle_), 0, SEEK_SET) < 0;
    return !ended_;
}

uint64_t Mp3Decoder::LengthFrames() {
    auto* h = static_cast<mpg123_handle*>(handle_);
    mpg123_scan(h);
    off_t length = mpg123_length(h);
    // The caller's place in the track is lost: after this call, reading starts at the beginning.
    Rewind();
    return length > 0 ? uint64_t(length) : 0;
}

}  // namespace detail
}  // namespace audio
