// gfx::Device: the drawing device both programs draw through, in the manner of a Direct3D 9
// device. It keeps the whole pipeline state (render, sampler and texture-stage states, transforms,
// light and material, bound textures, buffers and targets) with Direct3D 9's defaults; a back end
// (headless or OpenGL) turns draws into pictures. README.md beside this file has the rules.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/states.h"
#include "platform/gfx/types.h"

namespace gfx {

enum class Result {
    Ok,
    DeviceLost,      // the device is lost and cannot be reset yet
    DeviceNotReset,  // the device is lost and can be reset now
    InvalidCall,     // bad arguments, or a reset while default-pool resources still exist
    OutOfVideoMemory,
    Failed,
};
inline bool Succeeded(Result r) { return r == Result::Ok; }

enum class PresentInterval : uint32_t { Immediate, Default, One, Two, Three, Four };

// What the back buffer and the screen should be.
struct PresentParams {
    uint32_t backBufferWidth = 800, backBufferHeight = 600;
    Format backBufferFormat = Format::X8R8G8B8;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0, multiSampleQuality = 0;
    bool windowed = true;
    bool autoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D24S8;
    uint32_t refreshRate = 0;  // fullscreen only; 0 in a window
    PresentInterval interval = PresentInterval::Immediate;
};

// Presentation-interval bits of DeviceCaps::presentIntervals.
enum PresentIntervalBits : uint32_t {
    kIntervalImmediate = 1u << 0,
    kIntervalOne = 1u << 1,
    kIntervalTwo = 1u << 2,
    kIntervalThree = 1u << 3,
    kIntervalFour = 1u << 4,
};

enum class DeviceType : uint32_t { Hal = 1, Reference, Software };

// What the device can do. Shader versions are major << 8 | minor (2.0 is 0x200).
struct DeviceCaps {
    DeviceType type = DeviceType::Hal;
    uint32_t vertexShaderVersion = 0x300, pixelShaderVersion = 0x300;
    uint32_t maxTextureWidth = 4096, maxTextureHeight = 4096;
    float maxPointSize = 64;
    uint32_t maxVertexBlendMatrices = 4;
    bool hardwareTransformAndLight = true;
    bool pureDevice = false;
    bool directionalLights = true;
    bool nullReference = false;
    uint32_t presentIntervals = kIntervalImmediate | kIntervalOne;
};

// The bytes of a surface as read back: rows top first, `pitch` bytes apart, texels in the
// surface's format (A8R8G8B8 as 0xAARRGGBB words, R32F as floats).
struct SurfaceData {
    uint32_t width = 0, height = 0, pitch = 0;
    Format format = Format::Unknown;
    std::vector<uint8_t> bytes;
    uint32_t Pixel(uint32_t x, uint32_t y) const;  // 32-bit formats only
    float PixelFloat(uint32_t x, uint32_t y) const;  // R32F only
};

// The state a draw is made with.
struct DeviceState {
    RenderStates render{};
    std::array<SamplerStates, kMaxStages> samplers{};
    std::array<StageStates, kMaxStages> stages{};
    std::array<const Texture*, kMaxStages> textures{};
    math::Mat4 world, view, projection;
    Material material;
    std::array<Light, kMaxLights> lights{};
    std::array<bool, kMaxLights> lightSet{}, lightEnabled{};
    Viewport viewport;
    uint32_t vertexFormat = 0;
    const VertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0, streamStride = 0;
    const IndexBuffer* indices = nullptr;
    Surface* renderTarget = nullptr;
    Surface* depthStencil = nullptr;
};

// Which groups of state changed since the back end last looked (Device::TakeDirty).
enum DirtyBits : uint32_t {
    kDirtyRender = 1u << 0,
    kDirtySampler = 1u << 1,
    kDirtyStage = 1u << 2,
    kDirtyTexture = 1u << 3,
    kDirtyTransform = 1u << 4,
    kDirtyMaterial = 1u << 5,
    kDirtyLight = 1u << 6,
    kDirtyViewport = 1u << 7,
    kDirtyStream = 1u << 8,
    kDirtyTarget = 1u << 9,
    kDirtyAll = 0x3FF,
};

struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    uint32_t startVertex = 0;  // first vertex (not indexed) or the value added to each index
    uint32_t startIndex = 0;   // first index (indexed)
    uint32_t primitiveCount = 0;
};

// Vertices a primitive count takes.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount);

class StateBlock;

// Draws queued by a caller and kept open across calls (the sprites): the device has them drawn
// before any call that could change what they would look like or where they would land.
class PendingDraws {
public:
    virtual void DrawPending() = 0;

protected:
    ~PendingDraws() = default;
};

class Device {
public:
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device();

