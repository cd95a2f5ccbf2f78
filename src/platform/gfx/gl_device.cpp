/*
 * Carries out drawing on OpenGL 3.3: state and draw calls arriving through the Device base class
 * become GL calls on the window's context. A draw goes through CollectDirty, then the target,
 * viewport, render-state, sampler and stream steps, and then either an effect's program or the
 * built-in fixed-function one. Shadow copies of GL bindings and uniforms let unchanged work be
 * skipped, so code that calls GL directly has to mark its shadow stale. Targets hold the picture's
 * top row first and are flipped when presented. Textures, buffers and effects tell the device
 * before their GL names are deleted.
 */
#include "platform/gfx/gl_device.h"

#include "platform/gfx/counters.h"

#include "platform/events/sdl_client_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/gl_fixed_function.h"

namespace gfx::gl {

namespace {

// Largest buffer the device accepts.
constexpr uint32_t kMaxBufferBytes = 256u << 20;
// The texture unit uploads bind to, never used for drawing.
constexpr GLuint kUploadUnit = 15;
// Units effects may bind textures to.
constexpr uint32_t kMaxEffectTextures = 8;

// Returns false so that callers can store the message and leave in one statement. Functions that
// return a pointer write Fail(...), nullptr, where the comma drops the false. A null error just
// loses the message.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

struct TexFormat {
    GLint internal;
    GLenum format, type;
};

// On false, out is left as it was. The packed _REV types describe a whole word with alpha in its
// top bits: 0xFF102030 is alpha FF, red 10, green 20, blue 30. X8R8G8B8 shares the storage of
// A8R8G8B8, so its spare byte has to be masked wherever it could be seen.
bool TextureFormat(Format f, TexFormat& out) {
    switch (f) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
        case Format::A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
        case Format::R32F: out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
        default: return false;
    }
}

bool IsSupportedDepth(Format f) { return f == Format::D24S8 || f == Format::D24X8 || f == Format::D16; }

// D24X8 gets storage with stencil bits as well. FramebufferFor chooses the attachment point by the
// same test for D16, and the two have to agree or the framebuffer is incomplete.
GLenum DepthInternal(Format f) { return f == Format::D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8; }

GLenum Primitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList: return GL_POINTS;
        case PrimitiveType::LineList: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::TriangleList: return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    // Reached by a value outside the enum, which then draws as a triangle list.
    return GL_TRIANGLES;
}

GLenum CompareGl(uint32_t f) {
    switch (static_cast<CompareFunc>(f)) {
        case CompareFunc::Never: return GL_NEVER;
        case CompareFunc::Less: return GL_LESS;
        case CompareFunc::Equal: return GL_EQUAL;
        case CompareFunc::LessEqual: return GL_LEQUAL;
        case CompareFunc::Greater: return GL_GREATER;
        case CompareFunc::NotEqual: return GL_NOTEQUAL;
        case CompareFunc::GreaterEqual: return GL_GEQUAL;
        case CompareFunc::Always: return GL_ALWAYS;
    }
    // State words are raw integers, so one that names no comparison can get here; it lets
    // everything pass.
    return GL_ALWAYS;
}

GLenum BlendGl(uint32_t b) {
    switch (static_cast<Blend>(b)) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha: return GL_DST_ALPHA;
        case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor: return GL_DST_COLOR;
        case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLint WrapGl(uint32_t a) {
    switch (static_cast<Address>(a)) {
        case Address::Mirror: return GL_MIRRORED_REPEAT;
        case Address::Clamp: return GL_CLAMP_TO_EDGE;
        // Any mode other than Mirror and Clamp repeats the texture.
        default: return GL_REPEAT;
    }
}

GLint MagFilterGl(uint32_t f) { return static_cast<Filter>(f) == Filter::Linear ? GL_LINEAR : GL_NEAREST; }

// GL folds the minifying and the mip filter into one enum. Linear with a Point mip filter gives
// GL_LINEAR_MIPMAP_NEAREST: a blended sample from the nearest level. A mip value other than Point
// or Linear selects a filter without mipmaps, so just the base level is read.
GLint MinFilterGl(uint32_t min, uint32_t mip) {
    bool linear = static_cast<Filter>(min) == Filter::Linear;
    switch (static_cast<Filter>(mip)) {
        case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Writes to a sampler object, whose settings override those of the texture bound beside it. That
// lets one texture be read with different filters by the fixed-function path and by effects.
void SetSampler(GLuint sampler, uint32_t minF, uint32_t magF, uint32_t mip, uint32_t u, uint32_t v) {
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilterGl(minF, mip));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, MagFilterGl(magF));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, WrapGl(u));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, WrapGl(v));
}

// On failure the shader is already deleted and 0 returned, so the caller has nothing to free.
GLuint CompileShader(GLenum type, const char* source, std::string* log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one byte, as the reported log length can be 0. Reading the text back through
        // c_str() stops at the first NUL, which keeps the padding out of the message.
        std::string text(std::max(n, 1), '\0');
        glGetShaderInfoLog(s, n, nullptr, text.data());
        Fail(log, std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + text.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles and links two stages; 0 with the compiler's log on failure.
GLuint LinkProgram(const char* vertex, const char* fragment, std::string* log) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        // No program holds the vertex shader yet, so it has to be freed by hand here.
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it along with the program. From here on
    // the program is the one name to look after, whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::string text(std::max(n, 1), '\0');
        glGetProgramInfoLog(p, n, nullptr, text.data());
        Fail(log, std::string("link: ") + text.c_str());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The normal matrix of the row-vector convention, n' = n * transpose(inverse(M)) on the upper 3x3,
// as row-major data: the cofactors of M divided by its determinant. Zero for a singular M.
std::array<float, 9> NormalMatrix(const math::Mat4& m) {
    // Example: a matrix that doubles x has cofactors diag(1, 2, 2) and determinant 2, which gives
    // diag(0.5, 1, 1). Normals shrink along the stretched axis and so stay perpendicular to the
    // surface, but they need not keep unit length.
    auto a = [&](int r, int c) { return m(r, c); };
    std::array<float, 9> cof = {
        a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2), a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0),
        a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0), a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1),
        a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2), a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0),
    };
    float det = a(0, 0) * cof[0] + a(0, 1) * cof[1] + a(0, 2) * cof[2];
    // A determinant of zero would turn the matrix into infinities and NaNs; a zero factor gives
    // zero normals instead.
    float k = det != 0.0f ? 1.0f / det : 0.0f;
    for (float& f : cof) f *= k;
    return cof;
}

}  // namespace

// ---------------------------------------------------------------- resources

GlSurface::GlSurface(GlDevice& device, const SurfaceDesc& desc, bool counted)
    : Surface(device, desc, nullptr, 0, counted) {
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    // Colour surfaces are stored as RGBA8 whatever their exact format, so an X8R8G8B8 one still
    // has an alpha byte that blending can change. ReadSurface covers that up when the pixels are
    // read back.
    GLenum internal = IsDepthFormat(desc.format) ? DepthInternal(desc.format) : GL_RGBA8;
    glRenderbufferStorage(GL_RENDERBUFFER, internal, GLsizei(desc.width), GLsizei(desc.height));
}

