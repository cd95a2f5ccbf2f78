/*
 * Keeps the drawing state, filters out calls that cannot take effect, and hands draws, clears and
 * presents to the virtual Do functions of a back end. A state setter writes either into the block
 * being recorded or, once queued draws are out, into state_, raising a dirty bit the back end
 * collects with TakeDirty. Bindings are raw pointers, so Forget strikes a dying resource out of
 * the live state. State blocks reach the device through a shared link that goes null when the
 * device dies.
 */
#include "platform/gfx/device.h"

#include "platform/gfx/counters.h"

#include <algorithm>
#include <cstring>

namespace gfx {

Counters counters;

uint32_t SurfaceData::Pixel(uint32_t x, uint32_t y) const {
    uint32_t v = 0;
    // Row offset plus four bytes a texel: with a pitch of 256, texel (3, 2) starts at 2 * 256 + 3
    // * 4 = 524. memcpy reads the word without needing the bytes to be aligned. The caller keeps x
    // and y inside the surface.
    std::memcpy(&v, bytes.data() + size_t(y) * pitch + size_t(x) * 4, 4);
    return v;
}

float SurfaceData::PixelFloat(uint32_t x, uint32_t y) const { return BitsFloat(Pixel(x, y)); }

uint32_t VertexCountOf(PrimitiveType type, uint32_t n) {
    // Without this the strip and fan formulas would give one or two vertices for no primitives.
    if (n == 0) return 0;
    switch (type) {
        case PrimitiveType::PointList: return n;
        case PrimitiveType::LineList: return 2 * n;
        case PrimitiveType::LineStrip: return n + 1;
        case PrimitiveType::TriangleList: return 3 * n;
        // Each triangle after the first adds one vertex: 4 triangles take 6 vertices here but 12
        // as a list.
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan: return n + 2;
    }
    return 0;
}

Device::Device(const PresentParams& params, const DeviceCaps& caps)
    : params_(params), caps_(caps), link_(std::make_shared<detail::DeviceLink>()) {
    // The implicit surfaces do not exist yet, so ResetState leaves both targets null until the
    // back end calls SetImplicitSurfaces.
    link_->device = this;
    ResetState();
}

Device::~Device() {
    // Resources, state blocks and effects that outlive the device must not reach it.
    link_->device = nullptr;
}

// Writes state_ directly, so nothing is flushed, counted or recorded. It reads params_ and the
// implicit surfaces, which must therefore be up to date first. Recorded state blocks keep their
// values.
void Device::ResetState() {
    bool depth = params_.autoDepthStencil;
    state_ = DeviceState{};
    state_.render = DefaultRenderStates(depth);
    for (uint32_t i = 0; i < kMaxStages; ++i) {
        state_.samplers[i] = DefaultSamplerStates();
        state_.stages[i] = DefaultStageStates(i);
    }
    state_.renderTarget = backBuffer_.get();
    state_.depthStencil = autoDepth_.get();
    state_.viewport = {0, 0, params_.backBufferWidth, params_.backBufferHeight, 0, 1};
    activeEffect_ = nullptr;
    // The back end may still hold the old settings, so every group is marked for it to look at
    // again.
    dirty_ = kDirtyAll;
}

void Device::SetImplicitSurfaces(std::unique_ptr<Surface> backBuffer, std::unique_ptr<Surface> depth) {
    // Moving the old surfaces into locals keeps them alive until the closing brace, after state_
    // has been pointed at the new ones. The viewport is not touched here; in a reset, ResetState
    // sets it afterwards.
    std::unique_ptr<Surface> oldBack = std::move(backBuffer_), oldDepth = std::move(autoDepth_);
    backBuffer_ = std::move(backBuffer);
    autoDepth_ = std::move(depth);
    state_.renderTarget = backBuffer_.get();
    state_.depthStencil = autoDepth_.get();
    dirty_ |= kDirtyTarget;
    // The old surfaces go now, when nothing points at them any more.
}

// Only default-pool resources with `counted` set matter, since their number is what makes Reset
// refuse. The sum goes through int so that a delta of -1 takes one away from the unsigned count.
void Device::CountResource(Pool pool, bool counted, int delta) {
    if (!counted || pool != Pool::Default) return;
    defaultPoolCount_ = static_cast<uint32_t>(static_cast<int>(defaultPoolCount_) + delta);
}

// Queued draws may still use the texture, so they go out before any pointer to it is cleared. The
// same texture can be bound to several stages, hence the full scan.
void Device::Forget(const Texture* texture) {
    FlushPending();
    for (auto& t : state_.textures)
        if (t == texture) t = nullptr, dirty_ |= kDirtyTexture;
    for (StateBlock* b : stateBlocks_) b->Forget(texture);
    for (Effect* e : effects_) e->ForgetTexture(texture);
}

void Device::Forget(const Surface* surface) {
    FlushPending();
    if (state_.renderTarget == surface) {
        // A lost target falls back to the back buffer, unless the back buffer is the very surface
        // going away.
        state_.renderTarget = backBuffer_.get() == surface ? nullptr : backBuffer_.get();
        dirty_ |= kDirtyTarget;
    }
    if (state_.depthStencil == surface) {
        state_.depthStencil = nullptr;
        dirty_ |= kDirtyTarget;
    }
    DoForget(surface);
}

// Vertex and index bindings share one dirty bit, so either one makes the back end look at both.
void Device::Forget(const Buffer* buffer) {
    FlushPending();
    if (state_.stream == buffer) state_.stream = nullptr, dirty_ |= kDirtyStream;
    if (state_.indices == buffer) state_.indices = nullptr, dirty_ |= kDirtyStream;
}

// These lists do not own their entries; they let Forget reach each live block and effect. Whoever
// adds an entry must remove it before it dies.
void Device::AddStateBlock(StateBlock* block) { stateBlocks_.push_back(block); }
void Device::RemoveStateBlock(StateBlock* block) { std::erase(stateBlocks_, block); }
void Device::AddEffect(Effect* effect) { effects_.push_back(effect); }
void Device::RemoveEffect(Effect* effect) {
    std::erase(effects_, effect);
    if (activeEffect_ == effect) activeEffect_ = nullptr;
}

Result Device::TestCooperativeLevel() {
    PollLoss();
    switch (loss_) {
        case LossState::Operational: return Result::Ok;
        case LossState::Lost: return Result::DeviceLost;
        case LossState::Resettable: return Result::DeviceNotReset;
    }
    return Result::Failed;
}

// The order of the checks matters. A lost device, an open scene or a zero size is refused with the
// loss state as it was, whereas a live default-pool resource or a failed DoReset leaves even a
// working device Resettable.
Result Device::Reset(const PresentParams& params) {
    FlushPending();
    PollLoss();
    if (loss_ == LossState::Lost) return Result::DeviceLost;
    if (inScene_ || params.backBufferWidth == 0 || params.backBufferHeight == 0) return Result::InvalidCall;
    // A failed reset leaves the device lost until a reset succeeds.
    if (defaultPoolCount_ > 0) {
        loss_ = LossState::Resettable;
        return Result::InvalidCall;
    }
    std::string error;
    if (!DoReset(params, &error)) {
        loss_ = LossState::Resettable;
        return Result::Failed;
    }
    // ResetState takes the viewport size and the depth default from params_, so the new parameters
    // must be stored first. A failed reset never gets here and keeps the old ones.
    params_ = params;
    ResetState();
    loss_ = LossState::Operational;
    return Result::Ok;
}

Result Device::Present() {
    FlushPending();
    PollLoss();
    // A device that could be reset also reports DeviceLost here; TestCooperativeLevel tells the
    // two cases apart.
    if (loss_ != LossState::Operational) return Result::DeviceLost;
    ++counters.presents;
    return DoPresent();
}

bool Device::BeginScene() {
    FlushPending();
    if (inScene_) return false;
    inScene_ = true;
    DoBeginScene();
    return true;
}

bool Device::EndScene() {
    // Flushing while the scene is still open puts the queued draws ahead of DoEndScene.
    FlushPending();
    if (!inScene_) return false;
    inScene_ = false;
    DoEndScene();
    return true;
}

void Device::Clear(uint32_t flags, Color color, float z, uint32_t stencil) {
    FlushPending();
    if (loss_ != LossState::Operational) return;
    // Without a depth surface the depth and stencil bits are dropped. If no bit is left, the back
    // end is not called at all.
    if (!state_.depthStencil) flags &= ~(kClearZBuffer | kClearStencil);
    if (flags) DoClear(flags, color, z, stencil);
}

// The pattern the other setters follow: while recording, the value and a mark go into the block
// and the device stays as it is.
void Device::SetRenderState(RenderState state, uint32_t value) {
    uint32_t i = Index(state);
    if (i >= kRenderStateCount) return;
    if (recording_) {
        recording_->values_.render[i] = value;
        recording_->render_[i] = true;
        return;
    }
    // Returning before the flush lets queued draws stay together across redundant calls.
    if (state_.render[i] == value) return;
    ++counters.stateChanges;
    // Queued draws belong to the old value, so they must go out before it is overwritten.
    FlushPending();
    state_.render[i] = value;
    dirty_ |= kDirtyRender;
}

void Device::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    uint32_t i = static_cast<uint32_t>(state);
    if (sampler >= kMaxStages || i >= kSamplerStateCount) return;
    if (recording_) {
        recording_->values_.samplers[sampler][i] = value;
        recording_->samplers_[sampler][i] = true;
        return;
    }
    if (state_.samplers[sampler][i] == value) return;
    ++counters.stateChanges;
    FlushPending();
    state_.samplers[sampler][i] = value;
    dirty_ |= kDirtySampler;
}

