/*
 * Holds the fixed layout of the upgrade entries, builds the live menu from it and draws an entry's
 * icon or label. BuildUpgradeMenu writes the current prices into the label texts and fetches the
 * icons from globalState.textures, so tuning and textures must be in place before it runs, and a
 * later price change does not alter the labels. It also sets the starting `enabled` flags from the
 * map's options. During play the menu code rewrites `enabled` and `unavailable` for the tank being
 * served, and the drawing follows those flags.
 */
#include "world/rules/upgrade_menu_item.h"

#include "platform/os/numbers.h"
#include "shell/colours.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"
#include "world/map/game_map.h"
#include "world/tuning/tuning.h"

namespace {

constexpr float kLabelScale = 0.017f;
constexpr float kTexelsPerSourceUnit = 64;

// Texture-table entries of the icons.
constexpr int kDoorIcon = 17;
constexpr int kShipIcon = 18;
constexpr int kTurretIcon = 21;
constexpr int kShipUnavailableIcon = 26;
constexpr int kSpeed1Icon = 27;
constexpr int kSpeed2Icon = 28;
constexpr int kShipFirepower1Icon = 29;
constexpr int kShipFirepower2Icon = 30;
constexpr int kMagnetIcon = 53;
constexpr int kDoubleTurretIcon = 77;
constexpr int kTripleTurretIcon = 78;
constexpr int kTurretArmourIcon = 81;
// Fails the range test in Texture, which then yields null.
constexpr int kNoIcon = -1;

struct EntrySpec {
    // `next` and `previous` form a closed ring within each page and must stay each other's
    // reverse; page 0 runs 4, 7, 8, 6, 5, 9 and back to 4. `target` is where the cursor goes after
    // a choice.
    int page, next, previous, target;
    // Shift to the right as a fraction of the screen width. Entries 4, 7 and 8 can share 0 because
    // the flags set in play enable at most one of them at a time.
    float offset;
    const char* label;  // with "%d" for the price
    // Null for entries without a price, whose label is then used unformatted.
    int GameSettings::*price;
    int icon, alternateIcon;
};

// Entries 1 to 14 in id order.
constexpr EntrySpec kEntries[kUpgradeMenuEntries - 1] = {
    {2, 3, 2, 4, 0.04f, "Research Turrets", nullptr, kTurretIcon, kNoIcon},
    {2, 1, 3, 10, 0, "Upgrade Ships", nullptr, kShipIcon, kShipUnavailableIcon},
    {2, 2, 1, 3, 0.08f, "Exit Menu", nullptr, kDoorIcon, kNoIcon},
    {0, 7, 9, 4, 0, "Research Turrets, Cost %d", &GameSettings::ResearchTurretsCost, kTurretIcon, kNoIcon},
    {0, 9, 6, 5, 0.08f, "Research Magnetic Turrets, Cost %d", &GameSettings::ResearchMagnetCost, kMagnetIcon,
     kNoIcon},
    {0, 5, 8, 6, 0.04f, "Upgrade Armor, Cost %d", &GameSettings::ArmorCost, kTurretArmourIcon, kNoIcon},
    {0, 8, 4, 7, 0, "Upgrade Firepower, Cost %d", &GameSettings::Firepower1Cost, kDoubleTurretIcon, kNoIcon},
    {0, 6, 7, 7, 0, "Upgrade Firepower, Cost %d", &GameSettings::Firepower2Cost, kTripleTurretIcon, kNoIcon},
    {0, 4, 5, 9, 0.16f, "Exit Menu", nullptr, kDoorIcon, kNoIcon},
    {1, 11, 14, 10, 0, "Upgrade Ship Speed, Cost %d", &GameSettings::ShipSpeed1Cost, kSpeed1Icon, kNoIcon},
    {1, 12, 10, 10, 0, "Upgrade Ship Speed, Cost %d", &GameSettings::ShipSpeed2Cost, kSpeed2Icon, kNoIcon},
    {1, 13, 11, 12, 0.04f, "Upgrade Ship Firepower, Cost %d", &GameSettings::ShipFirepower1Cost,
     kShipFirepower1Icon, kNoIcon},
    {1, 14, 12, 12, 0.04f, "Upgrade Ship Firepower, Cost %d", &GameSettings::ShipFirepower2Cost,
     kShipFirepower2Icon, kNoIcon},
    {1, 10, 13, 14, 0.08f, "Exit Menu", nullptr, kDoorIcon, kNoIcon},
};

Sprite2D* Texture(int entry) {
    return entry >= 0 && entry < GlobalState::kTextureCount ? globalState.textures[size_t(entry)] : nullptr;
}

}  // namespace

