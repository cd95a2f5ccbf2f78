// Small image files written by the shell tests.
#pragma once
#include <cstdint>
#include <string>

namespace tvtest {

// An uncompressed 24-bit TGA of the size in one colour (0xRRGGBB).
inline std::string Tga(uint16_t width, uint16_t height, uint32_t rgb = 0x808080) {
    std::string file(18, '\0');
    file[2] = 2;  // true colour
    file[12] = char(width & 0xFF), file[13] = char(width >> 8);
    file[14] = char(height & 0xFF), file[15] = char(height >> 8);
    file[16] = 24;
    const char bgr[3] = {char(rgb & 0xFF), char(rgb >> 8 & 0xFF), char(rgb >> 16 & 0xFF)};
    for (size_t i = 0; i < size_t(width) * height; ++i) file.append(bgr, 3);
    return file;
}

}  // namespace tvtest
