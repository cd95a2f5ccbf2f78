/*
 * Ties textures, surfaces and buffers to their device and passes CPU writes on to it. Constructors
 * and destructors keep the device's resource count, and the derived destructors make it forget the
 * object. A write is a lock, which first flushes the device's pending work, and an unlock, which
 * raises the revision and then calls a virtual hook. After construction the device is reached
 * through GetDevice, which gives null once it is gone.
 */
#include "platform/gfx/resource.h"

#include <algorithm>

#include "platform/gfx/counters.h"
#include "platform/gfx/device.h"

namespace gfx {

Resource::Resource(Device& device, Pool pool, bool counted)
    : link_(device.Link()), pool_(pool), counted_(counted) {
    device.CountResource(pool, counted, +1);
    ++counters.resourcesCreated;
}

Resource::~Resource() {
    // Runs after the derived destructor has called Forget; passing the constructor's pool and flag
    // again keeps the count balanced.
    if (Device* d = GetDevice()) d->CountResource(pool_, counted_, -1);
}

Surface::Surface(Device& device, const SurfaceDesc& desc, Texture* owner, uint32_t level, bool counted)
    : Resource(device, desc.pool, counted && owner == nullptr), desc_(desc), owner_(owner), level_(level) {}

Surface::~Surface() {
    if (Device* d = GetDevice()) d->Forget(this);
}

uint32_t Texture::FullChainLength(uint32_t width, uint32_t height) {
    uint32_t n = 1;
    // 8x2 goes through 4x1 and 2x1 to 1x1, so the result is 4; a side that reaches 1 stays there.
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++n;
    }
    return n;
}

Texture::Texture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                 Pool pool)
    : Resource(device, pool, true), width_(width), height_(height), usage_(usage), format_(format) {
    uint32_t full = FullChainLength(width, height);
    uint32_t count = levels == 0 || levels > full ? full : levels;
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < count; ++i) {
        SurfaceDesc d{format, usage, pool, w, h};
        surfaces_.push_back(std::make_unique<Surface>(device, d, this, i));
        // Render targets get no entry, which is why LevelData returns an empty span for them.
        if (!IsRenderTarget()) data_.emplace_back(size_t(w) * h * BytesPerPixel(format));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    locked_.assign(count, false);
}

Texture::~Texture() {
    // The level surfaces are destroyed after this body, and each then calls Forget for itself.
    if (Device* d = GetDevice()) d->Forget(this);
}

Surface* Texture::SurfaceLevel(uint32_t level) const {
    return level < surfaces_.size() ? surfaces_[level].get() : nullptr;
}

SurfaceDesc Texture::LevelDesc(uint32_t level) const {
    return level < surfaces_.size() ? surfaces_[level]->Desc() : SurfaceDesc{};
}

bool Texture::LockRect(uint32_t level, LockedRect& out, uint32_t /*flags*/) {
    if (IsRenderTarget() || level >= surfaces_.size() || locked_[level]) return false;
    // Draws still held back must see the old texels, so they are issued before the caller gets the
    // pointer.
    if (Device* d = GetDevice()) d->FlushPending();
    locked_[level] = true;
    out.bits = data_[level].data();
    out.pitch = LevelPitch(level);
    return true;
}

void Texture::UnlockRect(uint32_t level) {
    if (level >= locked_.size() || !locked_[level]) return;
    locked_[level] = false;
    ++revision_;
    if (level < data_.size()) counters.bytesUploaded += data_[level].size();
    LevelChanged(level);
}

std::span<const uint8_t> Texture::LevelData(uint32_t level) const {
    if (level >= data_.size()) return {};
    return data_[level];
}

uint32_t Texture::LevelPitch(uint32_t level) const {
    return level < surfaces_.size() ? surfaces_[level]->Desc().width * BytesPerPixel(format_) : 0;
}

Buffer::Buffer(Device& device, uint32_t size, uint32_t usage, Pool pool)
    : Resource(device, pool, true), data_(size), usage_(usage) {}

Buffer::~Buffer() {
    if (Device* d = GetDevice()) d->Forget(this);
}

void* Buffer::Lock(uint32_t offset, uint32_t size, uint32_t flags) {
    // Refusing a large offset first keeps Size() - offset from wrapping. With 100 bytes and offset
    // 40, size 0 becomes 60 and size 61 is refused.
    if (locked_ || offset > data_.size()) return nullptr;
    if (Device* d = GetDevice()) d->FlushPending();
    if (size == 0) size = Size() - offset;
    if (size > Size() - offset) return nullptr;
    locked_ = true;
    discard_ = (flags & kLockDiscard) && IsDynamic();
    lockOffset_ = offset;
    lockSize_ = size;
    return data_.data() + offset;
}

void Buffer::Unlock() {
    if (!locked_) return;
    locked_ = false;
    ++revision_;
    counters.bytesUploaded += lockSize_;
    // Comes last, so an override finds the buffer unlocked and its revision already raised.
    Changed(lockOffset_, lockSize_, discard_);
}

}  // namespace gfx
