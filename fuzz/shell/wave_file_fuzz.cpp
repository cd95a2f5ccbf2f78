// WAVE files are outside input: any bytes open or are refused with a reason, and an opened file
// never gives more samples than it holds or format bytes beyond its chunk.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/sound/sound.h"
#include "shell/sound/wave_file.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveFile wave;
    std::string error;
    if (!wave.Open(std::vector<uint8_t>(data, data + size), &error)) {
        Check(!error.empty() && wave.DataSize() == 0);
        return 0;
    }
    Check(wave.DataSize() <= size && wave.ExtraFormatBytes().size() <= size);
    std::vector<uint8_t> samples(wave.DataSize() + 16);
    Check(wave.Read(samples.data(), samples.size()) == wave.DataSize());
    uint32_t length = wave.DataSize() % 4096 + 1;
    Check(FillBuffer(wave, length, true).size() == length);
    Check(FillBuffer(wave, length, false).size() == length);
    return 0;
}
