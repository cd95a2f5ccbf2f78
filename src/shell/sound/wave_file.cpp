#include "shell/sound/wave_file.h"

namespace {

constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kExtendedFormatBytes = 18;  // with the 16-bit count of extra bytes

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
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Close();
        return false;
    };
    using audio::FourCC;
    std::string reason;
    if (!reader_->Descend(riff_, nullptr, FourCC("RIFF"), FourCC("WAVE"), &reason)) {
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
    reader_->Ascend(fmt);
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
