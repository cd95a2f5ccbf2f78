// The upgrade menu in play: which entries a tank sees, and its navigation and purchases.
#include "platform/os/tick.h"
#include "shell/input/input_slot.h"
#include "world/ai/tank_controller.h"
#include "world/round/event_record.h"
#include "world/round/world.h"
#include "world/map/game_map.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/tuning/tuning.h"

namespace {

using namespace upgrade;

// Applies to the sum of three axes; a sum of exactly 0.8 already counts as a press.
constexpr float kDeadZone = 0.8f;
constexpr float kRepeatTicks = 10;
// Goes into the tank's reloadTimer, which its weapon shares, so a choice also holds back the first
// shot after leaving the menu.
constexpr float kChoiceReload = 75;
constexpr int kResearchSound = 15;
constexpr int kUpgradeSound = 16;

// From `from`, along the links `link` (next or previous), to the first enabled entry; the walk
// ends after one lap of the menu, and a closed menu stays closed.
int WalkToEnabled(const UpgradeMenu& entries, int from, int UpgradeMenuItem::*link) {
    int id = from;
    for (int steps = 0; steps < kUpgradeMenuEntries && ValidEntry(id) && id != kClosed; ++steps) {
        if (entries[size_t(id)].enabled) return id;
        id = entries[size_t(id)].*link;
    }
    // Nothing on the lap was enabled, so the start comes back even if it is disabled itself; a
    // caller must still check `enabled` before acting on the result.
    return from;
}

// Moves to the neighbour before testing, so the current entry is reached again only after a full
// lap. With entries 6, 7 and 8 disabled, a step by `next` from 4 passes 7, 8 and 6 and stops at 5.
// `from` is used as an index unchecked, so it must be valid.
int StepFrom(const UpgradeMenu& entries, int from, int UpgradeMenuItem::*link) {
    return WalkToEnabled(entries, entries[size_t(from)].*link, link);
}

// Closes the menu until the tank has left its base.
void CloseMenu(Tank& tank, TankController& controller) {
    // UpdateTanks serves the menu only while menuOpen is set and menuDismissed is not. Clearing
    // menuOpen also makes the tank a possible target for homing missiles again.
    tank.menuOpen = false;
    tank.menuDismissed = true;
    controller.upgradeCursor = kClosed;
}

}  // namespace

// upgradeMenu is shared by all tanks, so its flags fit only the controller passed last and must be
// refreshed before another tank's menu is read. The page and exit entries are not touched and keep
// what BuildUpgradeMenu gave them.
void World::UpdateUpgradeMenuFlags(const TankController& u) {
    if (!map) return;
    const MapGameOptions& o = map->options;
    auto set = [&](int id, bool on) { upgradeMenu[size_t(id)].enabled = on; };
    set(kResearchTurrets, o.researchTurret);
    set(kResearchMagnet, o.researchMagnet);
    set(kArmour, false);
    set(kFirepower1, false);
    set(kFirepower2, false);
    set(kShipSpeed1, o.shipUpgrades);
    set(kShipFirepower1, o.shipUpgrades);
    set(kShipSpeed2, false);
    set(kShipFirepower2, false);
    if (u.turretsResearched) {
        set(kResearchTurrets, false);
        if (o.turretUpgrades) {
            set(kFirepower1, true);
            set(kArmour, true);
        }
    }
    if (u.magnetResearched) set(kResearchMagnet, false);
    if (u.turretsResearched && o.turretUpgrades) {
        // Level 0 offers the first upgrade, level 1 the second, level 2 neither. Level 2 passes
        // both tests, so the one that switches the second entry off has to come last.
        if (u.firepowerLevel > 0) {
            set(kFirepower1, false);
            set(kFirepower2, true);
        }
        if (u.firepowerLevel > 1) set(kFirepower2, false);
    }
    // Armour has a single step: one purchase takes the entry away.
    if (o.turretUpgrades && u.armourLevel > 0) set(kArmour, false);
    if (o.shipUpgrades) {
        if (u.shipFirepowerLevel > 0) {
            set(kShipFirepower1, false);
            set(kShipFirepower2, true);
        }
        if (u.shipFirepowerLevel > 1) set(kShipFirepower2, false);
        if (u.shipSpeedLevel > 0) {
            set(kShipSpeed1, false);
            set(kShipSpeed2, true);
        }
        if (u.shipSpeedLevel > 1) set(kShipSpeed2, false);
    }
}

// The ships page opens only to a tank whose controller owns a factory. `unavailable` differs from
// `enabled`: the cursor can still rest on the entry, but fire does not choose it.
void World::UpdateShipsMenuItem(Tank* tank) {
    UpgradeMenuItem& ships = upgradeMenu[kShipsPage];
    ships.unavailable = true;
    for (const Factory* factory : factories) {
        TankController* owner = FindControllerByTankId(factory->owner).first;
        if (owner && owner->tank == tank) {
            ships.unavailable = false;
            return;
        }
    }
}

