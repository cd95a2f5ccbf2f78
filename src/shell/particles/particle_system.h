// ParticleSystem: one burst of point sprites (an explosion, smoke, fire). All its particles are
// made at once, move and fade each tick, and are drawn as a point list coloured by their life.
// Systems come and go by the dozen a second: their objects and particle arrays are kept for reuse
// once freed, and all of them draw through one dynamic vertex buffer of the device.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/math/vector.h"

class Camera;
class Sprite2D;

struct Particle {
    float life = 0;    // counts down to 0
    int32_t flag = 0;  // type 5: the drift has started
    math::Vec3 position;
    math::Vec3 velocity;
};

// The colour of a particle of the type with that much life left.
gfx::Color ParticleColour(int type, float life);

class ParticleSystem {
public:
    static constexpr int kTypes = 6;
    // Texture-table entries of the particle textures.
    static constexpr int kSmokeTexture = 8, kFireTexture = 9;

    // `count` particles of the type (0 to 5; any other type makes none) from (x, y + 1, z), drawing
    // with the texture table's particle textures. Makes its vertex buffer.
    ParticleSystem(gfx::Device& device, std::span<Sprite2D* const> textures, float x, float y, float z, int count,
                   int type);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Ages and moves the living particles by the frame step. The system dies at the first update
    // that finds no life left in any particle; particles at life 0 are still drawn until then.
    void Update(float step);

    // Draws the system at the nine wrap-around images of a map of the size.
    void RenderWrapped(const Camera& camera, float mapSize);
    // Draws it moved by the offset when its first particle, so moved, lies strictly inside the
    // camera's visible ground widened by 10 on every side.
    void RenderIfVisible(const Camera& camera, float dx, float dy, float dz);
    // Draws every particle moved by the offset.
    void RenderAt(float dx, float dy, float dz);

    // The shared vertex buffer lives in the default pool: a system's invalidate releases it
    // before a device reset (the buffer is made again at the next draw), and only a system that
    // was restored while alive draws.
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects();

    // Storage of freed systems is kept for the next ones.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    int Type() const { return type_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    bool alive = true;

private:
    gfx::Device& device_;
    std::span<Sprite2D* const> textures_;
    int type_;
    bool drawable_ = false;  // holds its place in the shared vertex buffer
    std::vector<Particle> particles_;
};