GlSurface::~GlSurface() {
    // With no device there is no context to rely on, so GL is not called.
    if (GetDevice()) glDeleteRenderbuffers(1, &renderbuffer_);
}

GlTexture::GlTexture(GlDevice& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool)
    : Texture(device, width, height, levels, usage, format, pool) {
    TexFormat f{};
    // The result is not checked because CreateTexture turns away formats that TextureFormat does
    // not know before it constructs the object.
    TextureFormat(format, f);
    glGenTextures(1, &name_);
    device.BindTextureForUpload(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default of 1000 expects a full chain down to 1x1, and a shorter chain is incomplete
    // under a mip filter. A texture with one level gets a maximum of 0 here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(LevelCount()) - 1);
    // The stored fourth byte means nothing in this format, so shaders are made to read alpha as 1.
    if (format == Format::X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (format == Format::R32F) {
        // Unswizzled, a one-channel texture reads as (r, 0, 0, 1); this makes it (r, 1, 1, 1).
        const GLint swizzle[4] = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Each level gets its storage here, with undefined contents if there is no data. LevelChanged
    // depends on that, since glTexSubImage2D can only write to a level that already exists.
    for (uint32_t level = 0; level < LevelCount(); ++level) {
        SurfaceDesc d = LevelDesc(level);
        auto data = LevelData(level);
        glTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(d.width), GLsizei(d.height), 0, f.format, f.type,
                     data.empty() ? nullptr : data.data());
    }
}

GlTexture::~GlTexture() {
    // Deleted has to come first: it flushes draws that may still sample the texture and clears the
    // unit cache before GL is free to give the same name to a new texture.
    if (auto* device = static_cast<GlDevice*>(GetDevice())) device->Deleted(name_, 0, 0), glDeleteTextures(1, &name_);
}

// Sends the whole level again from the data held on the CPU side, however small the change was.
// Without a device there is nothing to update.
void GlTexture::LevelChanged(uint32_t level) {
    auto* device = static_cast<GlDevice*>(GetDevice());
    if (!device) return;
    TexFormat f{};
    TextureFormat(GetFormat(), f);
    SurfaceDesc d = LevelDesc(level);
    device->BindTextureForUpload(name_);
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(d.width), GLsizei(d.height), f.format, f.type,
                    LevelData(level).data());
}

namespace {

// Called from the constructors' initializer lists, after the base part is complete, so Size and
// Data can be read although the derived object is still being built. The usage is only a hint to
// the driver.
GLuint MakeBuffer(GlDevice& device, const Buffer& buffer) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    device.BindBufferForUpload(name);
    glBufferData(GL_COPY_WRITE_BUFFER, buffer.Size(), buffer.Data().data(),
                 buffer.IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return name;
}

// The range is in bytes for vertex and index buffers alike. After a discard the fresh storage is
// undefined outside that range, so later draws may only read what has been written since.
void UploadBuffer(const Buffer& buffer, GLuint name, uint32_t offset, uint32_t size, bool discard) {
    auto* device = static_cast<GlDevice*>(buffer.GetDevice());
    if (!device) return;
    device->BindBufferForUpload(name);
    // With discard the old storage is orphaned, so the draws still reading it need not wait.
    if (discard) glBufferData(GL_COPY_WRITE_BUFFER, buffer.Size(), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, buffer.Data().data() + offset);
}

}  // namespace

GlVertexBuffer::GlVertexBuffer(GlDevice& device, uint32_t size, uint32_t usage, Pool pool)
    : VertexBuffer(device, size, usage, pool), name_(MakeBuffer(device, *this)) {}

GlVertexBuffer::~GlVertexBuffer() {
    // The device compares buffers by address, and a later buffer may get this one's address.
    // Deleted therefore runs while the address is still ours, and flushes the draws that read the
    // buffer.
    if (auto* device = static_cast<GlDevice*>(GetDevice())) device->Deleted(this), glDeleteBuffers(1, &name_);
}

void GlVertexBuffer::Changed(uint32_t offset, uint32_t size, bool discard) {
    UploadBuffer(*this, name_, offset, size, discard);
}

GlIndexBuffer::GlIndexBuffer(GlDevice& device, uint32_t count, uint32_t usage, Pool pool)
    : IndexBuffer(device, count, usage, pool), name_(MakeBuffer(device, *this)) {}

GlIndexBuffer::~GlIndexBuffer() {
    if (auto* device = static_cast<GlDevice*>(GetDevice())) device->Deleted(this), glDeleteBuffers(1, &name_);
}

void GlIndexBuffer::Changed(uint32_t offset, uint32_t size, bool discard) {
    UploadBuffer(*this, name_, offset, size, discard);
}

// ---------------------------------------------------------------- effects

// An effect's passes as linked programs, with the uniform locations of its parameters.
class GlEffect : public Effect {
public:
    // Uniform values belong to a GL program, so the record of what was uploaded is kept for each
    // pass. A value sent to pass 0 is still unknown to pass 1.
    struct Pass {
        GLuint program = 0;
        std::vector<std::array<GLint, 5>> locations;  // per parameter; a material uses all five
        GLint clipFix = -1;
        uint64_t uploaded = 0;  // the commit revision last uploaded (0: none yet)
        // Per parameter, the floats this program was last given, and whether it has any yet.
        std::vector<std::array<float, 17>> last;
        std::vector<bool> lastValid;
        std::array<float, 4> clip{};
        bool clipValid = false;
    };

    GlEffect(GlDevice& device, const EffectDesc& desc) : Effect(device, desc) {}
    // Also cleans up after a Build that stopped halfway, since samplers and linked programs are
    // stored as soon as they exist.
    ~GlEffect() override {
        auto* device = static_cast<GlDevice*>(GetDevice());
        if (!device) return;
        for (auto& t : techniques_)
            for (auto& p : t) device->Deleted(0, 0, p.program), glDeleteProgram(p.program);
        for (GLuint s : samplers_)
            if (s) device->Deleted(0, s, 0), glDeleteSamplers(1, &s);
    }

    // Makes a sampler for each texture parameter and a program for each pass. On failure the
    // effect is left partly built and is only fit to be destroyed.
    bool Build(std::string* error) {
        const EffectDesc& d = Desc();
        uint32_t textures = 0;
        for (const auto& param : d.params) {
            GLuint sampler = 0;
            if (param.type == EffectParamType::Texture) {
                // Eight texture parameters are accepted and the ninth fails. They use units 0 to
                // 7, which keeps them clear of the upload unit.
                if (++textures > kMaxEffectTextures) return Fail(error, "too many texture parameters");
                glGenSamplers(1, &sampler);
                uint32_t f = static_cast<uint32_t>(param.filter), a = static_cast<uint32_t>(param.address);
                SetSampler(sampler, f, f, static_cast<uint32_t>(param.mipFilter), a, a);
            }
            // Pushed for every parameter, with 0 for those that are not textures, so that
            // samplers_[i] and params[i] share an index.
            samplers_.push_back(sampler);
        }
        for (const auto& t : d.techniques) {
            auto& passes = techniques_.emplace_back();
            for (size_t i = 0; i < t.passes.size(); ++i) {
                std::string vs = BuildGlsl(d, t.passes[i], ShaderStage::Vertex);
                std::string fs = BuildGlsl(d, t.passes[i], ShaderStage::Fragment);
                std::string log;
                Pass p;
                p.program = LinkProgram(vs.c_str(), fs.c_str(), &log);
                if (!p.program)
                    return Fail(error, "technique \"" + t.name + "\" pass " + std::to_string(i) + ": " + log);
                passes.push_back(p);
                Pass& pass = passes.back();
                // glUniform1i below writes to the program in use, so the pass has to be current.
                // This bypasses UseProgram and its cache; CreateEffect brings the cache back in
                // line afterwards.
                glUseProgram(pass.program);
                GLint unit = 0;
                for (const auto& param : d.params) {
                    std::array<GLint, 5> loc{-1, -1, -1, -1, -1};
                    if (param.type == EffectParamType::Material) {
                        const char* members[] = {".diffuse", ".ambient", ".specular", ".emissive", ".power"};
                        for (int k = 0; k < 5; ++k)
                            loc[k] = glGetUniformLocation(pass.program, (param.name + members[k]).c_str());
                    } else {
                        // A uniform that the linked program does not use has location -1, which
                        // the glUniform calls silently ignore. A pass may therefore leave declared
                        // parameters unused.
                        loc[0] = glGetUniformLocation(pass.program, param.name.c_str());
                    }
                    // Units are dealt out in parameter order, even to textures this pass never
                    // samples. ApplyEffect counts in the same way, so the third texture parameter
                    // is on unit 2 in both places; change one and the other must follow.
                    if (param.type == EffectParamType::Texture) glUniform1i(loc[0], unit++);
                    pass.locations.push_back(loc);
                }
                pass.last.resize(d.params.size());
                pass.lastValid.assign(d.params.size(), false);
                pass.clipFix = glGetUniformLocation(pass.program, "tv_ClipFix");
            }
        }
        return true;
    }

    // techniques_ runs parallel to the description's list, so a technique's index is its distance
    // from the start of that list. The result is null if the technique is not found or no pass is
    // active.
    Pass* ActiveProgram() {
        const EffectTechniqueDesc* t = Desc().FindTechnique(Technique());
        if (!t || ActivePass() < 0) return nullptr;
        return &techniques_[size_t(t - Desc().techniques.data())][size_t(ActivePass())];
    }

    const std::vector<GLuint>& Samplers() const { return samplers_; }

private:
    std::vector<std::vector<Pass>> techniques_;
    std::vector<GLuint> samplers_;  // per parameter, 0 for all but textures
};

// ---------------------------------------------------------------- device

std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, uint32_t adapter, const PresentParams& params,
                                           const DeviceCaps& caps, std::string* error) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return Fail(error, std::string("no OpenGL 3.3 context: ") + SDL_GetError()), nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice(window, context, adapter, params, caps));
    // A failed Init is undone by the destructor, which for that reason tests for names that are
    // still 0.
    if (!device->Init(error)) return nullptr;
    return device;
}

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, uint32_t adapter, const PresentParams& params,
                   const DeviceCaps& caps)
    : Device(params, caps), window_(window), context_(context), adapter_(adapter) {}

