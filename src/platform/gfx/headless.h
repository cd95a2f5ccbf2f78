// The headless back end: the whole device interface without a window or pixels. It keeps every
// state and resource as the OpenGL back end would, records each draw with the state it was made
// with, clears render targets in memory (so clears can be read back), and loses the device when
// told to.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/driver.h"

namespace gfx {

// What a headless driver reports: its adapters with their modes, and the device's abilities.
struct HeadlessAdapter {
    std::string description = "Headless adapter";
    DisplayMode desktop{1024, 768, 60, Format::X8R8G8B8};
    std::vector<DisplayMode> modes;  // in any order, any formats
};

struct HeadlessConfig {
    std::vector<HeadlessAdapter> adapters;
    DeviceCaps caps;
    bool floatRenderTarget = true;                  // R32F render-target textures work
    std::vector<Format> depthFormats{Format::D24S8, Format::D24X8, Format::D16};
    // One adapter with 640x480 to 1600x1200 at 60 and 75 Hz in X8R8G8B8 and R5G6B5.
    static HeadlessConfig Standard();
};

std::unique_ptr<Driver> CreateHeadlessDriver(const HeadlessConfig& config = HeadlessConfig::Standard());

// One draw as the headless device saw it.
struct DrawRecord {
    DrawCall call;
    DeviceState state;        // the whole pipeline state at the draw
    std::string technique;    // the effect technique, when drawn inside an effect pass
    int pass = -1;            // the effect pass, or -1 for the fixed-function pipeline
    std::vector<Effect::Value> effectValues;  // committed effect values, in parameter order
    std::vector<uint8_t> vertices;            // the bytes of the vertices of a non-indexed draw
    template <typename V>
    std::vector<V> VerticesAs() const {
        std::vector<V> out(vertices.size() / sizeof(V));
        for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], vertices.data() + i * sizeof(V), sizeof(V));
        return out;
    }
};

struct ClearRecord {
    uint32_t flags = 0;
    Color color = 0;
    float z = 0;
    uint32_t stencil = 0;
    Surface* target = nullptr;
};

class HeadlessDevice : public Device {
public:
    HeadlessDevice(const PresentParams& params, const DeviceCaps& caps, bool floatRenderTarget = true);
    ~HeadlessDevice() override;

    bool Renders() const override { return false; }

    // Loses the device (as a fullscreen window losing focus would); AllowReset then makes it
    // resettable (the window came back).
    void LoseDevice();
    void AllowReset();

    // Draws and clears since the last Present, and those of the frame before it.
    // Queued draws are drawn first, as a read-back would have them drawn.
    const std::vector<DrawRecord>& Draws() {
        FlushPending();
        return draws_;
    }
    const std::vector<ClearRecord>& Clears() const { return clears_; }
    const std::vector<DrawRecord>& LastFrameDraws() const { return lastDraws_; }
    uint32_t PresentCount() const { return presents_; }
    uint32_t SceneCount() const { return scenes_; }
    uint32_t ResetCount() const { return resets_; }

    std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                           Format format, Pool pool, std::string* error = nullptr) override;
    std::unique_ptr<Surface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                      std::string* error = nullptr) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool,
                                                     std::string* error = nullptr) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(uint32_t count, uint32_t usage, Pool pool,
                                                   std::string* error = nullptr) override;
    std::unique_ptr<Effect> CreateEffect(const EffectDesc& desc, std::string* error = nullptr) override;
    bool ReadSurface(const Surface& surface, SurfaceData& out) override;

protected:
    bool DoReset(const PresentParams& params, std::string* error) override;
    Result DoPresent() override;
    void DoClear(uint32_t flags, Color color, float z, uint32_t stencil) override;
    void DoDraw(const DrawCall& call) override;
    void DoBeginScene() override { ++scenes_; }
    void DoForget(const Surface* surface) override;

private:
    void MakeImplicitSurfaces(const PresentParams& params);

    bool floatRenderTarget_;
    std::vector<DrawRecord> draws_, lastDraws_;
    std::vector<ClearRecord> clears_;
    uint32_t presents_ = 0, scenes_ = 0, resets_ = 0;
    // Pixels of the render targets that have been cleared, by surface.
    std::vector<std::pair<const Surface*, std::vector<uint8_t>>> targets_;
};

// A headless device without a driver, for tests.
std::unique_ptr<HeadlessDevice> CreateHeadlessDevice(const PresentParams& params = {});

}  // namespace gfx
