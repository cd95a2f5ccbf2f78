// The OpenGL 3.3 core back end: a gfx::Device drawing through one GL context of an SDL window.
// Internal to the graphics layer; callers reach it through gfx::CreateDriver.
#pragma once
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gfx/driver.h"

namespace gfx::gl {

// The SDL window's data entry that points back at its gfx::Window.
inline constexpr const char* kWindowKey = "tv.gfxWindow";

class GlDevice;

// A surface with a renderbuffer of its own: the back buffer, its depth surface, or a depth surface
// made by CreateDepthStencilSurface.
class GlSurface : public Surface {
public:
    GlSurface(GlDevice& device, const SurfaceDesc& desc, bool counted);
    ~GlSurface() override;
    GLuint Renderbuffer() const { return renderbuffer_; }

private:
    GLuint renderbuffer_ = 0;
};

class GlTexture : public Texture {
public:
    GlTexture(GlDevice& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
              Pool pool);
    ~GlTexture() override;
    GLuint Name() const { return name_; }

protected:
    void LevelChanged(uint32_t level) override;

private:
    void Upload(uint32_t level);
    GLuint name_ = 0;
};

class GlVertexBuffer : public VertexBuffer {
public:
    GlVertexBuffer(GlDevice& device, uint32_t size, uint32_t usage, Pool pool);
    ~GlVertexBuffer() override;
    GLuint Name() const { return name_; }

protected:
    void Changed(uint32_t offset, uint32_t size, bool discard) override;

private:
    GLuint name_ = 0;
};

class GlIndexBuffer : public IndexBuffer {
public:
    GlIndexBuffer(GlDevice& device, uint32_t count, uint32_t usage, Pool pool);
    ~GlIndexBuffer() override;
    GLuint Name() const { return name_; }

protected:
    void Changed(uint32_t offset, uint32_t size, bool discard) override;

private:
    GLuint name_ = 0;
};

class GlEffect;

// A linked program and the locations of the fixed-function uniforms it uses.
struct FixedProgram {
    GLuint program = 0;
    GLint worldView = -1, projection = -1, normalMatrix = -1, clipFix = -1, viewport = -1, flags = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    GLint ambient = -1, lightCount = -1, lightDir = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1;
    GLint point = -1, pointScale = -1;
    GLint colorStage = -1, alphaStage = -1, hasTexture = -1, pointSprite = -1, alphaTest = -1;
};

class GlDevice : public Device {
public:
    // Makes the context on `window` and everything the device needs; null with a reason on failure.
    static std::unique_ptr<GlDevice> Create(SDL_Window* window, uint32_t adapter, const PresentParams& params,
                                            const DeviceCaps& caps, std::string* error);
    ~GlDevice() override;

    bool Renders() const override { return true; }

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

    // For the resources: binds a texture or buffer for an upload without disturbing drawing state.
    void BindTextureForUpload(GLuint texture);
    void BindBufferForUpload(GLuint buffer);
    // A texture, sampler, program or buffer is being deleted: forget it where it is bound.
    void Deleted(GLuint texture, GLuint sampler, GLuint program);
    void Deleted(const Buffer* buffer);
    // A texture made by this device, as GL names it (0 for null).
    static GLuint TextureName(const Texture* texture);

protected:
    bool DoReset(const PresentParams& params, std::string* error) override;
    Result DoPresent() override;
    void DoClear(uint32_t flags, Color color, float z, uint32_t stencil) override;
    void DoDraw(const DrawCall& call) override;
    void DoForget(const Surface* surface) override;
    void PollLoss() override;

private:
    GlDevice(SDL_Window* window, SDL_GLContext context, uint32_t adapter, const PresentParams& params,
             const DeviceCaps& caps);
    bool Init(std::string* error);
    bool ApplyWindow(const PresentParams& params, std::string* error);
    void MakeImplicitSurfaces(const PresentParams& params);
    // Takes the device's dirty groups: GL state into pending_, fixed-function uniforms into the
    // valid flags below.
    void CollectDirty();
    // After a reset: nothing of GL's state is taken as known.
    void ForgetGlState();

    // Bring GL up to the device's state for a draw or a clear.
    bool ApplyTarget();
    void ApplyViewport();
    void ApplyRenderStates();
    void ApplySamplers();
    void ApplyStream();
    void ApplyFixedFunction(const DrawCall& call);
    bool ApplyEffect(GlEffect& effect);
    void UseProgram(GLuint program);
    void BindTexture(uint32_t unit, GLuint texture, GLuint sampler);
    // The framebuffer object drawing into `color` with `depth` (may be null); 0 when GL refuses it.
    GLuint FramebufferFor(const Surface* color, const Surface* depth);

    SDL_Window* window_;
    SDL_GLContext context_;
    uint32_t adapter_;
    bool hadFocus_ = false;

    GLuint vao_ = 0;
    FixedProgram ff_;
    std::array<GLuint, kMaxStages> stageSamplers_{};
    std::map<std::pair<const Surface*, const Surface*>, GLuint> framebuffers_;

    // What GL holds now, so a draw issues only the calls that change something. ~0u: not known.
    uint32_t pending_ = kDirtyAll;
    GLuint program_ = 0, framebuffer_ = ~0u, activeUnit_ = ~0u;
    std::array<GLuint, 16> unitTextures_{}, unitSamplers_{};
    RenderStates appliedRender_{};
    bool renderValid_ = false;
    std::array<SamplerStates, kMaxStages> samplerCache_{};
    bool samplerValid_ = false;
    const VertexBuffer* vaoStream_ = nullptr;
    const IndexBuffer* vaoIndices_ = nullptr;
    uint32_t vaoFormat_ = 0, vaoOffset_ = 0, vaoStride_ = 0;
    bool vaoValid_ = false;
    std::array<float, 4> clipFix_{};

    // The fixed-function program's uniforms as uploaded.
    bool transformValid_ = false, lightsValid_ = false, materialValid_ = false, ffStageValid_ = false;
    bool ffViewportValid_ = false, ffRenderValid_ = false;
    math::Mat4 view_, projection_, worldView_;
    bool viewValid_ = false, projectionValid_ = false, normalValid_ = false;
    int32_t ffFlags_ = -1, pointSprite_ = -1;
    // NaN and -1: nothing uploaded yet.
    std::array<float, 8> point_{NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
    std::array<int32_t, 5> misc_{-1, -1, -1, -1, -1};
};

// The OpenGL driver, or null with the reason when no OpenGL 3.3 context can be made.
std::unique_ptr<Driver> CreateOpenGlDriver(std::string* error);

}  // namespace gfx::gl
