// The music decoder on arbitrary files: libmpg123 as the music player opens, measures, reads and
// rewinds a track. Nothing may crash, and what it gives must be in the format it said.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/tv_fuzz_mp3_" + std::to_string(getpid()) + ".mp3";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string error;
    auto decoder = audio::detail::Mp3Decoder::Open(path, &error);
    if (!decoder) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (decoder->Channels() < 1 || decoder->Channels() > 2 || decoder->Rate() == 0) std::abort();
    std::vector<int16_t> buffer(4096 * 2);
    // A short file decodes to little; the bound keeps a hostile one from running for long.
    for (int pass = 0; pass < 2; ++pass) {
        size_t total = 0;
        while (total < (1u << 20)) {
            size_t got = decoder->Read(buffer.data(), 4096);
            if (got > 4096) std::abort();
            if (got == 0) break;
            total += got;
        }
        decoder->Rewind();
    }
    decoder->LengthFrames();
    return 0;
}
