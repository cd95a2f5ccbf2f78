// Walking the chunks of a RIFF file (the layout of WAVE files), as the multimedia-file functions
// do: descend into a chunk by its id, read it, ascend out of it. Every size is checked against the
// enclosing chunk and the file, so a damaged file gives an error, never a read past its data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

constexpr uint32_t FourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;       // bytes of data as the header says (with the form type of RIFF and LIST)
    uint32_t form = 0;       // the form type of a "RIFF" or "LIST" chunk, else 0
    size_t dataOffset = 0;   // the first byte of the data, after the form type of RIFF and LIST
    size_t end = 0;          // the first byte after the data
    size_t parentEnd = 0;    // the end of the enclosing chunk, or of the file
};

class RiffReader {
public:
    explicit RiffReader(std::vector<uint8_t> bytes);
    // Reads the whole file (a data path such as "Sounds//shot.wav"). Null, with the reason, when it
    // cannot be read.
    static std::unique_ptr<RiffReader> Open(std::string_view path, std::string* error = nullptr);

    // Finds the next chunk with `id` (any id when 0) from the current position inside `parent`
    // (the whole file when null), skipping others; for a "RIFF" or "LIST" id with a `form`, only
    // a chunk of that form type matches. The position is then the chunk's data. False when there
    // is no such chunk or a chunk on the way is damaged; `error` says which.
    bool Descend(RiffChunk& out, const RiffChunk* parent, uint32_t id, uint32_t form = 0,
                 std::string* error = nullptr);
    // Moves past the chunk and its pad byte; reads are bounded by its enclosing chunk again.
    void Ascend(const RiffChunk& chunk);
    // Copies up to `size` bytes from the current position, never past the end of the chunk last
    // descended into. Returns how many it copied.
    size_t Read(void* out, size_t size);
    // Moves `offset` bytes into the chunk's data (at most to its end) and bounds reads by it.
    void Seek(const RiffChunk& chunk, size_t offset);
    size_t Position() const { return position_; }
    size_t FileSize() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    size_t limit_;  // reads stop here
};

}  // namespace audio
