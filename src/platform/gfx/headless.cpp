/*
 * Implements the driver, window and device interfaces in memory, recording draws instead of
 * rasterising them; clears are what write pixels. The driver answers queries from its
 * HeadlessConfig and hands the same abilities to the devices it creates. The device's Do methods
 * read the current State() and append to per-frame lists, which DoPresent rotates. Cleared pixels
 * live in targets_, keyed by surface address: DoClear creates an entry on first use, ReadSurface
 * copies it out, and DoForget and DoReset drop it.
 */
#include "platform/gfx/headless.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

// Largest buffer the headless device accepts, as a real device would have a limit.
constexpr uint32_t kMaxBufferBytes = 256u << 20;

// Keeps a title and a client size and nothing else. There is no system window behind it, so the
// native handle is null and a size change takes effect at once.
class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(const WindowDesc& d) : title_(d.title), width_(d.clientWidth), height_(d.clientHeight) {}
    const std::string& Title() const override { return title_; }
    void SetTitle(const std::string& title) override { title_ = title; }
    uint32_t ClientWidth() const override { return width_; }
    uint32_t ClientHeight() const override { return height_; }
    void SetClientSize(uint32_t w, uint32_t h) override { width_ = w, height_ = h; }
    void SetCursorClipped(bool) override {}
    void* NativeHandle() const override { return nullptr; }

private:
    std::string title_;
    uint32_t width_, height_;
};

// Gate for adapter formats in CheckDeviceType. Formats with alpha are not display formats and can
// appear only as back buffers.
bool IsDisplayFormat(Format f) { return f == Format::X8R8G8B8 || f == Format::R5G6B5; }

class HeadlessDriver : public Driver {
public:
    explicit HeadlessDriver(HeadlessConfig config) : config_(std::move(config)) {}
    Backend Kind() const override { return Backend::Headless; }
    uint32_t AdapterCount() const override { return static_cast<uint32_t>(config_.adapters.size()); }

    // An unknown adapter gives false and leaves out untouched.
    bool GetAdapter(uint32_t adapter, AdapterInfo& out) const override {
        if (adapter >= AdapterCount()) return false;
        out = {config_.adapters[adapter].description, config_.adapters[adapter].desktop};
        return true;
    }

    // Modes keep the order of the configuration. An unknown adapter gives an empty list, just like
    // one without modes in this format.
    std::vector<DisplayMode> DisplayModes(uint32_t adapter, Format format) const override {
        std::vector<DisplayMode> modes;
        if (adapter >= AdapterCount()) return modes;
        for (const auto& m : config_.adapters[adapter].modes)
            if (m.format == format) modes.push_back(m);
        return modes;
    }

    // Every adapter reports the same caps, and device types other than Hal are refused.
    bool GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps& out) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) return false;
        out = config_.caps;
        return true;
    }

    bool CheckDeviceType(uint32_t adapter, DeviceType type, Format adapterFormat, Format backBufferFormat,
                         bool) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) return false;
        if (!IsDisplayFormat(adapterFormat)) return false;
        // The back buffer has the adapter's colour layout, with or without alpha.
        if (backBufferFormat == adapterFormat) return true;
        // For example, an X8R8G8B8 desktop takes an A8R8G8B8 back buffer, but an R5G6B5 desktop
        // takes only R5G6B5.
        return adapterFormat == Format::X8R8G8B8 && backBufferFormat == Format::A8R8G8B8;
    }

    bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format, uint32_t usage, ResourceKind kind,
                           Format format) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) return false;
        // Depth usage is settled here and never reaches the colour tests. A depth format asked for
        // without this usage falls through to them and is refused.
        if (usage & kUsageDepthStencil)
            return kind == ResourceKind::Surface &&
                   std::find(config_.depthFormats.begin(), config_.depthFormats.end(), format) !=
                       config_.depthFormats.end();
        if (format == Format::R32F) return kind == ResourceKind::Texture && config_.floatRenderTarget;
        // A4R4G4B4 can be a plain texture but not a render target, the same rule that
        // CreateTexture applies.
        return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 ||
               (!(usage & kUsageRenderTarget) && format == Format::A4R4G4B4);
    }

    // The colour formats play no part: a depth format that the configuration lists matches any of
    // them.
    bool CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format, Format, Format depthFormat) const override {
        return CheckDeviceFormat(adapter, type, Format::X8R8G8B8, kUsageDepthStencil, ResourceKind::Surface,
                                 depthFormat);
    }

    // Only type 0, no multisampling, is accepted, with one quality level. The caller may pass null
    // for qualityLevels, and a refusal leaves it unwritten.
    bool CheckMultiSampleType(uint32_t adapter, DeviceType type, Format, bool, uint32_t multiSampleType,
                              uint32_t* qualityLevels) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal || multiSampleType != 0) return false;
        if (qualityLevels) *qualityLevels = 1;
        return true;
    }

    std::unique_ptr<Window> CreateWindow(const WindowDesc& desc, std::string*) override {
        return std::make_unique<HeadlessWindow>(desc);
    }

    std::unique_ptr<Device> CreateDevice(uint32_t adapter, DeviceType type, Window& window,
                                         const PresentParams& params, std::string* error) override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) {
            if (error) *error = "no such adapter or device type";
            return nullptr;
        }
        if (params.backBufferWidth == 0 || params.backBufferHeight == 0) {
            if (error) *error = "the back buffer has no size";
            return nullptr;
        }
        // A windowed device sizes the client area to its back buffer. In fullscreen the window
        // keeps the size it had.
        if (params.windowed) window.SetClientSize(params.backBufferWidth, params.backBufferHeight);
        return std::make_unique<HeadlessDevice>(params, config_.caps, config_.floatRenderTarget);
    }

