// The objects a device creates: surfaces, textures, vertex and index buffers. Each is owned by
// whoever created it (std::unique_ptr); the device only points at what is bound and forgets it
// when it is destroyed. A resource may outlive its device; it is then inert.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

class Device;
class Texture;

namespace detail {
// Shared by a device and its resources; cleared when the device goes.
struct DeviceLink {
    Device* device = nullptr;
};
}  // namespace detail

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    Pool GetPool() const { return pool_; }
    // The device that made it, or null once that device is gone.
    Device* GetDevice() const { return link_ ? link_->device : nullptr; }

protected:
    // `counted`: a default-pool object that must be gone before a reset (a texture's level
    // surfaces are covered by their texture and are not counted themselves).
    Resource(Device& device, Pool pool, bool counted);

private:
    std::shared_ptr<detail::DeviceLink> link_;
    Pool pool_;
    bool counted_;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    uint32_t usage = kUsageNone;
    Pool pool = Pool::Managed;
    uint32_t width = 0, height = 0;
};

// A 2D image the device can draw into or read: the back buffer, a depth surface, or one mip
// level of a texture.
class Surface : public Resource {
public:
    // `counted` false: a surface of the device's own (the back buffer and its depth surface).
    Surface(Device& device, const SurfaceDesc& desc, Texture* owner, uint32_t level, bool counted = true);
    ~Surface() override;
    const SurfaceDesc& Desc() const { return desc_; }
    // The texture this surface is a level of, or null.
    Texture* Owner() const { return owner_; }
    uint32_t Level() const { return level_; }

private:
    SurfaceDesc desc_;
    Texture* owner_;
    uint32_t level_;
};

// Texels of a locked level: row 0 is the top row; rows are `pitch` bytes apart.
struct LockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
};

// A 2D texture with a chain of mip levels, each half the size of the one before.
// Textures that are not render targets keep their texels in memory, so they can be locked for
// writing at any time; the back end picks the change up when the level is unlocked.
class Texture : public Resource {
public:
    // `levels` 0 makes the full chain down to 1x1.
    Texture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool);
    ~Texture() override;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint32_t LevelCount() const { return static_cast<uint32_t>(surfaces_.size()); }
    Format GetFormat() const { return format_; }
    uint32_t Usage() const { return usage_; }
    bool IsRenderTarget() const { return (usage_ & kUsageRenderTarget) != 0; }
    // Null for a level past the last.
    Surface* SurfaceLevel(uint32_t level) const;
    SurfaceDesc LevelDesc(uint32_t level) const;

    // False for a render target, a level past the last, or a level already locked.
    bool LockRect(uint32_t level, LockedRect& out, uint32_t flags = kLockNone);
    void UnlockRect(uint32_t level);

    // The texels of a level that is not a render target (empty otherwise), and its row pitch.
    std::span<const uint8_t> LevelData(uint32_t level) const;
    uint32_t LevelPitch(uint32_t level) const;
    // Bumped on every unlock of any level; back ends compare it with what they uploaded.
    uint64_t Revision() const { return revision_; }

    static uint32_t FullChainLength(uint32_t width, uint32_t height);

protected:
    // Called after a level was unlocked.
    virtual void LevelChanged(uint32_t /*level*/) {}

private:
    uint32_t width_, height_, usage_;
    Format format_;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    std::vector<std::vector<uint8_t>> data_;
    std::vector<bool> locked_;
    uint64_t revision_ = 0;
};

// A buffer of bytes that holds vertices (VertexBuffer) or 32-bit indices (IndexBuffer).
// Its contents are kept in memory; the back end uploads what an unlock says has changed.
class Buffer : public Resource {
public:
    ~Buffer() override;
    uint32_t Size() const { return static_cast<uint32_t>(data_.size()); }
    uint32_t Usage() const { return usage_; }
    bool IsDynamic() const { return (usage_ & kUsageDynamic) != 0; }

    // Locks `size` bytes from `offset` (size 0: to the end). With kLockDiscard on a dynamic
    // buffer the old contents are undefined afterwards. Null when out of range or already locked.
    void* Lock(uint32_t offset, uint32_t size, uint32_t flags = kLockNone);
    void Unlock();
    bool IsLocked() const { return locked_; }

    std::span<const uint8_t> Data() const { return data_; }
    uint64_t Revision() const { return revision_; }

protected:
    Buffer(Device& device, uint32_t size, uint32_t usage, Pool pool);
    // Called by Unlock with the range that was locked.
    virtual void Changed(uint32_t /*offset*/, uint32_t /*size*/, bool /*discard*/) {}

private:
    std::vector<uint8_t> data_;
    uint32_t usage_;
    bool locked_ = false, discard_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0;
    uint64_t revision_ = 0;
};

class VertexBuffer : public Buffer {
public:
    VertexBuffer(Device& device, uint32_t size, uint32_t usage, Pool pool) : Buffer(device, size, usage, pool) {}
};

class IndexBuffer : public Buffer {
public:
    // `count` 32-bit indices.
    IndexBuffer(Device& device, uint32_t count, uint32_t usage, Pool pool) : Buffer(device, count * 4, usage, pool) {}
    uint32_t Count() const { return Size() / 4; }
};

}  // namespace gfx
