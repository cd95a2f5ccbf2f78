#include "shell/sound/wave_file.h"

#include <algorithm>

namespace {

constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kExtendedFormatBytes = 18;  // with the 16-bit count of extra bytes
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kExtensibleExtraBytes = 22;  // valid bits, channel mask, sub-format
// The sub-format of extensible PCM: {00000001-0000-0010-8000-00AA00389B71} as stored.
constexpr uint8_t kPcmSubFormat[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

}  // namespace

bool WaveFile::Open(std::string_view path, std::string* error) {
    Close();
    reader_ = audio::RiffReader::Open(path, error);
    return reader_ && ReadHeader(error);
}

bool WaveFile::Open(std::vector<uint8_t> bytes, std::string* error) {
    Close();
    reader_ = std::make_unique<audio::RiffReader>(std::move(bytes));
    return ReadHeader(error);
}

bool WaveFile::ReadHeader(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Close();
        return false;
    };
    using audio::FourCC;
    std::string reason;
    uint8_t bytes4[4];
    if (!reader_->Descend(riff_, nullptr, FourCC("RIFF"), FourCC("WAVE"), &reason)) {
        if (StartsWith(reason, "the file is truncated")) return fail(reason);
        if (reader_->FileSize() >= 4 && reader_->FileSize() < 12 && reader_->Read(bytes4, 4) == 4 &&
            std::equal(bytes4, bytes4 + 4, "RIFF"))
            return fail("the file is truncated: it ends within its RIFF header");
        if (error) *error = "not a WAVE file: " + reason;
        Close();
        return false;
    }
    audio::RiffChunk fmt;
    if (!reader_->Descend(fmt, &riff_, FourCC("fmt "), 0, &reason)) {
        if (error) *error = "no format: " + reason;
        Close();
        return false;
    }
    if (fmt.size < kPcmFormatBytes) return fail("the format chunk is shorter than 16 bytes");
    uint8_t bytes[kExtendedFormatBytes];
    reader_->Read(bytes, kPcmFormatBytes);
    format_ = {Le16(bytes), Le16(bytes + 2), Le32(bytes + 4), Le32(bytes + 8), Le16(bytes + 12), Le16(bytes + 14)};
    extra_.clear();
    // A format other than PCM may carry extra bytes; never more than its chunk holds.
    if (format_.formatTag != audio::kFormatPcm && fmt.size >= kExtendedFormatBytes) {
        reader_->Read(bytes + kPcmFormatBytes, 2);
        size_t count = std::min<size_t>(Le16(bytes + kPcmFormatBytes), fmt.size - kExtendedFormatBytes);
        extra_.resize(count);
        reader_->Read(extra_.data(), count);
    }
    // The extensible format with the PCM sub-format is PCM: the bits in use sit at the top of
    // each sample, so the container's size is the size to play.
    if (format_.formatTag == kFormatExtensible && extra_.size() >= kExtensibleExtraBytes &&
        std::equal(kPcmSubFormat, kPcmSubFormat + 16, extra_.begin() + 6)) {
        uint16_t used = Le16(extra_.data());
        if (used > 0 && used <= format_.bitsPerSample) {
            format_.formatTag = audio::kFormatPcm;
            extra_.clear();
        }
    }
    // The samples may come before the format: they are looked for from the start of the form.
    reader_->Seek(riff_, 0);
    if (!reader_->Descend(data_, &riff_, FourCC("data"), 0, &reason)) {
        if (error) *error = "no samples: " + reason;
        Close();
        return false;
    }
    return true;
}

size_t WaveFile::Read(uint8_t* out, size_t size) { return reader_ ? reader_->Read(out, size) : 0; }

void WaveFile::ResetFile() {
    if (reader_) reader_->Seek(data_, 0);
}

void WaveFile::Close() {
    reader_.reset();
    riff_ = data_ = {};
    format_ = {};
    extra_.clear();
}
