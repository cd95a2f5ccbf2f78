/*
 * Makes a whole burst in the constructor, then ages and moves it in Update and writes it into the
 * shared vertex buffer in RenderAt, where life becomes colour. RenderWrapped and RenderIfVisible
 * only pick offsets and pass them down to RenderAt. Particles are never removed from the array, so
 * its size and first element hold for the system's whole life. The free lists and the shared
 * buffer are statics without a lock, so systems have to be made, drawn and freed on one thread.
 */
#include "shell/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/os/random.h"
#include "shell/camera/camera.h"
#include "shell/frand.h"
#include "shell/rand_int.h"
#include "shell/sprite/sprite_2d.h"

namespace {

// Point size by type, in the units of the point-sprite states.
constexpr float kPointSize[ParticleSystem::kTypes] = {3, 3, 6, 3, 12, 12};
// How far outside the visible ground a system may start and still be drawn.
constexpr float kVisibleMargin = 10;
// Height at which a rising type 5 particle starts to drift.
constexpr float kDriftHeight = 30;

// Freed systems' objects and particle arrays, up to these many of each.
constexpr size_t kKeptObjects = 1024, kKeptArrays = 1024;

// Never destroyed: systems may still be freed while the program's statics go.
std::vector<void*>& FreeObjects() {
    static auto* objects = new std::vector<void*>;
    return *objects;
}

std::vector<std::vector<Particle>>& FreeArrays() {
    static auto* arrays = new std::vector<std::vector<Particle>>;
    return *arrays;
}

std::vector<Particle> TakeArray(size_t count) {
    std::vector<std::vector<Particle>>& free = FreeArrays();
    // The last kept array that is large enough, else any, grown.
    for (size_t i = free.size(); i-- > 0;) {
        // With kept capacities 50, 200 and 20 and a count of 100, the search from the back passes
        // 20 and takes 200. The last array then fills the hole, leaving 50 and 20 without shifting
        // the rest.
        if (free[i].capacity() < count) continue;
        std::vector<Particle> a = std::move(free[i]);
        free[i] = std::move(free.back());
        free.pop_back();
        return a;
    }
    std::vector<Particle> a;
    if (!free.empty()) {
        a = std::move(free.back());
        free.pop_back();
    }
    // Kept arrays are empty, so growing one copies no particles, and the constructor's push_backs
    // never reallocate.
    a.reserve(count);
    return a;
}

void GiveArray(std::vector<Particle>&& a) {
    // A system that made no particles has no storage worth a place in the list.
    if (a.capacity() == 0) return;
    std::vector<std::vector<Particle>>& free = FreeArrays();
    if (free.size() >= kKeptArrays) return;
    // Reserved once at the full limit, so later returns never make the list itself reallocate.
    if (free.capacity() == 0) free.reserve(kKeptArrays);
    a.clear();
    free.push_back(std::move(a));
}

// The one dynamic vertex buffer every system draws through, for the device it was made on.
struct SharedVertices {
    std::shared_ptr<gfx::detail::DeviceLink> link;
    std::unique_ptr<gfx::VertexBuffer> buffer;
};

SharedVertices& Shared() {
    static SharedVertices shared;
    return shared;
}

constexpr uint32_t kFirstBufferParticles = 512;

gfx::VertexBuffer* SharedBuffer(gfx::Device& device, uint32_t bytes) {
    SharedVertices& s = Shared();
    // A system of 600 particles replaces a buffer made for 512 with one for 600, and smaller
    // systems then go on using the larger one.
    if (s.buffer && (s.link->device != &device || s.buffer->Size() < bytes)) s.buffer.reset();
    if (!s.buffer) {
        s.buffer = device.CreateVertexBuffer(
            std::max(bytes, uint32_t(kFirstBufferParticles * sizeof(gfx::VertexPosColor))),
            gfx::kUsageWriteOnly | gfx::kUsageDynamic | gfx::kUsagePoints, gfx::Pool::Default);
        s.link = device.Link();
    }
    return s.buffer.get();
}

int Trunc(float v) { return int(v); }

gfx::Color Rgb(int r, int g, int b) { return gfx::MakeArgb(0xFF, uint32_t(r), uint32_t(g), uint32_t(b)); }

// The number and order of the random draws are part of the result: adding, dropping or swapping
// one changes what the generator gives everything after it.
Particle MakeParticle(int type, const math::Vec3& start) {
    Particle p;
    p.position = start;
    switch (type) {
        case 0:
            p.life = float(500 - Trunc(FRand() * 201));
            p.velocity.x = float(Trunc(FRand() * 21)) * 0.0005f - 0.005f;
            p.velocity.y = float(Trunc(FRand() * 11)) * 0.001f;
            p.velocity.z = float(Trunc(FRand() * 21)) * 0.0005f - 0.005f;
            break;
        case 1:
            p.life = float(256 + Trunc(FRand() * 257));
            p.position.x += float(Trunc(FRand() * 10001) - 5000) * 0.00016666666f;
            p.position.z += float(Trunc(FRand() * 10001) - 5000) * 0.00016666666f;
            p.velocity.x = float(Trunc(FRand() * 1001) - 500) * 0.00001f;
            p.velocity.y = float(Trunc(FRand() * 501)) * 0.00001f;
            p.velocity.z = float(Trunc(FRand() * 1001) - 500) * 0.00001f;
            break;
        case 2: {
            p.life = float(128 + RandInt(128));
            // An angle of 0 to 6.28 covers the circle. Offset and velocity share it, so each
            // particle starts off centre and moves further out, with no vertical speed. The
            // offset's factor runs from 10000 to 60000, about 0.83 to 5 units.
            const float a = float(RandInt(6280)) * 0.001f;
            p.position.x += float(RandInt(50000) + 10000) * std::cos(a) * 0.00008333333f;
            p.position.z += float(RandInt(50000) + 10000) * std::sin(a) * 0.00008333333f;
            p.velocity.x = float(RandInt(900) + 400) * std::cos(a) * 0.000025f;
            p.velocity.z = float(RandInt(900) + 400) * std::sin(a) * 0.000025f;
            break;
        }
        case 3:
            p.life = float(64 + RandInt(64));
            p.velocity.x = float(RandInt(20)) * 0.0005f - 0.005f;
            p.velocity.y = float(RandInt(10)) * 0.001f;
            p.velocity.z = float(RandInt(20)) * 0.0005f - 0.005f;
            break;
        case 4: {
            p.life = float(500 - Trunc(FRand() * 201));
            // All particles leave the same point sideways at nearly the same speed, which makes a
            // widening ring: an FRand of 0.5 adds 40 to the base 400, giving a factor of 0.11.
            const float a = float(Trunc(FRand() * 6281)) * 0.001f;
            p.velocity.x = std::cos(a) * float(Trunc(FRand() * 81) + 400) * 0.00025f;
            p.velocity.z = std::sin(a) * float(Trunc(FRand() * 81) + 400) * 0.00025f;
            break;
        }
        case 5:
            p.life = float(500 - RandInt(200));
            // Four draws the effect does not use; they keep the generator's sequence.
            for (int i = 0; i < 4; ++i) os::Rand();
            // Straight up at 0 to 0.3, with no sideways speed until Update starts the drift. Slow
            // ones never get there: at 0.05, a life of 500 climbs only 25.
            p.velocity.y = float(RandInt(3000)) * 0.0001f;
            break;
    }
    return p;
}

}  // namespace

