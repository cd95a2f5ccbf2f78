// Effect files are data files: any text must parse or be refused, and what parses must build
// its shader sources.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gfx/effect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::EffectDesc desc;
    std::string error;
    if (!gfx::ParseEffect(std::string_view(reinterpret_cast<const char*>(data), size), desc, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (desc.techniques.empty()) std::abort();
    for (const auto& t : desc.techniques)
        for (const auto& p : t.passes) {
            if (gfx::BuildGlsl(desc, p, gfx::ShaderStage::Vertex).empty()) std::abort();
            if (gfx::BuildGlsl(desc, p, gfx::ShaderStage::Fragment).empty()) std::abort();
        }
    return 0;
}
