// A team's bases: their doors open for its tanks, a tank inside opens its upgrade menu, and a
// destroyed tank comes back to life in one of them.
#include <cmath>

#include "platform/os/tick.h"
#include "shell/rand_int.h"
#include "world/ai/tank_controller.h"
#include "world/round/world.h"
#include "world/objects/base.h"
#include "world/objects/tank.h"
#include "world/rules/tank_weapons.h"
#include "world/rules/world_effects.h"

namespace {

constexpr float kInside = 4;  // half the side of the square inside a base
constexpr int kFirstMenuEntry = 2;
constexpr int kRespawnMenuEntry = 3;
constexpr uint32_t kNeverMs = 9999999;
constexpr int kRespawnTries = 1000;

// The first enabled entry from `cursor` on along the next links; `cursor` itself when none is.
int FirstEnabled(const World& game, int cursor) {
    int at = cursor;
    for (int steps = 0; steps < World::kUpgradeMenuItems; ++steps) {
        if (at < 0 || at >= World::kUpgradeMenuItems) return cursor;
        const UpgradeMenuItem& item = game.upgradeMenu[size_t(at)];
        if (item.enabled) return at;
        at = item.next;
    }
    return cursor;
}

void MenuCursorEvent(World& game, const Tank& t, int cursor) {
    if (game.IsHost())
        game.TellPeers(EventRecord(NetEventCode::UpgradeMenuCursor).Int(t.id).Int(cursor).Release(), false);
}

}  // namespace

void World::UpdateBaseDoors(Tank& t) {
    const uint32_t now = os::TickCount();
    if (now < t.respawnTick) return;  // a waiting tank does nothing here
    TankController* c = t.controller;
    const float tx = t.position.x, tz = t.position.z;
    bool inside = false;
    for (Base* b : bases) {
        if (b->team != t.team) continue;
        b->OpenDoorsFor(t);
        const float bx = b->position.x, bz = b->position.z;
        if (!(bx - kInside <= tx && tx <= bx + kInside && bz - kInside <= tz && tz <= bz + kInside)) continue;
        inside = true;
        if (t.menuDismissed) continue;
        t.menuOpen = true;
        if (c && c->upgradeCursor == 0) {
            c->upgradeCursor = FirstEnabled(*this, kFirstMenuEntry);
            MenuCursorEvent(*this, t, c->upgradeCursor);
        }
        t.base = b;
        if (campaignLevel >= 1 && map && map->campaign.winCondition == kWinEnterBase && output->InPlay() && c &&
            !c->isAi) {
            missionWon = true;
            output->EndMission(now, false);
        }
    }
    if (inside) return;
    if (c) c->upgradeCursor = 0;
    if (t.menuOpen) MenuCursorEvent(*this, t, 0);
    t.respawnTick = 0;
    t.menuOpen = false;
    t.menuDismissed = false;
}

void World::RespawnTank(Tank& t) {
    const uint32_t now = os::TickCount();
    const math::Vec3 died = t.position;
    t.hp = 1;

    // The last base of its colour, else the nearest of its team.
    Base* home = nullptr;
    for (Base* b : bases)
        if (b->hp > 0 && !b->removed && b->colour == t.colour) home = b;
    if (!home) {
        float best = 1e9f;
        for (Base* b : bases) {
            if (b->hp <= 0 || b->removed || b->team != t.team) continue;
            const float d = map->DistanceSq(b->position.x, b->position.z, t.position.x, t.position.z);
            if (d < best) {
                best = d;
                home = b;
            }
        }
    }

    t.menuOpen = true;
    const uint32_t delayMs = uint32_t(std::max(0, map->respawnDelay)) * 1000;
    if (home) {
        t.GameObject::SetPosition(home->position.x, Tank::kRideHeight, home->position.z);
        if (t.controller) {
            t.controller->SetWeapon(DefaultWeapon(*this, t.colour));
            t.controller->upgradeCursor = kRespawnMenuEntry;
        }
        t.menuDismissed = false;
        t.base = home;
        t.respawnTick = now + delayMs;
    } else if (InSession()) {
        // Anywhere free on the map. A map without a free spot keeps the tank where it died.
        const int S = int(map->MapSize());
        bool placed = false;
        for (int i = 0; i < kRespawnTries && !placed; ++i) {
            const float z = float(RandInt(S));
            const float x = float(RandInt(S));
            t.GameObject::SetPosition(x, 0, z);
            placed = IsFreeCircle(x, 0, z, t.radius);
        }
        if (!placed) t.GameObject::SetPosition(died.x, died.y, died.z);
        spatialGrid.Update(t);
        t.respawnTick = now + delayMs;
        t.base = nullptr;
    } else {
        t.respawnTick = now + kNeverMs;  // offline a team without a base is out
    }

    if (IsHost()) {
        TellPeers(EventRecord(NetEventCode::TankRespawned)
                      .Float(died.x)
                      .Float(died.z)
                      .Float(t.position.x)
                      .Float(t.position.z)
                      .Int(home ? home->id : -1)
                      .Int(t.killer)
                      .Int(t.id)
                      .Release(),
                  true);
    }
}