    const PresentParams& Params() const { return params_; }
    const DeviceCaps& Caps() const { return caps_; }
    // Whether the back end turns draws into pixels (false for the headless device).
    virtual bool Renders() const = 0;

    // --- loss and reset. While the device is lost, draws and clears do nothing, Present returns
    // DeviceLost, and TestCooperativeLevel says when Reset may be called.
    Result TestCooperativeLevel();
    // Resets with new present parameters. Fails with InvalidCall while default-pool resources
    // exist, with DeviceLost while the device cannot be reset yet. On success every state,
    // transform, light, material and binding is back at its default, as after creation.
    Result Reset(const PresentParams& params);
    Result Present();

    bool BeginScene();
    bool EndScene();
    bool InScene() const { return inScene_; }
    // Clears the viewport's rectangle of the render target (kClearTarget) to a colour and of
    // the depth surface (kClearZBuffer) to z and the stencil to a value.
    void Clear(uint32_t flags, Color color, float z, uint32_t stencil);

    // --- state
    void SetRenderState(RenderState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    void SetRenderState(RenderState state, E value) { SetRenderState(state, static_cast<uint32_t>(value)); }
    void SetRenderStateFloat(RenderState state, float value) { SetRenderState(state, FloatBits(value)); }
    uint32_t GetRenderState(RenderState state) const { return state_.render[Index(state)]; }
    float GetRenderStateFloat(RenderState state) const { return BitsFloat(GetRenderState(state)); }

    void SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    void SetSamplerState(uint32_t sampler, SamplerState state, E value) {
        SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const;

    void SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    void SetTextureStageState(uint32_t stage, TextureStageState state, E value) {
        SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    uint32_t GetTextureStageState(uint32_t stage, TextureStageState state) const;

    // Null clears the stage: the stage then passes its other argument through (the untextured
    // path: a texture argument reads as opaque white).
    void SetTexture(uint32_t stage, const Texture* texture);
    const Texture* GetTexture(uint32_t stage) const;

    void SetTransform(TransformType type, const math::Mat4& matrix);
    const math::Mat4& GetTransform(TransformType type) const;

    void SetMaterial(const Material& material);
    const Material& GetMaterial() const { return state_.material; }
    // Light slots 0..kMaxLights-1; false for a slot out of range (or, for GetLight, never set).
    bool SetLight(uint32_t index, const Light& light);
    bool GetLight(uint32_t index, Light& out) const;
    // Enabling a slot that was never set gives it DefaultLight().
    bool LightEnable(uint32_t index, bool enable);
    bool IsLightEnabled(uint32_t index) const;

    // Also reset to the whole target by SetRenderTarget.
    void SetViewport(const Viewport& viewport);
    const Viewport& GetViewport() const { return state_.viewport; }

    // The layout of the vertices drawn next (VertexFormat bits).
    void SetVertexFormat(uint32_t format);
    uint32_t GetVertexFormat() const { return state_.vertexFormat; }
    void SetStreamSource(const VertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride);
    void SetIndices(const IndexBuffer* buffer);

    // --- drawing. False when nothing can be drawn (no stream, primitives past the buffer's
    // end, no indices for an indexed draw); true, drawing nothing, while the device is lost.
    bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    // Draws `primitiveCount` primitives from index `startIndex`; `baseVertex` is added to each index.
    bool DrawIndexedPrimitive(PrimitiveType type, uint32_t baseVertex, uint32_t startIndex, uint32_t primitiveCount);

    // --- resources (null with a reason when the arguments are not supported)
    // `levels` 0 makes the full mip chain. Render targets are always Pool::Default, one level.
    virtual std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                   Format format, Pool pool, std::string* error = nullptr) = 0;
    virtual std::unique_ptr<Surface> CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                              std::string* error = nullptr) = 0;
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool,
                                                             std::string* error = nullptr) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(uint32_t count, uint32_t usage, Pool pool,
                                                           std::string* error = nullptr) = 0;
    // Builds an effect from a parsed description (CreateEffectFromFile reads and parses one).
    virtual std::unique_ptr<Effect> CreateEffect(const EffectDesc& desc, std::string* error = nullptr) = 0;

    // --- targets. The device starts drawing into the back buffer and its automatic depth
    // surface. Setting a render target resets the viewport to the whole of it.
    Surface* GetBackBuffer() const { return backBuffer_.get(); }
    Surface* GetRenderTarget() const { return state_.renderTarget; }
    // False for null or a surface that is not a render target.
    bool SetRenderTarget(Surface* surface);
    Surface* GetDepthStencilSurface() const { return state_.depthStencil; }
    // Null draws without a depth surface.
    bool SetDepthStencilSurface(Surface* surface);
    // Reads a render target (the back buffer included) as it is now.
    virtual bool ReadSurface(const Surface& surface, SurfaceData& out) = 0;

