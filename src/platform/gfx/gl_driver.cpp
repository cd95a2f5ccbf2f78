// The OpenGL driver: SDL's displays as adapters, SDL windows, and GlDevice on an OpenGL 3.3 core
// context.
#include <algorithm>

#include "platform/events/sdl_client_area.h"
#include "platform/gfx/gl_device.h"

namespace gfx::gl {

namespace {

// Stores the reason when the caller supplied a string and does nothing with it when `error` is
// null. It returns false, so pointer-returning functions discard that with the comma operator:
// `return Fail(error, why), nullptr`.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Holds SDL's video subsystem for as long as it lives.
class VideoRef {
public:
    // SDL counts the inits of a subsystem, so several holders can overlap and video shuts down
    // only when the last one quits.
    VideoRef() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoRef() {
        // A failed init added no reference, so quitting here without the check would take one away
        // from another holder.
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A copy would quit a second time for a single init. Deleting it also makes the classes that
    // hold a VideoRef non-copyable.
    VideoRef(const VideoRef&) = delete;
    VideoRef& operator=(const VideoRef&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// SDL keeps these attributes as global state and reads them when a window or context is created.
// They therefore have to be set before SDL_CreateWindow with the OpenGL flag and before the
// context is made; setting them later changes nothing that already exists.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws into framebuffer objects of its own; the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Owns the SDL window it is given. The client area is the SDL window less the menu bar strip, so
// heights are converted on every read and write while widths pass through unchanged.
class GlWindow : public Window {
public:
    GlWindow(SDL_Window* window, std::string title) : window_(window), title_(std::move(title)) {
        // Stores this object's address with the SDL window, so the object must stay where it is
        // for as long as the window exists.
        SDL_SetWindowData(window_, kWindowKey, this);
    }
    // The destructor body runs before the members are destroyed, so the window goes while `video_`
    // still holds the video subsystem.
    ~GlWindow() override { SDL_DestroyWindow(window_); }
    const std::string& Title() const override { return title_; }
    void SetTitle(const std::string& title) override {
        title_ = title;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    uint32_t ClientWidth() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return uint32_t(w);
    }
    uint32_t ClientHeight() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // A window shorter than its menu bar would give a negative height, which would wrap to a
        // huge unsigned number; it is reported as 0 instead.
        return uint32_t(std::max(h - sdl_client_area::MenuBarHeight(window_), 0));
    }
    void SetClientSize(uint32_t width, uint32_t height) override {
        // In fullscreen the request is dropped and not remembered for a later return to windowed
        // mode.
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowSize(window_, int(width), int(height) + sdl_client_area::MenuBarHeight(window_));
    }
    void SetMenuBarHeight(uint32_t pixels) override {
        // The client size has to be read before the bar changes, because ClientHeight subtracts
        // the current bar. With a 620 high window and a bar of 20 the client height is 600; after
        // a change to 30, SetClientSize makes the window 630 high and the client area stays 600.
        const uint32_t width = ClientWidth(), height = ClientHeight();
        menuBarHeight_ = pixels;
        sdl_client_area::SetMenuBarHeight(window_, int(pixels));
        SetClientSize(width, height);
    }
    void SetCursorClipped(bool clipped) override { SDL_SetWindowGrab(window_, clipped ? SDL_TRUE : SDL_FALSE); }
    void* NativeHandle() const override { return window_; }

private:
    // The window's own reference lets it outlive the driver that created it.
    VideoRef video_;
    SDL_Window* window_;
    std::string title_;
};

Format ModeFormat(uint32_t sdlFormat) {
    // Covers 24-bit and 32-bit modes alike, whatever their channel order or alpha.
    if (SDL_BITSPERPIXEL(sdlFormat) >= 24) return Format::X8R8G8B8;
    if (sdlFormat == SDL_PIXELFORMAT_RGB565) return Format::R5G6B5;
    if (sdlFormat == SDL_PIXELFORMAT_RGB555) return Format::X1R5G5B5;
    return Format::Unknown;
}

DisplayMode ToMode(const SDL_DisplayMode& m) {
    // SDL gives a refresh rate of 0 when it is unspecified, and that 0 is passed on.
    return {uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(m.refresh_rate, 0)), ModeFormat(m.format)};
}

class GlDriver : public Driver {
public:
    explicit GlDriver(const DeviceCaps& caps) : caps_(caps) {}
    Backend Kind() const override { return Backend::OpenGL; }
    // SDL returns a negative number on failure. Clamped to 0, it makes every `adapter >=
    // AdapterCount()` test reject the request. The count is asked afresh each time, so it follows
    // displays being added or removed.
    uint32_t AdapterCount() const override { return uint32_t(std::max(SDL_GetNumVideoDisplays(), 0)); }

    bool GetAdapter(uint32_t adapter, AdapterInfo& out) const override {
        SDL_DisplayMode m;
        if (adapter >= AdapterCount() || SDL_GetDesktopDisplayMode(int(adapter), &m) != 0) return false;
        const char* name = SDL_GetDisplayName(int(adapter));
        out.description = name ? name : "Display";
        out.desktop = ToMode(m);
        return true;
    }

