// What the tank update shares with the rest of the rules: aiming and the colours' default weapons.
#pragma once

class World;
class GameMap;
class GameObject;
class Tank;
struct InputSlot;
struct WeaponDef;

// How far `from`'s heading turns away from the target, in [0, pi]; 0 when it faces it.
float AimAngleError(const Tank* from, const GameObject* target, const GameMap* map);
// The weapon-table record of colour `colour`'s default weapon; the cannon for a colour or a
// default outside the table.
const WeaponDef& DefaultWeapon(const World& game, int colour);
// The input slot that drives the tank's unit, or null.
const InputSlot* InputOf(const World& game, const Tank& tank);
// The projectiles one trigger pull of the weapon kind fires: a shotgun's pellets, a
// flamethrower's fan, else one.
int ShotsPerPull(int kind);
// One trigger pull's round of the tank's weapon; at the last round the tank takes its colour's
// default weapon again, which never runs out.
void ChargeRound(const World& game, Tank& tank);