uint32_t Device::GetSamplerState(uint32_t sampler, SamplerState state) const {
    uint32_t i = static_cast<uint32_t>(state);
    // An index out of range reads as 0, which a caller cannot tell from a state that holds 0.
    return sampler < kMaxStages && i < kSamplerStateCount ? state_.samplers[sampler][i] : 0;
}

void Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    uint32_t i = static_cast<uint32_t>(state);
    if (stage >= kMaxStages || i >= kStageStateCount) return;
    if (recording_) {
        recording_->values_.stages[stage][i] = value;
        recording_->stages_[stage][i] = true;
        return;
    }
    if (state_.stages[stage][i] == value) return;
    ++counters.stateChanges;
    FlushPending();
    state_.stages[stage][i] = value;
    dirty_ |= kDirtyStage;
}

uint32_t Device::GetTextureStageState(uint32_t stage, TextureStageState state) const {
    uint32_t i = static_cast<uint32_t>(state);
    return stage < kMaxStages && i < kStageStateCount ? state_.stages[stage][i] : 0;
}

void Device::SetTexture(uint32_t stage, const Texture* texture) {
    if (stage >= kMaxStages) return;
    if (recording_) {
        recording_->values_.textures[stage] = texture;
        recording_->textures_[stage] = true;
        return;
    }
    // Compares the pointers, not the contents: binding the same texture object again does nothing.
    if (state_.textures[stage] == texture) return;
    ++counters.stateChanges;
    FlushPending();
    state_.textures[stage] = texture;
    dirty_ |= kDirtyTexture;
}