private:
    HeadlessConfig config_;
};

// Stores the reason if the caller wants one. The create methods write `return Fail(...), nullptr`,
// where the comma operator drops the false and returns the null pointer.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Two formats, five sizes and two rates give 20 modes, grouped by format and then by size,
// starting with 640x480 at 60 Hz in X8R8G8B8.
HeadlessConfig HeadlessConfig::Standard() {
    HeadlessConfig c;
    HeadlessAdapter a;
    const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (Format f : {Format::X8R8G8B8, Format::R5G6B5})
        for (const auto& s : sizes)
            for (uint32_t hz : {60u, 75u}) a.modes.push_back({s[0], s[1], hz, f});
    c.adapters.push_back(a);
    return c;
}

std::unique_ptr<Driver> CreateHeadlessDriver(const HeadlessConfig& config) {
    return std::make_unique<HeadlessDriver>(config);
}

// Uses default caps, and float render targets are on through the constructor's default argument.
std::unique_ptr<HeadlessDevice> CreateHeadlessDevice(const PresentParams& params) {
    return std::make_unique<HeadlessDevice>(params, DeviceCaps{});
}

// The implicit surfaces are made in the body because they take a reference to this device, whose
// base must be constructed first.
HeadlessDevice::HeadlessDevice(const PresentParams& params, const DeviceCaps& caps, bool floatRenderTarget)
    : Device(params, caps), floatRenderTarget_(floatRenderTarget) {
    MakeImplicitSurfaces(params);
}

HeadlessDevice::~HeadlessDevice() = default;

// Builds the back buffer and, if asked for, a depth surface of the same size, then hands both to
// the base class. Without autoDepthStencil the depth pointer passed on is null. Shared by the
// constructor and DoReset.
void HeadlessDevice::MakeImplicitSurfaces(const PresentParams& p) {
    SurfaceDesc back{p.backBufferFormat, kUsageRenderTarget, Pool::Default, p.backBufferWidth, p.backBufferHeight};
    std::unique_ptr<Surface> depth;
    if (p.autoDepthStencil) {
        SurfaceDesc d{p.autoDepthStencilFormat, kUsageDepthStencil, Pool::Default, p.backBufferWidth,
                      p.backBufferHeight};
        depth = std::make_unique<Surface>(*this, d, nullptr, 0, false);
    }
    auto backBuffer = std::make_unique<Surface>(*this, back, nullptr, 0, false);
    SetImplicitSurfaces(std::move(backBuffer), std::move(depth));
}

void HeadlessDevice::LoseDevice() { SetLoss(LossState::Lost); }

// Acts only on a lost device, so a call at another time can't turn a working device into one that
// waits for a reset.
void HeadlessDevice::AllowReset() {
    if (Loss() == LossState::Lost) SetLoss(LossState::Resettable);
}

// Stored pixels go before the new surfaces are made, because a new surface may get the address of
// an old one and would then inherit its pixels. The recorded draws and clears stay.
bool HeadlessDevice::DoReset(const PresentParams& params, std::string*) {
    ++resets_;
    targets_.clear();
    MakeImplicitSurfaces(params);
    return true;
}

// The finished frame's draws become the last frame's, while its clears are dropped. The explicit
// clear() matters because a moved-from vector has no guaranteed contents.
Result HeadlessDevice::DoPresent() {
    ++presents_;
    lastDraws_ = std::move(draws_);
    draws_.clear();
    clears_.clear();
    return Result::Ok;
}

// The clear is recorded before any test, so depth-only clears and clears without a target show up
// in Clears() too. Pixels are written only for a colour clear of a target with four bytes per
// pixel.
void HeadlessDevice::DoClear(uint32_t flags, Color color, float z, uint32_t stencil) {
    Surface* target = State().renderTarget;
    clears_.push_back({flags, color, z, stencil, target});
    if (!(flags & kClearTarget) || !target) return;
    const SurfaceDesc& d = target->Desc();
    uint32_t texel = color;
    // A float target takes the red channel as a fraction: colour 0xFF800000 has red 128, so each
    // texel holds 128 / 255, about 0.502.
    if (d.format == Format::R32F) texel = FloatBits(((color >> 16) & 0xFF) / 255.0f);
    if (BytesPerPixel(d.format) != 4) return;
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const auto& t) { return t.first == target; });
    // A new pixel store starts as zeros, so whatever lies outside the viewport of the first clear
    // reads back as zero.
    if (it == targets_.end()) it = targets_.insert(targets_.end(), {target, std::vector<uint8_t>(size_t(d.width) * d.height * 4)});
    const Viewport& vp = State().viewport;
    // Clips the viewport to the surface: with x 600 and width 100 on a 640-wide target, x1 is 640
    // and columns 600 to 639 are filled.
    uint32_t x1 = std::min(d.width, vp.x + vp.width), y1 = std::min(d.height, vp.y + vp.height);
    for (uint32_t y = vp.y; y < y1; ++y)
        for (uint32_t x = vp.x; x < x1; ++x) std::memcpy(it->second.data() + (size_t(y) * d.width + x) * 4, &texel, 4);
}

