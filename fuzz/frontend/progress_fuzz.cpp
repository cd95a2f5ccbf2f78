// A campaign's progress file "save.dat" on arbitrary bytes: reading it gives a level of at least
// 1, and saving after it writes the four bytes of the level the game then holds.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "frontend/front_end_menu.h"
#include "platform/gfx/headless.h"
#include "platform/os/files.h"
#include "scratch.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScratchDirectory();
    static auto device = gfx::CreateHeadlessDevice();
    static Game game(nullptr, nullptr, device.get(), 800, 600, "", nullptr);
    WriteScratchFile("Campaigns/Fuzz/save.dat", data, size);
    FrontEndMenu& menu = *game.menu;
    menu.campaignFolder = "Fuzz";
    game.campaignLevel = 0;
    menu.LoadCampaignProgress();
    if (game.campaignLevel < 1) std::abort();
    const int32_t loaded = game.campaignLevel;
    if (!menu.SaveCampaignProgress()) std::abort();
    std::vector<uint8_t> stored;
    if (!os::ReadFile("Campaigns/Fuzz/save.dat", stored) || stored.size() != 4) std::abort();
    const int32_t saved = int32_t(uint32_t(stored[0]) | uint32_t(stored[1]) << 8 | uint32_t(stored[2]) << 16 |
                                  uint32_t(stored[3]) << 24);
    if (saved != game.campaignLevel || saved < loaded) std::abort();
    return 0;
}