const Texture* Device::GetTexture(uint32_t stage) const { return stage < kMaxStages ? state_.textures[stage] : nullptr; }

// Templated on the state so that one function serves both the const getter and the setter. Any
// type other than view or projection yields the world matrix.
template <typename State>
static auto& TransformSlot(State& s, TransformType type) {
    switch (type) {
        case TransformType::View: return s.view;
        case TransformType::Projection: return s.projection;
        case TransformType::World: break;
    }
    return s.world;
}

void Device::SetTransform(TransformType type, const math::Mat4& matrix) {
    uint32_t i = static_cast<uint32_t>(type);
    // The value also indexes the block's three marks, which Capture and Apply read as world, view,
    // projection; TransformType must keep that order.
    if (i >= 3) return;
    if (recording_) {
        TransformSlot(recording_->values_, type) = matrix;
        recording_->transforms_[i] = true;
        return;
    }
    // Matrices are not compared, so setting an equal one still flushes the queue and counts as a
    // change.
    ++counters.stateChanges;
    FlushPending();
    TransformSlot(state_, type) = matrix;
    dirty_ |= kDirtyTransform;
}

const math::Mat4& Device::GetTransform(TransformType type) const {
    return TransformSlot(state_, type);
}

void Device::SetMaterial(const Material& material) {
    if (recording_) {
        recording_->values_.material = material;
        recording_->material_ = true;
        return;
    }
    ++counters.stateChanges;
    FlushPending();
    state_.material = material;
    dirty_ |= kDirtyMaterial;
}

bool Device::SetLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) return false;
    if (recording_) {
        recording_->values_.lights[index] = light;
        recording_->lights_[index] = true;
        return true;
    }
    FlushPending();
    state_.lights[index] = light;
    // Marked only when the light reaches the device. A recorded light gets its mark when Apply
    // calls this function again.
    state_.lightSet[index] = true;
    dirty_ |= kDirtyLight;
    return true;
}

bool Device::GetLight(uint32_t index, Light& out) const {
    // On failure `out` is left as the caller had it.
    if (index >= kMaxLights || !state_.lightSet[index]) return false;
    out = state_.lights[index];
    return true;
}

