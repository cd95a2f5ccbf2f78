// The base of every object that lives in the world and takes part in collisions, and the
// operations that make the world wrap around: drawing an object at its images across the seam
// and hit-testing a point against them.
#pragma once
#include <cstddef>

#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "world/objects/block_pool.h"

class GameMap;
class Model;

// What an object is.
enum class ObjectKind : int {
    Mineral = 0,
    Tank = 1,
    Turret = 2,  // turrets and magnetic towers
    Ship = 3,
    Volcano = 4,
    Factory = 5,
    Base = 6,
    Projectile = 7,
    Crate = 8,
    Unset = 9,
};

// 2 pi and pi as the world's angle arithmetic uses them.
using math::kPi;
using math::kTwoPi;
// The ground heading of the direction (dx, dz), as HeadingTo gives it for a point that far from
// an object.
float HeadingOf(float dx, float dz);
// The frame step of a 10 ms frame, at which the world's rates per update were tuned.
inline constexpr float kTunedFrameStep = 2.4f;

class GameObject {
public:
    // Entries of the model table; short, so their storage is kept for reuse like the objects'.
    using ModelList = PooledVector<Model*>;

    // Objects come and go all round (shots, nuggets): their storage is kept for the next one.
    static void* operator new(std::size_t size) { return blockpool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }

    // Takes the next unique id. The owner is a unit id 0-7, or the complement ~t of a team or
    // colour t for what the map placed.
    GameObject(GameMap* map, int owner);
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Draws the object translated by the offset.
    virtual void Render(float dx, float dy, float dz);
    // Whether the point lies inside the object; never outside the footprint box.
    virtual bool HitTest(float x, float y, float z) const = 0;

    // The position, and a footprint box of +-2 around it.
    void SetPosition(float x, float y, float z);
    math::Vec3 GetPosition() const { return position; }
    // The straight squared distance over all three axes; it does not look across the seam.
    float DistanceSq(float x, float y, float z) const;
    // The ground heading from the object to the point, in [0, 2 pi).
    float HeadingTo(float x, float y, float z) const;

    // Draws at the offset when the offset position lies within 5 units of the view rectangle.
    void DrawAtOffsetIfVisible(float x0, float z0, float x1, float z1, float dx, float dy, float dz);
    // Draws the object and its eight images W apart.
    void DrawWrapped(float x0, float z0, float x1, float z1, float W);
    // Whether DrawWrapped draws the object or one of its images.
    bool AnyImageVisible(float x0, float z0, float x1, float z1, float W) const;
    // HitTest at the point and, on a wrap-around map, at its eight images: only the image in the
    // footprint box is tried, where the box is smaller than half the map.
    bool HitTestWrapped(float x, float y, float z) const;
    // False only where HitTestWrapped is false for every point within `reach` of (x, z) on each
    // ground axis: neither the point nor an image of it comes within reach + 1 of the footprint
    // box. A cheap first test for an object probed at several points around one place. Points
    // that are not finite or lie far outside any map always may hit.
    bool MayHitNear(float x, float z, float reach) const;
    bool HitTestNone(float, float, float) const { return false; }
    // Inside the footprint box in the ground plane, edges included.
    bool InFootprint(float x, float z) const { return x >= boxMin.x && z >= boxMin.z && x <= boxMax.x && z <= boxMax.z; }
    // Inside the footprint box (edges included), then strictly inside the radius in the ground plane.
    bool HitTestBoxRadius(float x, float y, float z) const;

    ModelList models;  // entries of the model table; not owned, null where there is none
    GameMap* map;                // not owned
    math::Vec3 position;
    int team = 0;    // 0-7; the colour outside team games
    int colour = 0;  // 0-7
    math::Vec3 velocity;  // map units per tick unit
    int range = 0;        // reach of its weapon and of the danger it spreads for the AI
    float threat = 0;     // strength of that danger
    float radius = 0;
    int gridCell = 0;     // the spatial-grid cell whose list holds it
    bool listed = false;  // held by the list of gridCell; kept by SpatialGrid
    int owner;            // credited with what it destroys
    int id;               // unique; a tank's is its unit id
    ObjectKind kind = ObjectKind::Unset;
    math::Vec3 boxMin, boxMax;  // footprint box; y is 0
};

// The next unique object id.
extern int ObjectIdCounter;
// Ids 0-7 are the tanks' unit ids; every other object's id lies above them.
inline constexpr int kFirstObjectId = 8;
// A round starts numbering objects afresh.
inline void ResetObjectIds() { ObjectIdCounter = kFirstObjectId; }

// Brings a coordinate that lies beyond an edge of the map of size S back by one period.
float WrapCoordinate(float v, float S);
// On a wrap-around map, x and z brought back into the map; other maps leave them.
void WrapIntoMap(const GameMap& map, float& x, float& z);
// An angle brought into [0, 2 pi) by adding or taking away one turn.
float WrapAngle(float angle);
// Turns `angle` by `step` toward `target` the shorter way round, unless they lie within
// `threshold` of each other; returns whether it turned.
bool TurnToward(float& angle, float target, float threshold, float step);

// A sliding door of a base or factory: 0 closed, down to -4 open; its speed is 0 at rest,
// kDoorSpeed closing and -kDoorSpeed opening. A fully open door starts closing.
inline constexpr float kDoorSpeed = 0.01f;
void MoveSlidingDoor(float& offset, float& speed, float dt);
// Buildings rise out of the ground at this speed.
inline constexpr float kRiseSpeed = 0.013f;

// Sets the world matrix of what is drawn next: the effect's "wView" (the world times the view of
// the current pass) while effect rendering is on, else the device's world transform.
void SetObjectWorld(const math::Mat4& world);
// Draws the model with that world matrix; nothing for a missing model.
void DrawObjectModel(Model* model, const math::Mat4& world, bool untextured);
