// Force-feedback effect files are outside input: any bytes parse or are refused with a reason,
// and what parses is within the format's ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<input::EffectDesc> effects;
    std::string error;
    if (!input::ParseEffectFile(std::string_view(reinterpret_cast<const char*>(data), size), effects, &error)) {
        if (error.empty() || !effects.empty()) std::abort();
        return 0;
    }
    for (const input::EffectDesc& e : effects) {
        if (e.strength < 1 || e.strength > 100 || e.lengthMs < 1 || e.lengthMs > 10000) std::abort();
    }
    return 0;
}