void UpgradeMenuItem::Init(int id_, int next_, int previous_, int page_, int target_, float offset_,
                           std::string label_, Sprite2D* icon_, Sprite2D* alternateIcon_) {
    id = id_, next = next_, previous = previous_, page = page_, target = target_;
    offset = offset_;
    label = std::move(label_);
    icon = icon_, alternateIcon = alternateIcon_;
    // Every entry starts enabled, so BuildUpgradeMenu has to switch entries off after this call.
    enabled = true;
    unavailable = false;
}

// Position and half size are fractions of the screen, scaled by width and height separately, so
// the icon takes the screen's proportions: a half size of 0.02 on 1600 by 900 covers about 64 by
// 36 pixels.
void UpgradeMenuItem::DrawIcon(float x, float y, float halfSize) const {
    if (!enabled) return;
    Sprite2D* sprite = unavailable && alternateIcon ? alternateIcon : icon;
    const gfx::Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture) return;
    const float W = float(globalState.screenWidth), H = float(globalState.screenHeight);
    const float cx = x + offset;
    sprite->Draw(int((cx - halfSize) * W), int((y - halfSize) * H), int((cx + halfSize) * W),
                 int((y + halfSize) * H), 0, 0, float(texture->Height()) / kTexelsPerSourceUnit,
                 float(texture->Width()) / kTexelsPerSourceUnit, 1, kWhite);
}

// An unavailable entry shows its icon but no text.
void UpgradeMenuItem::DrawLabel(float x, float y) const {
    TextureFont* font = globalState.font;
    if (unavailable || !font) return;
    const float width = float(font->GetTextExtent(label).width);
    // Turns 0..1 fractions into -1..1 coordinates and starts longer labels further left: x 0.5
    // with a width of 500 gives 0.44 - 0.243, about 0.197.
    font->DrawText((x - 0.18f) * 2 - 1 + 0.8f - width * 4.8571432e-4f, (y - 0.02f) * 2 - 1, 0, kLabelScale,
                   kLabelScale, kWhite, label);
}

void BuildUpgradeMenu(UpgradeMenu& entries, const GameMap* map) {
    const GameSettings& prices = currentTuning.settings;
    entries[upgrade::kClosed] = UpgradeMenuItem();
    for (int id = 1; id < kUpgradeMenuEntries; ++id) {
        // The table has no row for the closed menu, hence the shift by one.
        const EntrySpec& e = kEntries[id - 1];
        std::string label = e.price ? os::FormatC(e.label, prices.*e.price) : e.label;
        entries[size_t(id)].Init(id, e.next, e.previous, e.page, e.target, e.offset, std::move(label),
                                 Texture(e.icon), Texture(e.alternateIcon));
    }
    using namespace upgrade;
    // Later stages start hidden; the first ship upgrades stay enabled from Init.
    for (int id : {kClosed, kResearchTurrets, kResearchMagnet, kArmour, kFirepower1, kFirepower2, kShipSpeed2,
                   kShipFirepower2})
        entries[size_t(id)].enabled = false;
    if (!map) return;
    const MapGameOptions& options = map->options;
    // The page is offered if at least one of its two researches is allowed.
    entries[kResearchPage].enabled = options.researchTurret || options.researchMagnet;
    if (entries[kResearchPage].enabled) {
        entries[kResearchTurrets].enabled = options.researchTurret;
        entries[kResearchMagnet].enabled = options.researchMagnet;
    }
    if (!options.shipUpgrades) entries[kShipsPage].enabled = false;
}
