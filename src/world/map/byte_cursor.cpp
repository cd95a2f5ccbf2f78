/*
 * Turns bytes into numbers and back by shifting, low byte first, so the host's byte order does not
 * matter. Reads go through Take, which checks the length and moves the offset; signed and floating
 * values are reinterpreted from unsigned bits.
 */
#include "world/map/byte_cursor.h"

#include <bit>

const uint8_t* ByteReader::Take(uint64_t n) {
    // Checked before the offset moves, so a failed read consumes nothing.
    if (n > Remaining()) throw ByteReadError("the data ends early");
    const uint8_t* p = data_.data() + offset_;
    offset_ += static_cast<size_t>(n);
    return p;
}

uint8_t ByteReader::U8() { return *Take(1); }

uint32_t ByteReader::U32() {
    const uint8_t* p = Take(4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t ByteReader::I32() { return static_cast<int32_t>(U32()); }

float ByteReader::F32() { return std::bit_cast<float>(U32()); }

double ByteReader::F64() {
    const uint8_t* p = Take(8);
    uint64_t bits = 0;
    // The last byte goes in first and ends up highest.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    return std::bit_cast<double>(bits);
}

std::span<const uint8_t> ByteReader::Bytes(uint64_t n) {
    const uint8_t* p = Take(n);
    return {p, static_cast<size_t>(n)};
}

void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::F64(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