GlDevice::~GlDevice() {
    // The deletes below act on the current context, which may be another one by now. The context
    // is released again before it is destroyed.
    SDL_GL_MakeCurrent(window_, context_);
    for (auto& [key, fb] : framebuffers_)
        if (fb) glDeleteFramebuffers(1, &fb);
    if (ff_.program) glDeleteProgram(ff_.program);
    for (GLuint s : stageSamplers_)
        if (s) glDeleteSamplers(1, &s);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

bool GlDevice::Init(std::string* error) {
    if (SDL_GL_MakeCurrent(window_, context_) != 0) return Fail(error, std::string("OpenGL: ") + SDL_GetError());
    // epoxy reports the version as ten times the major number plus the minor: 3.2 gives 32 and is
    // refused, 4.6 gives 46 and passes. It needs a current context to ask.
    if (epoxy_gl_version() < 33) return Fail(error, "OpenGL 3.3 is not available");
    if (!ApplyWindow(Params(), error)) return false;

    std::string log;
    ff_.program = LinkProgram(kFixedVertexShader, kFixedFragmentShader, &log);
    if (!ff_.program) return Fail(error, "fixed-function program: " + log);
    GLuint p = ff_.program;
    auto loc = [&](const char* name) { return glGetUniformLocation(p, name); };
    ff_.worldView = loc("uWorldView");
    ff_.projection = loc("uProjection");
    ff_.normalMatrix = loc("uNormalMatrix");
    ff_.clipFix = loc("uClipFix");
    ff_.viewport = loc("uViewport");
    ff_.flags = loc("uFlags");
    ff_.matDiffuse = loc("uMatDiffuse");
    ff_.matAmbient = loc("uMatAmbient");
    ff_.matSpecular = loc("uMatSpecular");
    ff_.matEmissive = loc("uMatEmissive");
    ff_.matPower = loc("uMatPower");
    ff_.ambient = loc("uAmbient");
    ff_.lightCount = loc("uLightCount");
    ff_.lightDir = loc("uLightDir");
    ff_.lightDiffuse = loc("uLightDiffuse");
    ff_.lightSpecular = loc("uLightSpecular");
    ff_.lightAmbient = loc("uLightAmbient");
    ff_.point = loc("uPoint");
    ff_.pointScale = loc("uPointScale");
    ff_.colorStage = loc("uColorStage");
    ff_.alphaStage = loc("uAlphaStage");
    ff_.hasTexture = loc("uHasTexture");
    ff_.pointSprite = loc("uPointSprite");
    ff_.alphaTest = loc("uAlphaTest");
    glUseProgram(p);
    // A sampler uniform holds a unit number, not a texture name. ApplyFixedFunction binds its
    // texture to unit 0, so setting this once is enough.
    glUniform1i(loc("uTexture"), 0);

    // A core-profile context cannot draw without a vertex array object. This one stays bound for
    // the life of the device, and ApplyStream rewrites its contents.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenSamplers(GLsizei(stageSamplers_.size()), stageSamplers_.data());
    // Rows are tightly packed. A 16-bit texture 3 texels wide has rows of 6 bytes, but GL's
    // default alignment of 4 would step 8 bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Without this GL ignores the point size that a vertex shader writes.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Targets hold the picture's top row first, so the top of a point is GL's lower edge.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    MakeImplicitSurfaces(Params());
    // Has to come last: the setup above binds a program without updating the cache, so everything
    // is declared unknown and the first draw sets it all.
    ForgetGlState();
    return true;
}

bool GlDevice::ApplyWindow(const PresentParams& params, std::string* error) {
    if (params.windowed) {
        const bool wasFullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        // Done before the window is measured, as the size would otherwise be that of the
        // fullscreen window.
        if (wasFullscreen) SDL_SetWindowFullscreen(window_, 0);
        // The client area holds the back buffer; a menu bar lies above it.
        const int bar = sdl_client_area::MenuBarHeight(window_);
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Example: an 800x600 back buffer under a bar of 20 needs a window of 800x620. A window
        // shorter than its bar wraps to a huge unsigned height, which just counts as different and
        // leads to a resize.
        if (uint32_t(w) != params.backBufferWidth || uint32_t(h - bar) != params.backBufferHeight)
            SDL_SetWindowSize(window_, int(params.backBufferWidth), int(params.backBufferHeight) + bar);
        // Fullscreen moved it to the display's corner.
        if (wasFullscreen)
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(adapter_), SDL_WINDOWPOS_CENTERED_DISPLAY(adapter_));
    } else {
        SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, int(params.backBufferWidth), int(params.backBufferHeight),
                             int(params.refreshRate), nullptr};
        // Without a window manager nothing else gives the window the mode's size and place: it
        // takes them itself before it asks for fullscreen, so that the picture is whole either way.
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(int(adapter_), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, mode.w, mode.h);
        } else if (SDL_GetWindowDisplayIndex(window_) != int(adapter_)) {
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(adapter_), SDL_WINDOWPOS_CENTERED_DISPLAY(adapter_));
        }
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
            return Fail(error, std::string("cannot go fullscreen: ") + SDL_GetError());
        // Focus may arrive some time after the switch. Starting from false keeps PollLoss from
        // reporting a loss before the window has been focused once.
        hadFocus_ = false;
    }
    // Any interval other than Immediate waits for one refresh. A driver that refuses the setting
    // does not make the call fail.
    SDL_GL_SetSwapInterval(params.interval == PresentInterval::Immediate ? 0 : 1);
    return true;
}

