// The colour-tagged text of briefings, hints and timed messages, as a map file holds it, drawn with
// the game's font on the headless device: any text, tags cut short or not, must draw without fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/front_end_menu.h"
#include "frontend/tagged_text.h"
#include "platform/gfx/headless.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto device = gfx::CreateHeadlessDevice();
    globalState.device = device.get();
    // The game's own font, made on the headless device once.
    static const bool ready = [] {
        return globalState.font->CreateDeviceObjects(*device) && globalState.font->RestoreDeviceObjects();
    }();
    if (!ready) std::abort();
    // The map reader keeps text up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    DrawTaggedText(text.c_str());
    static FrontEndMenu menu(nullptr);  // the fading text draws with the font alone
    menu.DrawFadingText(text, -0.9, -0.8, 1);
    device->Present();
    return 0;
}