    // --- state blocks. Between BeginStateBlock and EndStateBlock the state calls are recorded
    // into the block instead of being applied.
    void BeginStateBlock();
    std::unique_ptr<StateBlock> EndStateBlock();
    bool RecordingStateBlock() const { return recording_ != nullptr; }

    // --- queued draws. At most one set is pending; it is drawn (and no longer pending) before
    // any state change, draw, clear, target change, scene boundary, present, reset, state-block
    // recording, read-back, lock of a resource or destruction of one.
    void SetPending(PendingDraws* pending) { pending_ = pending; }
    PendingDraws* Pending() const { return pending_; }
    void FlushPending() {
        if (PendingDraws* p = pending_) {
            pending_ = nullptr;
            p->DrawPending();
        }
    }

    // --- for back ends, effects and tests
    const DeviceState& State() const { return state_; }
    Effect* ActiveEffect() const { return activeEffect_; }
    void SetActiveEffect(Effect* effect) {
        if (effect != activeEffect_) FlushPending();
        activeEffect_ = effect;
    }
    // Called by resources as they are made and destroyed.
    void CountResource(Pool pool, bool counted, int delta);
    void Forget(const Texture* texture);
    void Forget(const Surface* surface);
    void Forget(const Buffer* buffer);
    uint32_t LiveDefaultPoolResources() const { return defaultPoolCount_; }
    const std::shared_ptr<detail::DeviceLink>& Link() const { return link_; }
    void AddStateBlock(StateBlock* block);
    void RemoveStateBlock(StateBlock* block);
    void AddEffect(Effect* effect);
    void RemoveEffect(Effect* effect);

protected:
    Device(const PresentParams& params, const DeviceCaps& caps);

    // Back ends give the implicit back buffer and depth surface at creation and after a reset.
    void SetImplicitSurfaces(std::unique_ptr<Surface> backBuffer, std::unique_ptr<Surface> depth);
    // Groups of state changed since the last call.
    uint32_t TakeDirty() {
        uint32_t d = dirty_;
        dirty_ = 0;
        return d;
    }
    // The loss state; back ends move it.
    enum class LossState { Operational, Lost, Resettable };
    LossState Loss() const { return loss_; }
    void SetLoss(LossState state) { loss_ = state; }
    // Called before the loss state is read, so a back end can notice a loss itself.
    virtual void PollLoss() {}

    virtual bool DoReset(const PresentParams& params, std::string* error) = 0;
    virtual Result DoPresent() = 0;
    virtual void DoClear(uint32_t flags, Color color, float z, uint32_t stencil) = 0;
    virtual void DoDraw(const DrawCall& call) = 0;
    virtual void DoBeginScene() {}
    virtual void DoEndScene() {}
    // A surface is going; drop anything kept for it.
    virtual void DoForget(const Surface* /*surface*/) {}

private:
    friend class StateBlock;
    static uint32_t Index(RenderState s) { return static_cast<uint32_t>(s); }
    void ResetState();
    bool ValidDraw(const DrawCall& call) const;

    PresentParams params_;
    DeviceCaps caps_;
    DeviceState state_;
    uint32_t dirty_ = kDirtyAll;
    bool inScene_ = false;
    LossState loss_ = LossState::Operational;
    StateBlock* recording_ = nullptr;
    std::unique_ptr<StateBlock> recordingOwned_;
    std::vector<StateBlock*> stateBlocks_;
    std::vector<Effect*> effects_;
    Effect* activeEffect_ = nullptr;
    PendingDraws* pending_ = nullptr;
    std::unique_ptr<Surface> backBuffer_, autoDepth_;
    uint32_t defaultPoolCount_ = 0;
    std::shared_ptr<detail::DeviceLink> link_;
};

// A recorded set of states: Apply sets them on the device, Capture refreshes their values from
// the device's current state.
class StateBlock {
public:
    StateBlock(const StateBlock&) = delete;
    StateBlock& operator=(const StateBlock&) = delete;
    ~StateBlock();
    void Capture();
    void Apply();

private:
    friend class Device;
    explicit StateBlock(Device& device);
    void Forget(const Texture* texture);

    std::shared_ptr<detail::DeviceLink> link_;
    DeviceState values_;
    std::array<bool, kRenderStateCount> render_{};
    std::array<std::array<bool, kSamplerStateCount>, kMaxStages> samplers_{};
    std::array<std::array<bool, kStageStateCount>, kMaxStages> stages_{};
    std::array<bool, kMaxStages> textures_{};
    std::array<bool, 3> transforms_{};
    bool material_ = false, viewport_ = false, vertexFormat_ = false;
    std::array<bool, kMaxLights> lights_{}, lightEnables_{};
};

}  // namespace gfx