bool Device::LightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return false;
    if (recording_) {
        recording_->values_.lightEnabled[index] = enable;
        recording_->lightEnables_[index] = true;
        return true;
    }
    FlushPending();
    // Recording stores just the switch, so this default is decided when the block is applied.
    // Disabling an unset slot leaves it unset, and GetLight goes on returning false for it.
    if (enable && !state_.lightSet[index]) {
        state_.lights[index] = DefaultLight();
        state_.lightSet[index] = true;
    }
    state_.lightEnabled[index] = enable;
    dirty_ |= kDirtyLight;
    return true;
}

bool Device::IsLightEnabled(uint32_t index) const { return index < kMaxLights && state_.lightEnabled[index]; }

void Device::SetViewport(const Viewport& viewport) {
    if (recording_) {
        recording_->values_.viewport = viewport;
        recording_->viewport_ = true;
        return;
    }
    ++counters.stateChanges;
    FlushPending();
    state_.viewport = viewport;
    dirty_ |= kDirtyViewport;
}

void Device::SetVertexFormat(uint32_t format) {
    if (recording_) {
        recording_->values_.vertexFormat = format;
        recording_->vertexFormat_ = true;
        return;
    }
    // The format shares the stream's dirty bit, since it says how the stream's bytes are read.
    if (state_.vertexFormat == format) return;
    ++counters.stateChanges;
    FlushPending();
    state_.vertexFormat = format;
    dirty_ |= kDirtyStream;
}

// Has no recording branch: the binding takes effect at once even between BeginStateBlock and
// EndStateBlock, and blocks carry no mark for it.
void Device::SetStreamSource(const VertexBuffer* buffer, uint32_t offsetBytes, uint32_t stride) {
    if (state_.stream == buffer && state_.streamOffset == offsetBytes && state_.streamStride == stride) return;
    ++counters.stateChanges;
    FlushPending();
    state_.stream = buffer;
    state_.streamOffset = offsetBytes;
    state_.streamStride = stride;
    dirty_ |= kDirtyStream;
}

void Device::SetIndices(const IndexBuffer* buffer) {
    if (state_.indices == buffer) return;
    ++counters.stateChanges;
    FlushPending();
    state_.indices = buffer;
    dirty_ |= kDirtyStream;
}

bool Device::ValidDraw(const DrawCall& call) const {
    const VertexBuffer* vb = state_.stream;
    uint32_t size = VertexSize(state_.vertexFormat);
    // A stride shorter than the vertex would make neighbouring vertices overlap, so it is refused,
    // as is a format with no size.
    if (!vb || size == 0 || state_.streamStride < size || call.primitiveCount == 0) return false;
    uint64_t vertices = VertexCountOf(call.type, call.primitiveCount);
    if (!call.indexed) {
        // With 20-byte vertices, a stride of 24 and 3 vertices from the start, the end is 72 - 4 =
        // 68, so a 68-byte buffer is enough.
        uint64_t end = uint64_t(state_.streamOffset) + (uint64_t(call.startVertex) + vertices) * state_.streamStride;
        // The last vertex needs only its own bytes, not a whole stride.
        end -= state_.streamStride - size;
        return end <= vb->Size();
    }
    const IndexBuffer* ib = state_.indices;
    // Indexed draws are measured in indices: 12 listed triangles from index 6 need a buffer of at
    // least 6 + 36 = 42.
    return ib && uint64_t(call.startIndex) + vertices <= ib->Count();
}

bool Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    // Earlier queued draws must land before this one. They go out even if this call is then
    // refused.
    FlushPending();
    DrawCall call{type, false, startVertex, 0, primitiveCount};
    if (!ValidDraw(call)) return false;
    if (loss_ == LossState::Operational) ++counters.draws, DoDraw(call);
    return true;
}

bool Device::DrawIndexedPrimitive(PrimitiveType type, uint32_t baseVertex, uint32_t startIndex,
                                  uint32_t primitiveCount) {
    FlushPending();
    // The base vertex travels in the call's startVertex field, which for an indexed draw is added
    // to each index.
    DrawCall call{type, true, baseVertex, startIndex, primitiveCount};
    if (!ValidDraw(call)) return false;
    if (loss_ == LossState::Operational) ++counters.draws, DoDraw(call);
    return true;
}

bool Device::SetRenderTarget(Surface* surface) {
    if (!surface || !(surface->Desc().usage & kUsageRenderTarget)) return false;
    FlushPending();
    state_.renderTarget = surface;
    // Replaces any viewport set before, so a caller wanting a partial one must set it after the
    // target.
    state_.viewport = {0, 0, surface->Desc().width, surface->Desc().height, 0, 1};
    dirty_ |= kDirtyTarget | kDirtyViewport;
    return true;
}

