#include "shell/rand_int.h"

#include "platform/os/random.h"

int RandInt(int n) {
    // 1 / 32767 rounded to single precision lies just below it, so that even os::Rand() = 32767
    // gives n. The product is taken in double: in float, 32767 * c already rounds up to 1.
    constexpr float kScale = 1.0f / 32767.0f;
    return int(double(os::Rand()) * double(kScale) * double(n + 1));
}
