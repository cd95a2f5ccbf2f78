// The game's random generator: the sequence of the Windows C library's rand().
#pragma once
#include <cstdint>

namespace os {

// state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF. Seed 1 until seeded.
class Random {
public:
    static constexpr int kMax = 0x7FFF;

    explicit Random(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }
    uint32_t State() const { return state_; }

private:
    uint32_t state_;
};

// The process-wide generator, or the one a test installed.
Random& CurrentRandom();
Random* SetRandom(Random* random);

class ScopedRandom {
public:
    explicit ScopedRandom(Random& random) : previous_(SetRandom(&random)) {}
    ~ScopedRandom() { SetRandom(previous_); }
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;

private:
    Random* previous_;
};

// rand() and srand() of the game code: 0..32767.
inline int Rand() { return CurrentRandom().Next(); }
inline void SRand(uint32_t seed) { CurrentRandom().Seed(seed); }

}  // namespace os
