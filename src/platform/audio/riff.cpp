/*
 * Walks the nested chunks of a RIFF file held wholly in memory, using one position and one read
 * limit. Descend scans the headers from the position, fills in the caller's RiffChunk and sets
 * both to the chunk's data; Read then copies from there and moves on. Ascend uses the same
 * RiffChunk to step past the chunk and widen the limit to its parent, so every chunk entered
 * should be left before its next sibling is sought.
 */
#include "platform/audio/riff.h"

#include <algorithm>
#include <cstring>

#include "platform/os/files.h"

namespace audio {
namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The first character is in the lowest byte: 0x20746D66 gives 'fmt '. Bytes that cannot be printed
// become '?', so a damaged id cannot garble the message.
std::string Name(uint32_t id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        char c = char(id >> (8 * i));
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return "'" + name + "'";
}

}  // namespace

RiffReader::RiffReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), limit_(bytes_.size()) {}

std::unique_ptr<RiffReader> RiffReader::Open(std::string_view path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!os::ReadFile(os::ResolvePath(path), bytes, error)) return nullptr;
    return std::make_unique<RiffReader>(std::move(bytes));
}

bool RiffReader::Descend(RiffChunk& out, const RiffChunk* parent, uint32_t id, uint32_t form, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const size_t begin = parent ? parent->dataOffset : 0;
    const size_t end = parent ? std::min(parent->end, bytes_.size()) : bytes_.size();
    size_t at = std::max(position_, begin);
    // The first test keeps end - 8 from wrapping around when fewer than 8 bytes exist.
    while (end >= 8 && at <= end - 8) {
        RiffChunk chunk;
        chunk.id = Le32(&bytes_[at]);
        chunk.size = Le32(&bytes_[at + 4]);
        chunk.dataOffset = at + 8;
        chunk.parentEnd = end;
        // Past the end of the file, and nothing around it ends sooner: the file was cut short.
        if (chunk.size > bytes_.size() - chunk.dataOffset && (!parent || parent->end > bytes_.size())) {
            return fail("the file is truncated: chunk " + Name(chunk.id) + " holds " + std::to_string(chunk.size) +
                        " bytes, " + std::to_string(bytes_.size() - chunk.dataOffset) + " are left in the file");
        }
        if (chunk.size > end - chunk.dataOffset) {
            return fail("chunk " + Name(chunk.id) + " is larger than what holds it");
        }
        // Computed before the form type is skipped below, because the size in the header includes
        // those four bytes.
        chunk.end = chunk.dataOffset + chunk.size;
        bool container = chunk.id == FourCC("RIFF") || chunk.id == FourCC("LIST");
        if (container) {
            if (chunk.size < 4) return fail("chunk " + Name(chunk.id) + " has no form type");
            chunk.form = Le32(&bytes_[chunk.dataOffset]);
            chunk.dataOffset += 4;
        }
        if ((id == 0 || chunk.id == id) && (form == 0 || (container && chunk.form == form))) {
            out = chunk;
            position_ = chunk.dataOffset;
            limit_ = chunk.end;
            return true;
        }
        // Chunks start at even distances: one of 5 bytes takes 6. The min allows for a missing pad
        // byte at the very end.
        at = std::min(chunk.end + (chunk.size & 1), end);
    }
    if (id == 0) return fail("no further chunk");
    return fail("no chunk " + Name(id) + (form ? " of form " + Name(form) : std::string()));
}

void RiffReader::Ascend(const RiffChunk& chunk) {
    position_ = std::min(chunk.end + (chunk.size & 1), chunk.parentEnd);
    limit_ = chunk.parentEnd;
}

size_t RiffReader::Read(void* out, size_t size) {
    size_t limit = std::min(limit_, bytes_.size());
    if (position_ >= limit || size == 0) return 0;
    size_t count = std::min(size, limit - position_);
    std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

void RiffReader::Seek(const RiffChunk& chunk, size_t offset) {
    // An offset past the end lands on the end, where Read returns 0.
    position_ = chunk.dataOffset + std::min(offset, chunk.end > chunk.dataOffset ? chunk.end - chunk.dataOffset : 0);
    limit_ = chunk.end;
}

}  // namespace audio
