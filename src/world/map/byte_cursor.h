// Little-endian binary reading and writing over a byte buffer, with every read bounds-checked.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Thrown by ByteReader when a read would go past the end of its buffer.
class ByteReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads fixed-width little-endian values from the front of a buffer it does not own.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return data_.size() - offset_; }

    uint8_t U8();
    int32_t I32();
    uint32_t U32();
    float F32();
    double F64();
    // The next n bytes, which stay valid as long as the buffer does.
    std::span<const uint8_t> Bytes(uint64_t n);
    void Skip(uint64_t n) { Bytes(n); }

private:
    const uint8_t* Take(uint64_t n);

    std::span<const uint8_t> data_;
    size_t offset_ = 0;
};

// Appends fixed-width little-endian values to a growing buffer.
class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U32(uint32_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Bytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};