// Types 1 to 3 pass through bands as life falls: blue goes first, then green fades, and the last
// band darkens to black. Every type is black at life 0, which is how spent particles are drawn.
gfx::Color ParticleColour(int type, float life) {
    const float L = life;
    // Brightness follows life directly: a life of 500 with f = 255 gives 127, about half.
    auto scaled = [L](float f) { return Trunc(L * 0.001f * f); };
    switch (type) {
        case 1:
            if (L >= 256) return Rgb(0xFF, 0xFF, Trunc(2 * L));
            if (L >= 128) return Rgb(0xFF, Trunc(2 * L), 0);
            return Rgb(Trunc(2 * L), 0, 0);
        case 2:
            if (L >= 128) return Rgb(0xFF, 0xFF, Trunc(2 * L));
            // Green restarts from the band's lower end: life 100 gives 72, life 64 gives 0, so the
            // next band begins as pure red.
            if (L >= 64) return Rgb(0xFF, Trunc(2 * (L - 64)), 0);
            return Rgb(Trunc(2 * L), 0, 0);
        case 3:
            if (L >= 64) return Rgb(0xFF, 0xFF, Trunc(4 * L));
            if (L >= 32) return Rgb(0xFF, Trunc(4 * (L - 16)), 0);
            return Rgb(Trunc(4 * L), Trunc(4 * L), 0);
        case 5:
            if (L >= 300) return Rgb(scaled(255), scaled(255), 0);
            // Green at half of red turns the yellow of the band above into orange; below 128 the
            // three channels are nearly equal, a dark grey.
            if (L >= 128) return Rgb(scaled(255), scaled(128), 0);
            return Rgb(scaled(255), scaled(256), scaled(255));
        default: {
            // Types 0 and 4: grey.
            int grey = scaled(255);
            return Rgb(grey, grey, grey);
        }
    }
}

// Keeps a reference to the device and a span over the texture table without owning either, so both
// must outlive the system's last draw.
ParticleSystem::ParticleSystem(gfx::Device& device, std::span<Sprite2D* const> textures, float x, float y, float z,
                               int count, int type)
    : device_(device), textures_(textures), type_(type) {
    // The count is checked before the cast, since a negative one would become a huge size. A
    // system left without particles never draws and dies at its first Update.
    if (type >= 0 && type < kTypes && count > 0) {
        particles_ = TakeArray(size_t(count));
        for (int i = 0; i < count; ++i) particles_.push_back(MakeParticle(type, {x, y + 1, z}));
    }
    RestoreDeviceObjects();
}

// Only the particle array goes back; the shared buffer stays for the other systems.
ParticleSystem::~ParticleSystem() { GiveArray(std::move(particles_)); }