// Makes the back buffer and, if asked for, a depth surface of the same size. An unsupported depth
// format is replaced by D24S8 instead of failing, so the format in use can differ from the one
// requested.
void GlDevice::MakeImplicitSurfaces(const PresentParams& p) {
    SurfaceDesc back{p.backBufferFormat, kUsageRenderTarget, Pool::Default, p.backBufferWidth, p.backBufferHeight};
    std::unique_ptr<Surface> depth;
    if (p.autoDepthStencil) {
        Format f = IsSupportedDepth(p.autoDepthStencilFormat) ? p.autoDepthStencilFormat : Format::D24S8;
        depth = std::make_unique<GlSurface>(*this, SurfaceDesc{f, kUsageDepthStencil, Pool::Default, p.backBufferWidth,
                                                               p.backBufferHeight},
                                            false);
    }
    SetImplicitSurfaces(std::make_unique<GlSurface>(*this, back, false), std::move(depth));
}

// Each argument may be 0 for "none", so one function serves textures, samplers and programs. It
// must run before the GL delete.
void GlDevice::Deleted(GLuint texture, GLuint sampler, GLuint program) {
    // Queued draws may still use what goes.
    FlushPending();
    for (uint32_t u = 0; u < unitTextures_.size(); ++u) {
        // GL unbinds a deleted texture and may reuse its name. A stale entry would then make
        // BindTexture skip a bind it needs; ~0u matches no name in use and forces one.
        if (texture && unitTextures_[u] == texture) unitTextures_[u] = ~0u;
        if (sampler && unitSamplers_[u] == sampler) unitSamplers_[u] = ~0u;
    }
    // GL keeps a deleted program alive while it is current, so it is unbound to let it go.
    if (program && program_ == program) UseProgram(0);
}

void GlDevice::Deleted(const Buffer* buffer) {
    FlushPending();
    // The two pointers are only compared, never followed. Clearing vaoValid_ makes the next draw
    // set up the streams again, even if a new buffer has the same address.
    if (buffer == vaoStream_ || buffer == vaoIndices_) vaoValid_ = false;
}

// Sorts the dirty bits into two groups. Those for general GL state gather in pending_, which a
// draw clears. Those for fixed-function uniforms become flags of their own, because an effect draw
// also clears pending_ without touching those uniforms; the next fixed-function draw still has to
// see the change.
void GlDevice::CollectDirty() {
    uint32_t d = TakeDirty();
    pending_ |= d & (kDirtyTarget | kDirtyViewport | kDirtyRender | kDirtySampler | kDirtyStream);
    if (d & kDirtyTransform) transformValid_ = false;
    if (d & kDirtyLight) lightsValid_ = false;
    if (d & kDirtyMaterial) materialValid_ = false;
    if (d & (kDirtyStage | kDirtyTexture)) ffStageValid_ = false;
    if (d & kDirtyViewport) ffViewportValid_ = false;
    if (d & kDirtyRender) ffRenderValid_ = false;
}

// Marks the shadow state unknown by giving it values that match nothing real, such as ~0u for
// names and -1 for flags. For framebuffer_ a 0 would not do, since there it means that the target
// is unusable. program_ can be 0 because program 0 really is bound here.
void GlDevice::ForgetGlState() {
    pending_ = kDirtyAll;
    transformValid_ = false;
    program_ = 0;
    glUseProgram(0);
    framebuffer_ = ~0u;
    unitTextures_.fill(~0u);
    unitSamplers_.fill(~0u);
    activeUnit_ = ~0u;
    renderValid_ = false;
    samplerValid_ = false;
    vaoValid_ = false;
    viewValid_ = projectionValid_ = false;
    ffFlags_ = -1;
    ffStageValid_ = ffViewportValid_ = ffRenderValid_ = false;
    materialValid_ = lightsValid_ = false;
    pointSprite_ = -1;
}

// The context survives a reset, so programs, samplers and the vertex array are kept; the window,
// the implicit surfaces and the shadow state are redone. If the window cannot be changed, the
// function leaves before replacing the surfaces.
bool GlDevice::DoReset(const PresentParams& params, std::string* error) {
    SDL_GL_MakeCurrent(window_, context_);
    if (!ApplyWindow(params, error)) return false;
    MakeImplicitSurfaces(params);
    ForgetGlState();
    return true;
}

// Loss is only tracked in fullscreen. Being minimized or hidden counts, and so does losing the
// focus once the window has had it.
void GlDevice::PollLoss() {
    if (Params().windowed) return;
    uint32_t flags = SDL_GetWindowFlags(window_);
    bool focus = flags & SDL_WINDOW_INPUT_FOCUS;
    if (focus) hadFocus_ = true;
    // A window that never had the focus (a display without a window manager) is not lost for it.
    bool away = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) || (hadFocus_ && !focus);
    // Coming back does not restore the device by itself: Lost becomes Resettable, and other states
    // are left alone.
    if (away) SetLoss(LossState::Lost);
    else if (Loss() == LossState::Lost) SetLoss(LossState::Resettable);
}

