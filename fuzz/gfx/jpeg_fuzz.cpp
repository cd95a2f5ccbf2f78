/*
 * Runs the JPEG decoder on the input through FuzzImageReader's shared checks.
 */
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageReader(gfx::DecodeJpeg, data, size);
}