// Runs one tick of one tank's menu: refresh the shared entries for it, move the cursor, close the
// menu if the respawn is due, then handle a choice. UpdateTanks skips steering, firing and
// building for the tank in that tick.
void World::HandleUpgradeMenu(Tank* tank) {
    if (!tank || !tank->controller) return;
    TankController& c = *tank->controller;
    // A cursor that does not name an entry is a closed menu.
    if (!ValidEntry(c.upgradeCursor)) c.upgradeCursor = kClosed;
    UpdateShipsMenuItem(tank);
    UpdateUpgradeMenuFlags(c);
    const int cursorBefore = c.upgradeCursor;
    const uint32_t now = os::TickCount();

    const InputSlot* input =
        map && tank->id >= 0 && tank->id < kUnits ? map->inputBinding[size_t(tank->id)] : nullptr;
    // Opposite axes cancel and small ones add up: turn 0.5 with moveX 0.4 gives 0.9 and moves the
    // cursor.
    float e = input ? input->turn + input->moveX + input->moveZ : 0;
    if (e < kDeadZone && e > -kDeadZone) e = 0;
    // The sign remembers the direction of the last step and the size counts the calls still to
    // wait. A push forward from 0 steps at once and sets -10; while held, ten calls bring it back
    // to 0 and the eleventh steps again. A push the other way does not wait.
    float& r = c.menuRepeat;
    if (r >= 0 && e > 0) {
        r = -kRepeatTicks;
        if (c.upgradeCursor != kClosed) c.upgradeCursor = StepFrom(upgradeMenu, c.upgradeCursor, &UpgradeMenuItem::next);
    } else if (r <= 0 && e < 0) {
        r = kRepeatTicks;
        if (c.upgradeCursor != kClosed)
            c.upgradeCursor = StepFrom(upgradeMenu, c.upgradeCursor, &UpgradeMenuItem::previous);
    } else if (r > 0 && e <= 0) {
        r -= 1;
    } else if (r < 0 && e >= 0) {
        r += 1;
    }

    // respawnTick is 0 for a living tank. Closing sets the cursor to kClosed, so the choice below
    // is skipped in this tick.
    if (tank->respawnTick != 0 && tank->respawnTick <= now) {
        CloseMenu(*tank, c);
        tank->respawnTick = 0;
    }

    // Only an entry on show can be chosen: a hidden one is bought out or switched off.
    if (input && input->fire && tank->reloadTimer <= 0 && c.upgradeCursor != kClosed &&
        upgradeMenu[size_t(c.upgradeCursor)].enabled && !upgradeMenu[size_t(c.upgradeCursor)].unavailable) {
        // Set even when the gold turns out too little.
        tank->reloadTimer = kChoiceReload;
        const int f = c.upgradeCursor;
        // For the two page entries this move is the whole effect, as the switch has no case for
        // them. It precedes the switch so that an exit can overwrite the cursor.
        c.upgradeCursor = WalkToEnabled(upgradeMenu, upgradeMenu[size_t(f)].target, &UpgradeMenuItem::next);

        const GameSettings& prices = currentTuning.settings;
        const bool audible = !IsNetworkGame() || tank == localTank;
        // Pays for a purchase that the gold covers; research sounds before paying, ship
        // upgrades after.
        auto buy = [&](int price, int sound, bool soundFirst, auto effect) {
            // Gold equal to the price is enough; with less, nothing changes and no sound plays.
            if (c.gold < float(price)) return;
            if (audible && soundFirst) output->PlaySoundEffect(sound);
            effect();
            c.gold -= float(price);
            if (audible && !soundFirst) output->PlaySoundEffect(sound);
        };
        switch (f) {
            case kResearchTurrets:
                buy(prices.ResearchTurretsCost, kResearchSound, true, [&] {
                    c.turretsResearched = true;
                    // Selects the matching build mode at once: in UpdateTanks mode 1 builds gun
                    // turrets and mode 2 magnetic towers.
                    tank->SetMode(1);
                });
                break;
            case kResearchMagnet:
                buy(prices.ResearchMagnetCost, kResearchSound, true, [&] {
                    c.magnetResearched = true;
                    tank->SetMode(2);
                });
                break;
            case kArmour: buy(prices.ArmorCost, kResearchSound, true, [&] { ++c.armourLevel; }); break;
            case kFirepower1: buy(prices.Firepower1Cost, kResearchSound, true, [&] { ++c.firepowerLevel; }); break;
            case kFirepower2: buy(prices.Firepower2Cost, kResearchSound, true, [&] { ++c.firepowerLevel; }); break;
            case kShipSpeed1: buy(prices.ShipSpeed1Cost, kUpgradeSound, false, [&] { c.shipSpeedLevel = 1; }); break;
            case kShipSpeed2: buy(prices.ShipSpeed2Cost, kUpgradeSound, false, [&] { c.shipSpeedLevel = 2; }); break;
            case kShipFirepower1:
                buy(prices.ShipFirepower1Cost, kUpgradeSound, false, [&] { c.shipFirepowerLevel = 1; });
                break;
            case kShipFirepower2:
                buy(prices.ShipFirepower2Cost, kUpgradeSound, false, [&] { c.shipFirepowerLevel = 2; });
                break;
            // The exits of all three pages act alike: a living tank leaves from any page, while a
            // waiting one is put back on the top page.
            case kExitTop:
            case kExitResearch:
            case kExitShips:
                // A tank waiting to be rebuilt cannot leave the menu.
                if (tank->respawnTick <= now)
                    CloseMenu(*tank, c);
                else
                    c.upgradeCursor = kExitTop;
                break;
            default:
                break;
        }
        // Every tank's entries are refreshed after its choice, so that the cursor leaves an
        // entry just bought out and a second press cannot pay for it again.
        UpdateUpgradeMenuFlags(c);
        // The first walk used the flags from before the purchase. Buying entry 7 leaves the cursor
        // on 7, its own target; now 7 is off and 8 on, so this walk moves to 8.
        c.upgradeCursor = WalkToEnabled(upgradeMenu, c.upgradeCursor, &UpgradeMenuItem::next);
    }

    // Compares with the start of the tick, so several moves within it send one event, or none if
    // they cancel out.
    if (IsHost() && c.upgradeCursor != cursorBefore) {
        TellPeers(EventRecord(NetEventCode::UpgradeMenuCursor).Int(tank->id).Int(c.upgradeCursor).Release(), false);
    }
}
