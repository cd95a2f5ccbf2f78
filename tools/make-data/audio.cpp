/*
 * Builds sounds as float sample buffers and turns finished samples into the bytes of a 16-bit WAV
 * file. Generators fill a new buffer; filters and shapers then change a buffer in place, so the
 * order in which a caller applies them affects the result. Mixing can push samples past 1 in size.
 * EncodeWav clips such samples, while Normalize, called before it, scales the whole buffer
 * instead.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace makedata {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

void Buffer::Mix(const Buffer& other, double at, float gain) {
    // A negative `at` counts as 0, and the start is rounded to the nearest sample: 0.5 s at 22050
    // Hz is sample 11025.
    size_t start = static_cast<size_t>(std::max(0.0, at) * rate + 0.5);
    if (s.size() < start + other.s.size()) s.resize(start + other.s.size(), 0.0f);
    for (size_t i = 0; i < other.s.size(); ++i) s[start + i] += other.s[i] * gain;
}

void Buffer::Normalize(float peak) {
    float max = 0;
    for (float v : s) max = std::max(max, std::fabs(v));
    // Silence stays silence; dividing by a zero peak would fill the buffer with NaN.
    if (max == 0) return;
    for (float& v : s) v *= peak / max;
}

float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }

float Saw(double phase) { return static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0); }

float Square(double phase, double duty) { return phase - std::floor(phase) < duty ? 1.0f : -1.0f; }

float Decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

float Envelope(double t, double attack, double tau) {
    // With an attack of 0, no t from 0 on enters this branch, so nothing is divided by zero.
    if (t < attack) return static_cast<float>(t / attack);
    return Decay(t - attack, tau);
}

Buffer Tone(int rate, double seconds, double f0, double f1, int wave, double attack, double tau) {
    Buffer b(rate, seconds);
    double phase = 0;
    for (size_t i = 0; i < b.Size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double f = f0 + (f1 - f0) * t / seconds;
        float v = wave == 0 ? Sine(phase) : wave == 1 ? Saw(phase) : Square(phase);
        b.s[i] = v * Envelope(t, attack, tau);
        // Summing the phase keeps a glide exact: 100 to 200 Hz over 1 s runs through about 150
        // cycles. Sine(f * t) would reach 200 cycles and end at a pitch of 300 Hz.
        phase += f / rate;
    }
    return b;
}

Buffer Noise(int rate, double seconds, os::Random& random) {
    Buffer b(rate, seconds);
    for (float& v : b.s) v = static_cast<float>(random.Next()) / 16383.5f - 1.0f;
    return b;
}

void LowPass(Buffer& b, double c0, double c1) {
    float y = 0;
    for (size_t i = 0; i < b.Size(); ++i) {
        double c = c0 + (c1 - c0) * static_cast<double>(i) / static_cast<double>(b.Size());
        // At 1000 Hz and a rate of 22050, `a` is about 0.25, so y closes a quarter of its gap to
        // the input per sample.
        float a = static_cast<float>(1.0 - std::exp(-kTwoPi * c / b.rate));
        y += a * (b.s[i] - y);
        b.s[i] = y;
    }
}

void HighPass(Buffer& b, double cutoff) {
    float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / b.rate));
    float low = 0;
    for (float& v : b.s) {
        low += a * (v - low);
        v -= low;
    }
}

void Shape(Buffer& b, double attack, double tau) {
    for (size_t i = 0; i < b.Size(); ++i) b.s[i] *= Envelope(static_cast<double>(i) / b.rate, attack, tau);
}

void Saturate(Buffer& b, float drive) {
    // Dividing by tanh(drive) keeps full scale at full scale; it needs a drive other than 0.
    for (float& v : b.s) v = std::tanh(v * drive) / std::tanh(drive);
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (float v : samples) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
    }
    return out;
}

}  // namespace makedata