void* ParticleSystem::operator new(size_t size) {
    std::vector<void*>& free = FreeObjects();
    // Kept blocks all have exactly this size, so a request for another size, as from a derived
    // class, goes to the global heap.
    if (size == sizeof(ParticleSystem) && !free.empty()) {
        void* p = free.back();
        free.pop_back();
        return p;
    }
    return ::operator new(size);
}

void ParticleSystem::operator delete(void* p, size_t size) {
    std::vector<void*>& free = FreeObjects();
    if (free.capacity() == 0) free.reserve(kKeptObjects);
    if (size == sizeof(ParticleSystem) && free.size() < kKeptObjects) {
        free.push_back(p);
        return;
    }
    ::operator delete(p);
}

void ParticleSystem::Update(float step) {
    bool lifeLeft = false;
    for (Particle& p : particles_) {
        if (p.life <= 0) continue;
        // Set before the step is taken off, so a last particle with life 5 and a step of 10
        // reaches 0 now and the system dies at the next update.
        lifeLeft = true;
        p.life -= step;
        if (p.life < 0) p.life = 0;
        p.position += p.velocity * step;
        // The flag makes this happen once; otherwise a particle above the height would get a new
        // random velocity every tick.
        if (type_ == 5 && p.position.y > kDriftHeight && !p.flag) {
            p.flag = 1;
            p.velocity.x = float(RandInt(1000) - 500) * 0.0001f;
            // The draw runs from -700 to 300, so most particles sink slowly and some keep rising.
            p.velocity.y = float(RandInt(1000) - 700) * 0.00002f;
            p.velocity.z = float(RandInt(1000) - 500) * 0.0001f;
        }
    }
    if (!lifeLeft) alive = false;
}

void ParticleSystem::RenderWrapped(const Camera& camera, float mapSize) {
    // On a map of size 100, a system at x = 2 also shows at 102, inside a view that spans 90 to
    // 110 across the seam.
    const float offsets[3] = {0, -mapSize, mapSize};
    for (float dx : offsets)
        for (float dz : offsets) RenderIfVisible(camera, dx, 0, dz);
}

void ParticleSystem::RenderIfVisible(const Camera& camera, float dx, float dy, float dz) {
    if (particles_.empty()) return;
    // The first particle stands for the whole burst, which is drawn or skipped as one.
    const float x = particles_.front().position.x + dx, z = particles_.front().position.z + dz;
    if (x > camera.viewMinX - kVisibleMargin && x < camera.viewMaxX + kVisibleMargin &&
        z > camera.viewMinZ - kVisibleMargin && z < camera.viewMaxZ + kVisibleMargin)
        RenderAt(dx, dy, dz);
}

void ParticleSystem::RenderAt(float dx, float dy, float dz) {
    // The type check also guards the index into kPointSize.
    if (particles_.empty() || !drawable_ || type_ < 0 || type_ >= kTypes) return;
    const uint32_t bytes = uint32_t(particles_.size() * sizeof(gfx::VertexPosColor));
    gfx::VertexBuffer* vertices = SharedBuffer(device_, bytes);
    if (!vertices) return;
    device_.SetRenderStateFloat(gfx::RenderState::PointSize, kPointSize[type_]);
    // Types 0 and 3 take smoke, 1 and 2 fire; 4 and 5 bind nothing and draw with whatever texture
    // is already set.
    const int textureEntry = type_ == 0 || type_ == 3 ? kSmokeTexture : type_ <= 2 ? kFireTexture : -1;
    if (textureEntry >= 0 && size_t(textureEntry) < textures_.size() && textures_[size_t(textureEntry)])
        textures_[size_t(textureEntry)]->Bind(device_);
    device_.SetStreamSource(vertices, 0, sizeof(gfx::VertexPosColor));
    device_.SetVertexFormat(gfx::kFormatPosColor);
    // Discarded, so draws still reading the last contents need not wait; only these bytes go.
    auto* v = static_cast<gfx::VertexPosColor*>(vertices->Lock(0, bytes, gfx::kLockDiscard));
    if (!v) return;
    for (const Particle& p : particles_)
        *v++ = {p.position.x + dx, p.position.y + dy, p.position.z + dz, ParticleColour(type_, p.life)};
    vertices->Unlock();
    device_.DrawPrimitive(gfx::PrimitiveType::PointList, 0, uint32_t(particles_.size()));
}

void ParticleSystem::InvalidateDeviceObjects() {
    drawable_ = false;
    // Releases the buffer for all systems at once; further calls find it already gone and change
    // nothing.
    Shared().buffer.reset();
}

void ParticleSystem::RestoreDeviceObjects() {
    // A dead or empty system stays undrawable, so it never causes a buffer to be made.
    if (!alive || particles_.empty()) return;
    drawable_ = true;
    // Makes the buffer ahead of the first draw. The result can be ignored because RenderAt asks
    // again and checks for null.
    SharedBuffer(device_, uint32_t(particles_.size() * sizeof(gfx::VertexPosColor)));
}