// Copies the back buffer to the window, lets an overlay draw on top and swaps. The steps bind
// framebuffers directly, so the target is marked dirty at the end.
Result GlDevice::DoPresent() {
    const Surface* back = GetBackBuffer();
    GLuint fb = FramebufferFor(back, nullptr);
    if (!fb) return Result::Failed;
    int w = 0, h = 0, windowW = 0, windowH = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &windowW, &windowH);
    // The picture fills the client area, below the menu bar (in drawable pixels).
    const int bar = windowH > 0 ? sdl_client_area::MenuBarHeight(window_) * h / windowH : 0;
    // The bar is scaled from window units to drawable pixels. With a bar of 20, a window height of
    // 620 and 1240 drawable rows it takes 40 rows; top is then 1200 and the picture fills rows 0
    // to 1199.
    const int top = h - bar;
    GLint bw = GLint(back->Desc().width), bh = GLint(back->Desc().height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The blit does not reach the rows under the bar, and their contents are undefined after a
    // swap, so the window is cleared to black. The clear obeys scissor and colour mask, which is
    // why both are opened first and the render states are invalidated.
    if (bar > 0) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderValid_ = false;
        pending_ |= kDirtyRender;
    }
    // Row 0 of the back buffer is the top of the picture: flip it onto the window.
    glBlitFramebuffer(0, 0, bw, bh, 0, top, w, 0, GL_COLOR_BUFFER_BIT, bw == w && bh == top ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The overlay draws straight into the window's framebuffer, over its full size. Only the
    // viewport and target are marked dirty for it, so it has to put back any other GL state that
    // the device shadows.
    if (auto* window = static_cast<Window*>(SDL_GetWindowData(window_, kWindowKey)); window && window->PresentOverlay()) {
        glViewport(0, 0, w, h);
        window->PresentOverlay()();
        pending_ |= kDirtyViewport;
    }
    SDL_GL_SwapWindow(window_);
    framebuffer_ = ~0u;
    pending_ |= kDirtyTarget;
    return Result::Ok;
}

// Uploads have a unit to themselves, so they never disturb a texture bound for drawing and
// unitTextures_ needs no update. activeUnit_ does, because BindTexture relies on it to know which
// unit glBindTexture will reach.
void GlDevice::BindTextureForUpload(GLuint texture) {
    if (activeUnit_ != kUploadUnit) glActiveTexture(GL_TEXTURE0 + kUploadUnit), activeUnit_ = kUploadUnit;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// This target feeds no draw. Binding through GL_ELEMENT_ARRAY_BUFFER instead would change the
// index buffer recorded in the bound vertex array.
void GlDevice::BindBufferForUpload(GLuint buffer) { glBindBuffer(GL_COPY_WRITE_BUFFER, buffer); }

// The unchecked cast requires textures set on this device to be GlTexture objects, which is what
// CreateTexture makes. Null becomes 0, GL's name for no texture.
GLuint GlDevice::TextureName(const Texture* texture) {
    return texture ? static_cast<const GlTexture*>(texture)->Name() : 0;
}

// glBindTexture acts on the active unit, so that may have to be switched first; glBindSampler
// takes the unit as an argument and needs no switch.
void GlDevice::BindTexture(uint32_t unit, GLuint texture, GLuint sampler) {
    if (unitTextures_[unit] != texture) {
        if (activeUnit_ != unit) glActiveTexture(GL_TEXTURE0 + unit), activeUnit_ = unit;
        glBindTexture(GL_TEXTURE_2D, texture);
        unitTextures_[unit] = texture;
    }
    if (unitSamplers_[unit] != sampler) {
        glBindSampler(unit, sampler);
        unitSamplers_[unit] = sampler;
    }
}

void GlDevice::UseProgram(GLuint program) {
    if (program_ != program) glUseProgram(program), program_ = program;
}

// Builds a framebuffer for a colour and depth pair on first use and then finds it by the two
// addresses. DoForget has to remove the entries of a surface before its address can be reused.
GLuint GlDevice::FramebufferFor(const Surface* color, const Surface* depth) {
    if (!color) return 0;
    auto key = std::make_pair(color, depth);
    auto it = framebuffers_.find(key);
    // A pair that GL refused is found here as 0, so it is not built again on each draw.
    if (it != framebuffers_.end()) return it->second;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // The bind above went past the cache, so ApplyTarget must not trust what it remembers.
    framebuffer_ = ~0u;
    // Standalone surfaces are renderbuffers; any other surface is taken as a level of the texture
    // that owns it.
    if (auto* s = dynamic_cast<const GlSurface*>(color))
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s->Renderbuffer());
    else if (color->Owner())
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureName(color->Owner()),
                               GLint(color->Level()));
    if (auto* d = dynamic_cast<const GlSurface*>(depth)) {
        // D16 storage has no stencil part, and attaching it to the combined point would leave the
        // framebuffer incomplete.
        GLenum attachment = d->Desc().format == Format::D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, d->Renderbuffer());
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fb);
        fb = 0;
    }
    framebuffers_[key] = fb;
    return fb;
}

// Drops every framebuffer the surface is part of, as colour or as depth. If one of them was bound,
// GL falls back to framebuffer 0, so the remembered name is cleared too.
void GlDevice::DoForget(const Surface* surface) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (it->first.first == surface || it->first.second == surface) {
            if (it->second) glDeleteFramebuffers(1, &it->second);
            if (framebuffer_ == it->second) framebuffer_ = ~0u;
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
    pending_ |= kDirtyTarget;
}

bool GlDevice::ApplyTarget() {
    const DeviceState& s = State();
    GLuint fb = FramebufferFor(s.renderTarget, s.depthStencil);
    if (fb && framebuffer_ != fb) glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // A 0 is remembered as well. DoClear and DoDraw then return early, and no new attempt is made
    // until the target is marked dirty or forgotten.
    framebuffer_ = fb;
    pending_ &= ~kDirtyTarget;
    return fb != 0;
}

