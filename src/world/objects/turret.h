// The stationary buildings that tanks buy and place or that the map places: a gun turret that
// turns toward the nearest visible enemy and fires, a magnetic tower that only spins (its force
// field lives in MagnetFields), and a bare turret base that does nothing. They rise out of the
// ground when built.
#pragma once
#include <list>
#include <vector>

#include "world/objects/game_object.h"

class Base;
class Factory;
class Ship;
class Tank;

enum class TurretKind : int { Gun = 0, MagneticTower = 1, BareBase = 2 };

class Turret : public GameObject {
public:
    static constexpr float kRescanPeriod = 200;
    static constexpr float kHitTime = 400;

    // The position is brought into a wrap-around map. The heading becomes the top's angle; the
    // levels choose the gun turret's models, hit points and reload, and are held to 0-1 (armour)
    // and 0-2 (firepower).
    Turret(GameMap* map, int colour, int team, float x, float y, float z, float heading, TurretKind turretKind,
           int armourLevel, int firepowerLevel, int owner);

    // The position, and a ground box of +-4.
    void SetPosition(float x, float y, float z);
    bool HitTest(float x, float y, float z) const override { return HitTestBoxRadius(x, y, z); }
    // The bottom, and the top turned by its angle.
    void Render(float dx, float dy, float dz) override;
    // After a shot.
    void ResetReload() { reload = fullReload; }
    // Aimed at a target with the reload done; each true answer draws the spread of the next aims.
    bool CanFire();
    // Rising, hit timer, the tower's spin, the reload, the target search and the top's turn.
    void Update(float dt, const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                const std::list<Ship*>& ships);

    float reload = 0;
    float fullReload;
    float rescanTimer = 0;
    float turretAngle;  // the top faces (sin a, cos a)
    float aimAngle;
    float sentAim = 0;  // aim as last sent to the clients
    int hp;
    float hitTimer = 0;
    float spread = 0;  // aim offset drawn at each shot
    bool untextured = false;
    bool removed = false;  // taken out of play by the game
    TurretKind turretKind;
    int killer = 0;  // owner id of the object that destroyed it
    int armourLevel;
    int firepowerLevel;
    GameObject* target = nullptr;
    bool selected = false;      // level editor only
    float dragOffset[2] = {0, 0};  // level editor only: (x, z) from the pressed point while dragged

private:
    GameObject* FindTarget(const std::vector<Tank*>& tanks, const std::list<Turret*>& turrets,
                           const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                           const std::list<Ship*>& ships) const;
};
