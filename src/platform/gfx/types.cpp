/*
 * Small helpers over the basic graphics types: pixel and vertex sizes, a depth-format test, a
 * starting light, and conversion between floats and their bits. They keep no state, and the size
 * functions answer 0 for input that has no valid size.
 */
#include "platform/gfx/types.h"

#include <cstring>

namespace gfx {

uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::A2B10G10R10:
        case Format::A2R10G10B10:
        case Format::R32F:
        case Format::D24X8:
        case Format::D24S8:
        case Format::D24X4S4:
        case Format::D32:
            return 4;
        case Format::R8G8B8:
            return 3;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::X4R4G4B4:
        case Format::A8R3G3B2:
        case Format::D16:
        case Format::D15S1:
            return 2;
        case Format::R3G3B2:
            return 1;
        case Format::Unknown:
            return 0;
    }
    // Reached only by a value outside the cases above.
    return 0;
}

bool IsDepthFormat(Format format) {
    switch (format) {
        case Format::D16:
        case Format::D15S1:
        case Format::D24X8:
        case Format::D24S8:
        case Format::D24X4S4:
        case Format::D32:
            return true;
        default:
            return false;
    }
}

// White diffuse colour with alpha 0, shining along +z.
Light DefaultLight() {
    Light l;
    l.diffuse = {1, 1, 1, 0};
    l.direction = {0, 0, 1};
    return l;
}

// Exactly one kind of position must be present; neither or both gives 0. A pre-transformed vertex
// with diffuse and one texture coordinate takes 16 + 4 + 8 = 28 bytes.
uint32_t VertexSize(uint32_t format) {
    bool xyz = format & kVertexPosition, rhw = format & kVertexPositionRhw;
    if (xyz == rhw) return 0;
    uint32_t size = xyz ? 12 : 16;
    if (format & kVertexNormal) size += 12;
    if (format & kVertexDiffuse) size += 4;
    if (format & kVertexTex1) size += 8;
    return size;
}

// memcpy keeps the bits exactly, without the undefined behaviour of a pointer cast; BitsFloat
// undoes it.
uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

}  // namespace gfx
