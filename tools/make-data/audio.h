// Sound synthesis for the data set: sample buffers, a few generators and filters, and the
// writer of PCM ".wav" files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/random.h"

namespace makedata {

// Mono samples in [-1, 1] at a fixed rate.
struct Buffer {
    int rate = 22050;
    std::vector<float> s;

    explicit Buffer(int sampleRate = 22050, double seconds = 0)
        : rate(sampleRate), s(static_cast<size_t>(seconds * sampleRate + 0.5), 0.0f) {}
    size_t Size() const { return s.size(); }
    double Seconds() const { return static_cast<double>(s.size()) / rate; }
    // Adds `other` (same rate) from `at` seconds on, scaled by `gain`; grows when needed.
    void Mix(const Buffer& other, double at, float gain = 1.0f);
    // Scales the whole buffer so that its peak is `peak`.
    void Normalize(float peak);
};

// Oscillators, envelopes and filters. Times in seconds, frequencies in Hz.
float Sine(double phase);                 // phase in cycles
float Saw(double phase);
float Square(double phase, double duty = 0.5);
// An exponential decay: 1 at t = 0, 1/e after `tau`.
float Decay(double t, double tau);
// A linear attack over `attack`, then an exponential decay.
float Envelope(double t, double attack, double tau);

// A tone whose frequency glides from f0 to f1 over the buffer, shaped by `wave` (0 sine, 1 saw, 2 square).
Buffer Tone(int rate, double seconds, double f0, double f1, int wave, double attack, double tau);
// White noise from a seeded generator.
Buffer Noise(int rate, double seconds, os::Random& random);
// One-pole low-pass whose cutoff glides from c0 to c1 Hz.
void LowPass(Buffer& b, double c0, double c1);
void HighPass(Buffer& b, double cutoff);
// Multiplies by Envelope(t, attack, tau).
void Shape(Buffer& b, double attack, double tau);
// Soft clipping for punch.
void Saturate(Buffer& b, float drive);

// A RIFF WAVE file: PCM, 16 bits, the given channels (interleaved in `samples` when 2).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate, int channels);

}  // namespace makedata