// Copies the call and the whole state, so later state changes don't alter the record. Outside an
// effect pass the technique stays empty and the pass stays -1.
void HeadlessDevice::DoDraw(const DrawCall& call) {
    DrawRecord r;
    r.call = call;
    r.state = State();
    if (Effect* e = ActiveEffect()) {
        r.technique = e->Technique();
        r.pass = e->ActivePass();
        r.effectValues = e->Committed();
    }
    if (!call.indexed) {
        const DeviceState& s = State();
        // Offsets are in bytes: stream offset 40, start vertex 3 and stride 20 give 40 + 3 * 20 =
        // 100. The bytes are copied, so rewriting the buffer later leaves the record as it was.
        size_t begin = s.streamOffset + size_t(call.startVertex) * s.streamStride;
        size_t bytes = size_t(VertexCountOf(call.type, call.primitiveCount)) * s.streamStride;
        auto data = s.stream->Data();
        bytes = std::min(bytes, data.size() - begin);
        r.vertices.assign(data.begin() + begin, data.begin() + begin + bytes);
    }
    draws_.push_back(std::move(r));
}

// Entries are found by address, so one left behind could be mistaken for the pixels of a later
// surface at the same address.
void HeadlessDevice::DoForget(const Surface* surface) {
    std::erase_if(targets_, [&](const auto& t) { return t.first == surface; });
}

// Checks size, then format, then pool, and reports the first that fails.
std::unique_ptr<Texture> HeadlessDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                       uint32_t usage, Format format, Pool pool, std::string* error) {
    if (width == 0 || height == 0 || width > Caps().maxTextureWidth || height > Caps().maxTextureHeight)
        return Fail(error, "texture size out of range"), nullptr;
    bool rt = usage & kUsageRenderTarget;
    bool ok = format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || (format == Format::R32F && (!rt || floatRenderTarget_)) ||
              (format == Format::A4R4G4B4 && !rt);
    if (!ok) return Fail(error, "texture format not supported"), nullptr;
    if (rt && pool != Pool::Default) return Fail(error, "render targets live in the default pool"), nullptr;
    // A render target gets one level, whatever number the caller asked for.
    return std::make_unique<Texture>(*this, width, height, rt ? 1 : levels, usage, format, pool);
}

std::unique_ptr<Surface> HeadlessDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                                  std::string* error) {
    if (width == 0 || height == 0 || width > Caps().maxTextureWidth || height > Caps().maxTextureHeight)
        return Fail(error, "surface size out of range"), nullptr;
    if (!IsDepthFormat(format)) return Fail(error, "not a depth format"), nullptr;
    return std::make_unique<Surface>(*this, SurfaceDesc{format, kUsageDepthStencil, Pool::Default, width, height},
                                     nullptr, 0);
}

std::unique_ptr<VertexBuffer> HeadlessDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool,
                                                                 std::string* error) {
    if (bytes == 0 || bytes > kMaxBufferBytes) return Fail(error, "buffer size out of range"), nullptr;
    return std::make_unique<VertexBuffer>(*this, bytes, usage, pool);
}

std::unique_ptr<IndexBuffer> HeadlessDevice::CreateIndexBuffer(uint32_t count, uint32_t usage, Pool pool,
                                                               std::string* error) {
    // The limit is divided by 4 rather than the count multiplied, which could overflow 32 bits. It
    // allows 67108864 indices.
    if (count == 0 || count > kMaxBufferBytes / 4) return Fail(error, "buffer size out of range"), nullptr;
    return std::make_unique<IndexBuffer>(*this, count, usage, pool);
}

std::unique_ptr<Effect> HeadlessDevice::CreateEffect(const EffectDesc& desc, std::string*) {
    return std::make_unique<Effect>(*this, desc);
}

// Pending work is flushed first so that the read sees it. A surface that is not a render target of
// four bytes per pixel is refused with out untouched; a target never cleared reads as zeros. Rows
// are packed, with a pitch of width * 4.
bool HeadlessDevice::ReadSurface(const Surface& surface, SurfaceData& out) {
    FlushPending();
    const SurfaceDesc& d = surface.Desc();
    if (!(d.usage & kUsageRenderTarget) || BytesPerPixel(d.format) != 4) return false;
    out.width = d.width;
    out.height = d.height;
    out.pitch = d.width * 4;
    out.format = d.format;
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const auto& t) { return t.first == &surface; });
    if (it != targets_.end()) out.bytes = it->second;
    else out.bytes.assign(size_t(out.pitch) * d.height, 0);
    return true;
}

}  // namespace gfx
