// Small PNG, JPEG and TGA files made in memory for the image tests.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/image.h"

namespace tvtest {

// The image as a PNG, with or without its alpha channel.
std::vector<uint8_t> EncodePng(const gfx::Image& image, bool alpha);
// A PNG of the given bit depth and colour type (libpng's PNG_COLOR_TYPE_...) holding `samples` as
// stored, rows top to bottom without filter bytes (16-bit samples big-endian), with a gAMA chunk
// when `gamma` (in units of 1/100000) is not 0.
std::vector<uint8_t> EncodePngSamples(uint32_t width, uint32_t height, int bitDepth, int colourType,
                                      const std::vector<uint8_t>& samples, uint32_t gamma = 0);
// The image as a baseline JPEG of the given quality, in colour or grey.
std::vector<uint8_t> EncodeJpeg(const gfx::Image& image, int quality, bool grey = false);

// A TGA header followed by `pixels` as they are.
std::vector<uint8_t> TgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, uint8_t idLength = 0);

}  // namespace tvtest