void GlDevice::DoClear(uint32_t flags, Color color, float z, uint32_t stencil) {
    CollectDirty();
    if ((pending_ & kDirtyTarget) || framebuffer_ == ~0u) ApplyTarget();
    if (!framebuffer_) return;
    const Viewport& vp = State().viewport;
    // glClear ignores the viewport but obeys the scissor box, so the box is what confines the
    // clear to the viewport. ApplyRenderStates does not manage the scissor test, hence it is
    // switched off again below.
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The colour is packed as ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     (color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        // The write masks apply to clears too. If the last draw had depth writes off, the depth
        // buffer would stay as it was.
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    // The masks are the render states' again at the next draw.
    renderValid_ = false;
    // Both marks are needed: the bit makes DoDraw call ApplyRenderStates, and the cleared flag
    // makes that function set every state instead of comparing with values the clear has
    // overridden.
    pending_ |= kDirtyRender;
}

void GlDevice::ApplyRenderStates() {
    const RenderStates& r = State().render;
    // True if one of the listed states differs from what was last applied, or if nothing is known
    // about GL's state. States that feed the same GL call are tested together.
    auto changed = [&](std::initializer_list<RenderState> states) {
        if (!renderValid_) return true;
        for (RenderState s : states)
            if (r[uint32_t(s)] != appliedRender_[uint32_t(s)]) return true;
        return false;
    };
    auto get = [&](RenderState s) { return r[uint32_t(s)]; };
    if (changed({RenderState::ZEnable})) get(RenderState::ZEnable) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (changed({RenderState::ZFunc})) glDepthFunc(CompareGl(get(RenderState::ZFunc)));
    if (changed({RenderState::ZWriteEnable})) glDepthMask(get(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (changed({RenderState::AlphaBlendEnable}))
        get(RenderState::AlphaBlendEnable) ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (changed({RenderState::SrcBlend, RenderState::DestBlend}))
        glBlendFunc(BlendGl(get(RenderState::SrcBlend)), BlendGl(get(RenderState::DestBlend)));
    if (changed({RenderState::CullMode})) {
        // The cull mode names the winding seen on the screen. Targets hold the picture upside down
        // for GL, which turns the winding round: the culled screen-CCW faces are GL's clockwise ones.
        auto cull = static_cast<Cull>(get(RenderState::CullMode));
        if (cull == Cull::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(cull == Cull::CCW ? GL_CCW : GL_CW);
        }
    }
    if (changed({RenderState::FillMode})) {
        auto fill = static_cast<Fill>(get(RenderState::FillMode));
        glPolygonMode(GL_FRONT_AND_BACK, fill == Fill::Point ? GL_POINT : fill == Fill::Wireframe ? GL_LINE : GL_FILL);
    }
    if (changed({RenderState::ColorWriteEnable})) {
        uint32_t m = get(RenderState::ColorWriteEnable);
        // Bit 1 is red, 2 green, 4 blue and 8 alpha, so a mask of 7 writes colour and leaves the
        // target's alpha alone.
        glColorMask(m & 1 ? GL_TRUE : GL_FALSE, m & 2 ? GL_TRUE : GL_FALSE, m & 4 ? GL_TRUE : GL_FALSE,
                    m & 8 ? GL_TRUE : GL_FALSE);
    }
    appliedRender_ = r;
    renderValid_ = true;
}

// Has to run before the program step of a draw, since both the fixed-function and the effect path
// upload the clipFix_ computed here.
void GlDevice::ApplyViewport() {
    const Viewport& vp = State().viewport;
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glDepthRange(vp.minZ, vp.maxZ);
    // Pixel centres on whole numbers and the picture's top row first (see README.md).
    float w = vp.width ? float(vp.width) : 1.0f, h = vp.height ? float(vp.height) : 1.0f;
    // Clip space is 2 units wide, so 1/w is half a pixel: 0.0015625 for a width of 640. An empty
    // viewport was counted as 1 above to avoid dividing by zero.
    clipFix_ = {1.0f / w, 1.0f / h, -1.0f, 0.0f};
}

// Describes the vertex layout to the bound vertex array, and skips the work if buffer, format,
// offset and stride are unchanged. A vertex buffer must be set, as it is used without a check.
void GlDevice::ApplyStream() {
    const DeviceState& s = State();
    if (!vaoValid_ || vaoStream_ != s.stream || vaoFormat_ != s.vertexFormat || vaoOffset_ != s.streamOffset ||
        vaoStride_ != s.streamStride) {
        // glVertexAttribPointer records the buffer bound at the moment it is called, so this bind
        // has to precede the pointers.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<const GlVertexBuffer*>(s.stream)->Name());
        uint32_t f = s.vertexFormat;
        GLsizei stride = GLsizei(s.streamStride);
        uintptr_t at = s.streamOffset;
        // Adds one attribute at the running offset and moves past it. The calls below must
        // therefore follow the order of the fields in memory, which is not the order of the
        // locations.
        auto pointer = [&](GLuint loc, GLint n, GLenum type, GLboolean norm, uint32_t bytes) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, type, norm, stride, reinterpret_cast<const void*>(at));
            at += bytes;
        };
        // Example: position, normal, diffuse and one texture coordinate lie at bytes 0, 12, 24 and
        // 28, so a tight stride is 36. A position with rhw takes 16 bytes and shifts whatever
        // follows by 4.
        if (f & kVertexPositionRhw) pointer(0, 4, GL_FLOAT, GL_FALSE, 16);
        else pointer(0, 3, GL_FLOAT, GL_FALSE, 12);
        if (f & kVertexNormal) pointer(1, 3, GL_FLOAT, GL_FALSE, 12);
        else glDisableVertexAttribArray(1);
        // GL_BGRA matches the byte order of a packed ARGB colour on a little-endian machine, and
        // GL accepts it only with normalized values.
        if (f & kVertexDiffuse) pointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        else glDisableVertexAttribArray(3);
        if (f & kVertexTex1) pointer(2, 2, GL_FLOAT, GL_FALSE, 8);
        else glDisableVertexAttribArray(2);
        vaoStream_ = s.stream;
        vaoFormat_ = s.vertexFormat;
        vaoOffset_ = s.streamOffset;
        vaoStride_ = s.streamStride;
    }
    // The index buffer binding is part of the vertex array, so it is tracked with it but compared
    // separately: changing indices leaves the attributes alone.
    if (!vaoValid_ || vaoIndices_ != s.indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices ? static_cast<const GlIndexBuffer*>(s.indices)->Name() : 0);
        vaoIndices_ = s.indices;
    }
    // Set only now because both tests above read it.
    vaoValid_ = true;
}

// Each stage has its own sampler object, rewritten when its states differ from the cached copy.
// The objects keep their names, so existing bindings stay right.
void GlDevice::ApplySamplers() {
    const DeviceState& s = State();
    for (uint32_t i = 0; i < kMaxStages; ++i) {
        if (samplerValid_ && s.samplers[i] == samplerCache_[i]) continue;
        const SamplerStates& v = s.samplers[i];
        auto get = [&](SamplerState st) { return v[uint32_t(st)]; };
        SetSampler(stageSamplers_[i], get(SamplerState::MinFilter), get(SamplerState::MagFilter),
                   get(SamplerState::MipFilter), get(SamplerState::AddressU), get(SamplerState::AddressV));
        samplerCache_[i] = v;
    }
    samplerValid_ = true;
}

