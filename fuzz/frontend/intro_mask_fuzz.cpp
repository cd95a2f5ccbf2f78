// The intro's mask "Textures//DRV_BW.raw" on arbitrary bytes: every cell of the field gets an
// empty cell or one of the two block kinds, and a drop height in range.
#include <cstdint>
#include <cstdlib>

#include "frontend/intro_logo.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratchFile("Textures/DRV_BW.raw", data, size);
    IntroLogo logo;
    for (int row = 0; row < IntroLogo::kHeight; ++row) {
        for (int column = 0; column < IntroLogo::kWidth; ++column) {
            const int kind = logo.Kind(row, column);
            const double height = logo.DropHeight(row, column);
            if (kind < 0 || kind > 2 || !(height >= 200 && height <= 500)) std::abort();
        }
    }
    return 0;
}