bool Device::SetDepthStencilSurface(Surface* surface) {
    if (surface && !(surface->Desc().usage & kUsageDepthStencil)) return false;
    FlushPending();
    state_.depthStencil = surface;
    dirty_ |= kDirtyTarget;
    return true;
}

void Device::BeginStateBlock() {
    // A nested call is ignored, and recording goes on into the block already open.
    if (recording_) return;
    FlushPending();
    // StateBlock's constructor is private to its friend Device, so std::make_unique could not call
    // it.
    recordingOwned_.reset(new StateBlock(*this));
    recording_ = recordingOwned_.get();
}

std::unique_ptr<StateBlock> Device::EndStateBlock() {
    // Setters act on the device again from here. Without a matching BeginStateBlock the returned
    // pointer is null.
    recording_ = nullptr;
    return std::move(recordingOwned_);
}

StateBlock::StateBlock(Device& device) : link_(device.Link()) { device.AddStateBlock(this); }

StateBlock::~StateBlock() {
    // The block shares ownership of the link, so it can outlive the device and then finds null
    // here.
    if (Device* d = link_->device) d->RemoveStateBlock(this);
}

// Only the value is cleared, not the mark, so a later Apply unbinds that stage instead of skipping
// it.
void StateBlock::Forget(const Texture* texture) {
    for (auto& t : values_.textures)
        if (t == texture) t = nullptr;
}

// Refreshes just the marked entries: a block that recorded only a viewport picks up the current
// viewport and nothing else. It reads state_ directly, so queued draws stay queued.
void StateBlock::Capture() {
    Device* d = link_->device;
    if (!d) return;
    const DeviceState& s = d->state_;
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        if (render_[i]) values_.render[i] = s.render[i];
    for (uint32_t st = 0; st < kMaxStages; ++st) {
        for (uint32_t i = 0; i < kSamplerStateCount; ++i)
            if (samplers_[st][i]) values_.samplers[st][i] = s.samplers[st][i];
        for (uint32_t i = 0; i < kStageStateCount; ++i)
            if (stages_[st][i]) values_.stages[st][i] = s.stages[st][i];
        if (textures_[st]) values_.textures[st] = s.textures[st];
    }
    if (transforms_[0]) values_.world = s.world;
    if (transforms_[1]) values_.view = s.view;
    if (transforms_[2]) values_.projection = s.projection;
    if (material_) values_.material = s.material;
    if (viewport_) values_.viewport = s.viewport;
    if (vertexFormat_) values_.vertexFormat = s.vertexFormat;
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (lights_[i]) values_.lights[i] = s.lights[i];
        if (lightEnables_[i]) values_.lightEnabled[i] = s.lightEnabled[i];
    }
}

void StateBlock::Apply() {
    Device* d = link_->device;
    // While another block is being recorded, the setters below would write into that block instead
    // of the device, so nothing is applied.
    if (!d || d->recording_) return;
    // Going through the public setters keeps their flushing, counting and dirty bits, and values
    // the device already has are skipped where the setter compares.
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        if (render_[i]) d->SetRenderState(static_cast<RenderState>(i), values_.render[i]);
    for (uint32_t st = 0; st < kMaxStages; ++st) {
        for (uint32_t i = 0; i < kSamplerStateCount; ++i)
            if (samplers_[st][i]) d->SetSamplerState(st, static_cast<SamplerState>(i), values_.samplers[st][i]);
        for (uint32_t i = 0; i < kStageStateCount; ++i)
            if (stages_[st][i]) d->SetTextureStageState(st, static_cast<TextureStageState>(i), values_.stages[st][i]);
        if (textures_[st]) d->SetTexture(st, values_.textures[st]);
    }
    if (transforms_[0]) d->SetTransform(TransformType::World, values_.world);
    if (transforms_[1]) d->SetTransform(TransformType::View, values_.view);
    if (transforms_[2]) d->SetTransform(TransformType::Projection, values_.projection);
    if (material_) d->SetMaterial(values_.material);
    if (viewport_) d->SetViewport(values_.viewport);
    if (vertexFormat_) d->SetVertexFormat(values_.vertexFormat);
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        // The light goes before its switch; enabling an unset slot first would fill it with the
        // default light.
        if (lights_[i]) d->SetLight(i, values_.lights[i]);
        if (lightEnables_[i]) d->LightEnable(i, values_.lightEnabled[i]);
    }
}

}  // namespace gfx