    std::vector<DisplayMode> DisplayModes(uint32_t adapter, Format format) const override {
        std::vector<DisplayMode> modes;
        if (adapter >= AdapterCount()) return modes;
        int n = SDL_GetNumDisplayModes(int(adapter));
        // A failed count is negative, so the loop does not run and the list comes back empty.
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(int(adapter), i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
            DisplayMode mode = ToMode(m);
            // Modes are compared after conversion, so the 24-bit and 32-bit modes of a display
            // both answer to X8R8G8B8. Entries that become equal through this are not merged.
            if (mode.format == format) modes.push_back(mode);
        }
        return modes;
    }

    bool GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps& out) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) return false;
        out = caps_;
        return true;
    }

    bool CheckDeviceType(uint32_t adapter, DeviceType type, Format adapterFormat, Format backBufferFormat,
                         bool) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal || adapterFormat != Format::X8R8G8B8) return false;
        return backBufferFormat == Format::X8R8G8B8 || backBufferFormat == Format::A8R8G8B8;
    }

    bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format, uint32_t usage, ResourceKind kind,
                           Format format) const override {
        if (adapter >= AdapterCount() || type != DeviceType::Hal) return false;
        // A depth-stencil request is decided here alone: it must be for a surface, and the colour
        // formats below are not considered.
        if (usage & kUsageDepthStencil)
            return kind == ResourceKind::Surface &&
                   (format == Format::D24S8 || format == Format::D24X8 || format == Format::D16);
        if (format == Format::R32F) return kind == ResourceKind::Texture;
        // A4R4G4B4 can be sampled from but not rendered to. The two 8-bit formats are accepted
        // with or without render target usage.
        return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 ||
               (!(usage & kUsageRenderTarget) && format == Format::A4R4G4B4);
    }

    bool CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format, Format, Format depthFormat) const override {
        return CheckDeviceFormat(adapter, type, Format::X8R8G8B8, kUsageDepthStencil, ResourceKind::Surface,
                                 depthFormat);
    }

    bool CheckMultiSampleType(uint32_t adapter, DeviceType type, Format, bool, uint32_t multiSampleType,
                              uint32_t* qualityLevels) const override {
        // Only type 0, no multisampling, is offered, with a single quality level.
        if (adapter >= AdapterCount() || type != DeviceType::Hal || multiSampleType != 0) return false;
        if (qualityLevels) *qualityLevels = 1;
        return true;
    }

    std::unique_ptr<Window> CreateWindow(const WindowDesc& desc, std::string* error) override {
        SetContextAttributes();
        // An ordinary window: it can be dragged to another size, down to the smallest, and
        // maximized; the device follows its client area.
        SDL_Window* w = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         int(desc.clientWidth), int(desc.clientHeight),
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!w) return Fail(error, std::string("cannot open a window: ") + SDL_GetError()), nullptr;
        SDL_SetWindowMinimumSize(w, int(kMinimumWindowSize), int(kMinimumWindowSize));
        return std::make_unique<GlWindow>(w, desc.title);
    }

    std::unique_ptr<Device> CreateDevice(uint32_t adapter, DeviceType type, Window& window,
                                         const PresentParams& params, std::string* error) override {
        // The handle is taken to be an SDL_Window, so the window must come from this driver's
        // CreateWindow.
        auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
        if (!sdl || adapter >= AdapterCount() || type != DeviceType::Hal)
            return Fail(error, "no such adapter, device type or window"), nullptr;
        if (params.backBufferWidth == 0 || params.backBufferHeight == 0)
            return Fail(error, "the back buffer has no size"), nullptr;
        // The limits are those measured on the probe context when the driver was created.
        if (params.backBufferWidth > caps_.maxTextureWidth || params.backBufferHeight > caps_.maxTextureHeight)
            return Fail(error, "the back buffer is too large"), nullptr;
        SetContextAttributes();
        return GlDevice::Create(sdl, adapter, params, caps_, error);
    }

private:
    VideoRef video_;
    DeviceCaps caps_;
};

}  // namespace

std::unique_ptr<Driver> CreateOpenGlDriver(std::string* error) {
    // Keeps video running through the probe and until the GlDriver made at the end has taken a
    // reference of its own.
    VideoRef video;
    if (!video.Ok()) return Fail(error, std::string("no display: ") + SDL_GetError()), nullptr;
    // A context on a hidden window tells whether OpenGL 3.3 works here, and what it can do.
    SetContextAttributes();
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return Fail(error, std::string("no OpenGL window: ") + SDL_GetError()), nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    // epoxy reports the version as ten times the major plus the minor, so 3.3 is 33. It needs a
    // current context, which SDL_GL_CreateContext provides; a null context stops the test before
    // the call.
    bool ok = context && epoxy_gl_version() >= 33;
    DeviceCaps caps;
    if (ok) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        caps.maxTextureWidth = caps.maxTextureHeight = uint32_t(std::max(size, 1));
        GLfloat points[2] = {1, 1};
        glGetFloatv(GL_POINT_SIZE_RANGE, points);
        // The range is smallest then largest, so the second element is the limit. It stays 1 if
        // the query writes nothing.
        caps.maxPointSize = points[1];
    }
    // The message is built before the cleanup, since later SDL calls could replace the error text.
    std::string why = context ? "OpenGL 3.3 is not available" : std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(probe);
    if (!ok) return Fail(error, why), nullptr;
    return std::make_unique<GlDriver>(caps);
}

}  // namespace gfx::gl
