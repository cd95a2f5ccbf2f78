// RIFF files are outside input: walking any bytes chunk by chunk must stay inside the file and
// inside every chunk, and a read may never give more than the chunk holds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/riff.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Walk(audio::RiffReader& reader, const audio::RiffChunk* parent, int depth) {
    audio::RiffChunk chunk;
    uint8_t buffer[256];
    for (int count = 0; count < 64 && reader.Descend(chunk, parent, 0); ++count) {
        Check(chunk.end <= reader.FileSize() && chunk.dataOffset <= chunk.end);
        Check(!parent || (chunk.dataOffset >= parent->dataOffset && chunk.end <= parent->end));
        if (chunk.form && depth < 8) {
            Walk(reader, &chunk, depth + 1);
        } else {
            size_t total = 0, got;
            while ((got = reader.Read(buffer, sizeof buffer)) > 0) total += got;
            Check(total == chunk.end - chunk.dataOffset);
        }
        reader.Ascend(chunk);
        Check(reader.Position() <= chunk.parentEnd);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    audio::RiffReader reader(bytes);
    Walk(reader, nullptr, 0);

    // The walk of the WAVE loader.
    audio::RiffReader wave(std::move(bytes));
    audio::RiffChunk riff, chunk;
    if (!wave.Descend(riff, nullptr, audio::FourCC("RIFF"), audio::FourCC("WAVE"))) return 0;
    if (wave.Descend(chunk, &riff, audio::FourCC("fmt "))) {
        uint8_t format[16];
        Check(wave.Read(format, sizeof format) <= chunk.size);
        wave.Ascend(chunk);
    }
    if (wave.Descend(chunk, &riff, audio::FourCC("data"))) {
        std::vector<uint8_t> pcm(chunk.size);
        Check(wave.Read(pcm.data(), pcm.size()) == chunk.size);
        wave.Seek(chunk, 0);
        Check(wave.Read(pcm.data(), 1) <= 1);
    }
    return 0;
}