// Brings the fixed-function program's uniforms up to date. GL keeps them while effects are in use,
// so each group is uploaded only if its flag or a comparison says it is out of date.
void GlDevice::ApplyFixedFunction(const DrawCall& call) {
    const DeviceState& s = State();
    const RenderStates& r = s.render;
    auto rs = [&](RenderState st) { return r[uint32_t(st)]; };
    auto rsf = [&](RenderState st) { return BitsFloat(r[uint32_t(st)]); };
    UseProgram(ff_.program);
    BindTexture(0, TextureName(s.textures[0]), stageSamplers_[0]);

    bool viewChanged = false;
    if (!transformValid_) {
        if (!viewValid_ || !(view_ == s.view)) view_ = s.view, viewValid_ = true, viewChanged = true;
        if (!projectionValid_ || !(projection_ == s.projection)) {
            projection_ = s.projection;
            projectionValid_ = true;
            glUniformMatrix4fv(ff_.projection, 1, GL_FALSE, projection_.Data());
        }
        // Vectors are rows here, so the world matrix stands on the left and is applied first.
        worldView_ = s.world * s.view;
        glUniformMatrix4fv(ff_.worldView, 1, GL_FALSE, worldView_.Data());
        // The normal matrix is left for the first lit draw with normals. The flag outlasts this
        // call, so a change made during an unlit draw is still picked up later.
        normalValid_ = false;
        transformValid_ = true;
    }

    uint32_t f = s.vertexFormat;
    bool rhw = f & kVertexPositionRhw;
    // Vertices with rhw are already transformed, so lighting is off for them whatever the render
    // state says.
    bool lighting = rs(RenderState::Lighting) && !rhw;
    int32_t flags = (rhw ? kFixedRhw : 0) | (f & kVertexNormal ? kFixedNormal : 0) |
                    (f & kVertexDiffuse ? kFixedColor : 0) | (lighting ? kFixedLighting : 0) |
                    (lighting && rs(RenderState::SpecularEnable) ? kFixedSpecular : 0) |
                    (rs(RenderState::ColorVertex) ? kFixedColorVertex : 0) |
                    (rs(RenderState::NormalizeNormals) ? kFixedNormalize : 0);
    // -1 in ffFlags_ stands for unknown and differs from any set of flags built above.
    if (flags != ffFlags_) glUniform1i(ff_.flags, flags), ffFlags_ = flags;

    if (lighting && (f & kVertexNormal) && !normalValid_) {
        std::array<float, 9> n = NormalMatrix(worldView_);
        glUniformMatrix3fv(ff_.normalMatrix, 1, GL_FALSE, n.data());
        normalValid_ = true;
    }
    if (lighting && (!lightsValid_ || viewChanged)) {
        float dir[kMaxLights * 3], diffuse[kMaxLights * 3], specular[kMaxLights * 3], ambient[kMaxLights * 3];
        GLint count = 0;
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            // Enabled lights are packed together: with lights 0 and 2 on, light 2 goes to slot 1
            // and its direction to dir[3] through dir[5]. The entries past count are never
            // uploaded.
            if (!s.lightEnabled[i]) continue;
            const Light& l = s.lights[i];
            math::Vec3 d = math::TransformNormal(l.direction, s.view);
            float len = math::Length(d);
            // Turned round to point towards the light and scaled to unit length: (0, -2, 0)
            // becomes (0, 1, 0). A zero direction stays zero instead of being divided by its
            // length.
            d = len > 0.0f ? d * (-1.0f / len) : math::Vec3{};
            float* out[4] = {dir + 3 * count, diffuse + 3 * count, specular + 3 * count, ambient + 3 * count};
            out[0][0] = d.x, out[0][1] = d.y, out[0][2] = d.z;
            const ColorValue* c[3] = {&l.diffuse, &l.specular, &l.ambient};
            for (int k = 0; k < 3; ++k) out[k + 1][0] = c[k]->r, out[k + 1][1] = c[k]->g, out[k + 1][2] = c[k]->b;
            ++count;
        }
        glUniform1i(ff_.lightCount, count);
        if (count) {
            glUniform3fv(ff_.lightDir, count, dir);
            glUniform3fv(ff_.lightDiffuse, count, diffuse);
            glUniform3fv(ff_.lightSpecular, count, specular);
            glUniform3fv(ff_.lightAmbient, count, ambient);
        }
        lightsValid_ = true;
    }
    if (lighting && !materialValid_) {
        const Material& m = s.material;
        // Passes the address of r as the start of four floats, so a colour has to keep its r, g, b
        // and a next to each other in that order.
        glUniform4fv(ff_.matDiffuse, 1, &m.diffuse.r);
        glUniform4fv(ff_.matAmbient, 1, &m.ambient.r);
        glUniform4fv(ff_.matSpecular, 1, &m.specular.r);
        glUniform4fv(ff_.matEmissive, 1, &m.emissive.r);
        glUniform1f(ff_.matPower, m.power);
        materialValid_ = true;
    }

    if (!ffViewportValid_) {
        const Viewport& vp = s.viewport;
        glUniform4f(ff_.viewport, float(vp.x), float(vp.y), float(vp.width), float(vp.height));
        glUniform4fv(ff_.clipFix, 1, clipFix_.data());
        ffViewportValid_ = true;
    }

    if (!ffStageValid_) {
        const StageStates& st = s.stages[0];
        auto ss = [&](TextureStageState t) { return GLint(st[uint32_t(t)]); };
        glUniform3i(ff_.colorStage, ss(TextureStageState::ColorOp), ss(TextureStageState::ColorArg1),
                    ss(TextureStageState::ColorArg2));
        glUniform3i(ff_.alphaStage, ss(TextureStageState::AlphaOp), ss(TextureStageState::AlphaArg1),
                    ss(TextureStageState::AlphaArg2));
        glUniform1i(ff_.hasTexture, s.textures[0] ? 1 : 0);
        ffStageValid_ = true;
    }

    if (!ffRenderValid_) {
        // Elements 0 to 3 go to uPoint and 4 to 6 to uPointScale; the last is padding. The largest
        // size is also held to what the device supports.
        std::array<float, 8> p = {rsf(RenderState::PointSize), rsf(RenderState::PointSizeMin),
                                  std::min(rsf(RenderState::PointSizeMax), Caps().maxPointSize),
                                  rs(RenderState::PointScaleEnable) ? 1.0f : 0.0f, rsf(RenderState::PointScaleA),
                                  rsf(RenderState::PointScaleB), rsf(RenderState::PointScaleC),
                                  0.0f};
        // Changing any render state clears ffRenderValid_, even one that has no part here, so the
        // values are compared before anything is uploaded.
        if (p != point_) {
            glUniform4fv(ff_.point, 1, p.data());
            glUniform3fv(ff_.pointScale, 1, p.data() + 4);
            point_ = p;
        }
        Color a = rs(RenderState::Ambient);
        // Ambient is split into bytes and its alpha dropped: 0x00FF8000 gives 255, 128 and 0. With
        // the alpha test off the function is sent as 0, and only the low byte of the reference
        // value counts.
        std::array<int32_t, 5> misc = {int32_t((a >> 16) & 0xFF), int32_t((a >> 8) & 0xFF), int32_t(a & 0xFF),
                                       rs(RenderState::AlphaTestEnable) ? int32_t(rs(RenderState::AlphaFunc)) : 0,
                                       int32_t(rs(RenderState::AlphaRef) & 0xFF)};
        if (misc != misc_) {
            glUniform3f(ff_.ambient, misc[0] / 255.0f, misc[1] / 255.0f, misc[2] / 255.0f);
            glUniform2i(ff_.alphaTest, misc[3], misc[4]);
            misc_ = misc;
        }
        ffRenderValid_ = true;
    }
    // Depends on the draw's primitive type as well as on the state, so it is checked for each draw
    // and not under ffRenderValid_.
    int32_t sprite = call.type == PrimitiveType::PointList && rs(RenderState::PointSpriteEnable) ? 1 : 0;
    if (sprite != pointSprite_) glUniform1i(ff_.pointSprite, sprite), pointSprite_ = sprite;
}

// Returns false if the effect has no active pass, and DoDraw then drops the draw.
bool GlDevice::ApplyEffect(GlEffect& effect) {
    GlEffect::Pass* pass = effect.ActiveProgram();
    if (!pass) return false;
    UseProgram(pass->program);
    const auto& params = effect.Desc().params;
    const auto& values = effect.Committed();
    // A program keeps its uniforms: only parameters whose value differs from what this program
    // was last given are uploaded.
    const bool committed = pass->uploaded != effect.CommitRevision();
    GLuint unit = 0;
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& loc = pass->locations[i];
        const float* f = values[i].f.data();
        const EffectParamType type = params[i].type;
        if (type == EffectParamType::Texture) {
            // Done for each draw, even without a new commit, because other programs share the
            // units and may have bound something else there.
            BindTexture(unit++, TextureName(values[i].texture), effect.Samplers()[i]);
            continue;
        }
        if (!committed) continue;
        // Counts the floats that matter for the type: a vector compares 16 bytes, a material 68,
        // made up of four colours and the power.
        const size_t bytes = (type == EffectParamType::Float    ? 1
                              : type == EffectParamType::Vector ? 4
                              : type == EffectParamType::Matrix ? 16
                                                                : 17) *
                             sizeof(float);
        // The comparison is bitwise, so -0 and 0 count as different and cause an upload, while an
        // unchanged NaN does not.
        if (pass->lastValid[i] && std::memcmp(pass->last[i].data(), f, bytes) == 0) continue;
        std::memcpy(pass->last[i].data(), f, bytes);
        pass->lastValid[i] = true;
        ++counters.uniformChanges;
        ++counters.uniformUploads;
        switch (type) {
            case EffectParamType::Float:
                glUniform1f(loc[0], f[0]);
                break;
            case EffectParamType::Vector:
                glUniform4fv(loc[0], 1, f);
                break;
            case EffectParamType::Matrix:
                glUniformMatrix4fv(loc[0], 1, GL_FALSE, f);
                break;
            case EffectParamType::Material:
                for (int k = 0; k < 4; ++k) glUniform4fv(loc[k], 1, f + 4 * k);
                glUniform1f(loc[4], f[16]);
                break;
            case EffectParamType::Texture:
                break;
        }
    }
    pass->uploaded = effect.CommitRevision();
    // clipFix_ changes with the viewport and not with a commit, so it is tracked separately for
    // each program.
    if (!pass->clipValid || pass->clip != clipFix_) {
        glUniform4fv(pass->clipFix, 1, clipFix_.data());
        pass->clip = clipFix_;
        pass->clipValid = true;
    }
    return true;
}

// The order matters: a framebuffer comes first because nothing else is worth doing without one,
// and the viewport precedes the programs that need clipFix_. When the target is unusable the
// remaining bits stay in pending_ for a later draw.
void GlDevice::DoDraw(const DrawCall& call) {
    CollectDirty();
    if ((pending_ & kDirtyTarget) || framebuffer_ == ~0u) ApplyTarget();
    if (!framebuffer_) return;
    if (pending_ & kDirtyViewport) ApplyViewport();
    if (pending_ & kDirtyRender) ApplyRenderStates();
    if (pending_ & kDirtySampler) ApplySamplers();
    if (!vaoValid_ || (pending_ & kDirtyStream)) ApplyStream();
    pending_ = 0;
    if (Effect* e = ActiveEffect()) {
        if (!ApplyEffect(static_cast<GlEffect&>(*e))) return;
    } else {
        ApplyFixedFunction(call);
    }

    GLenum mode = Primitive(call.type);
    GLsizei count = GLsizei(VertexCountOf(call.type, call.primitiveCount));
    // Indices are 32-bit, so startIndex 6 becomes byte offset 24. startVertex is added to each
    // index by GL.
    if (call.indexed)
        glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(uintptr_t(call.startIndex) * 4), GLint(call.startVertex));
    else
        glDrawArrays(mode, GLint(call.startVertex), count);
}

// ---------------------------------------------------------------- creation of resources

std::unique_ptr<Texture> GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                 Format format, Pool pool, std::string* error) {
    if (width == 0 || height == 0 || width > Caps().maxTextureWidth || height > Caps().maxTextureHeight)
        return Fail(error, "texture size out of range"), nullptr;
    // Render targets are limited to a single level, the default pool and formats other than
    // A4R4G4B4; a larger level count is reduced without an error.
    bool rt = usage & kUsageRenderTarget;
    TexFormat f{};
    if (!TextureFormat(format, f) || (rt && format == Format::A4R4G4B4))
        return Fail(error, "texture format not supported"), nullptr;
    if (rt && pool != Pool::Default) return Fail(error, "render targets live in the default pool"), nullptr;
    return std::make_unique<GlTexture>(*this, width, height, rt ? 1 : levels, usage, format, pool);
}

std::unique_ptr<Surface> GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                                            std::string* error) {
    if (width == 0 || height == 0 || width > Caps().maxTextureWidth || height > Caps().maxTextureHeight)
        return Fail(error, "surface size out of range"), nullptr;
    // Strict where MakeImplicitSurfaces substitutes a format: a caller who names an unsupported
    // one gets an error.
    if (!IsSupportedDepth(format)) return Fail(error, "depth format not supported"), nullptr;
    return std::make_unique<GlSurface>(*this, SurfaceDesc{format, kUsageDepthStencil, Pool::Default, width, height},
                                       true);
}

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool,
                                                           std::string* error) {
    // An empty buffer is refused as well as one above 268435456 bytes.
    if (bytes == 0 || bytes > kMaxBufferBytes) return Fail(error, "buffer size out of range"), nullptr;
    return std::make_unique<GlVertexBuffer>(*this, bytes, usage, pool);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(uint32_t count, uint32_t usage, Pool pool,
                                                         std::string* error) {
    // The limit is in indices of 4 bytes each, 67108864 of them. Dividing the limit avoids
    // multiplying count, which could overflow 32 bits.
    if (count == 0 || count > kMaxBufferBytes / 4) return Fail(error, "buffer size out of range"), nullptr;
    return std::make_unique<GlIndexBuffer>(*this, count, usage, pool);
}

std::unique_ptr<Effect> GlDevice::CreateEffect(const EffectDesc& desc, std::string* error) {
    auto effect = std::make_unique<GlEffect>(*this, desc);
    // The result is kept until the program cache is reset below, since a failed build may also
    // have left one of its programs current.
    bool ok = effect->Build(error);
    // Building binds programs; the next draw binds its own.
    UseProgram(0);
    if (!ok) return nullptr;
    return effect;
}

// Copies a render target of 4 bytes per pixel into out, tightly packed. Returns false for other
// surfaces, before out is touched.
bool GlDevice::ReadSurface(const Surface& surface, SurfaceData& out) {
    // Queued draws have to reach the surface before its pixels are read.
    FlushPending();
    const SurfaceDesc& d = surface.Desc();
    if (!(d.usage & kUsageRenderTarget) || BytesPerPixel(d.format) != 4) return false;
    GLuint fb = FramebufferFor(&surface, nullptr);
    if (!fb) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    out.width = d.width;
    out.height = d.height;
    out.pitch = d.width * 4;
    out.format = d.format;
    out.bytes.assign(size_t(out.pitch) * d.height, 0);
    // Rows come back in memory order, which is the picture's top row first.
    if (d.format == Format::R32F)
        glReadPixels(0, 0, GLsizei(d.width), GLsizei(d.height), GL_RED, GL_FLOAT, out.bytes.data());
    else
        glReadPixels(0, 0, GLsizei(d.width), GLsizei(d.height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.bytes.data());
    // A surface without alpha reads as opaque, whatever blending left in the unused byte.
    if (d.format == Format::X8R8G8B8)
        for (size_t i = 3; i < out.bytes.size(); i += 4) out.bytes[i] = 0xFF;
    // Reading changed the framebuffer binding, so the next draw or clear has to bind its target
    // again.
    framebuffer_ = ~0u;
    pending_ |= kDirtyTarget;
    return true;
}

}  // namespace gfx::gl
