// gfx::Driver: the entry to the graphics layer, in the manner of the Direct3D 9 object. It lists
// adapters and display modes, answers what formats a device can use, and creates the window and
// the device. CreateDriver picks the back end.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx {

enum class Backend {
    Auto,      // OpenGL when a display can be opened, else headless
    OpenGL,    // SDL2 window with an OpenGL 3.3 core context; fails without a display
    Headless,  // no window and no pixels; records what is drawn
};

// The program's window. Its size is the client area in pixels; while windowed the user can
// resize and maximize it (down to kMinimumWindowSize). The device switches it to fullscreen and
// back (PresentParams::windowed).
class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual uint32_t ClientWidth() const = 0;
    virtual uint32_t ClientHeight() const = 0;
    // Resizes the client area of a windowed window.
    virtual void SetClientSize(uint32_t width, uint32_t height) = 0;
    // Keeps the mouse cursor inside the window while on.
    virtual void SetCursorClipped(bool clipped) = 0;
    // The back end's own window object (an SDL_Window* for OpenGL, null headless), for the
    // other platform services that attach to the same window.
    virtual void* NativeHandle() const = 0;

    // The menu bar: pixels along the top of the window outside the client area. Setting it keeps
    // the client area's size (the window grows or shrinks by the difference); pictures and client
    // coordinates begin below it.
    virtual void SetMenuBarHeight(uint32_t pixels) { menuBarHeight_ = pixels; }
    uint32_t MenuBarHeight() const { return menuBarHeight_; }
    // Drawn over the whole window after each presented picture and before it shows (the menu bar
    // and the dialogs over the picture); empty for none. Windows that show no pictures never call it.
    void SetPresentOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
    const std::function<void()>& PresentOverlay() const { return overlay_; }

protected:
    uint32_t menuBarHeight_ = 0;

private:
    std::function<void()> overlay_;
};

// The smallest width and height a windowed window can be dragged to, in pixels.
inline constexpr uint32_t kMinimumWindowSize = 100;

struct WindowDesc {
    std::string title;
    uint32_t clientWidth = 800, clientHeight = 600;
};

struct AdapterInfo {
    std::string description;  // the display's name
    DisplayMode desktop;      // the mode the desktop runs in
};

// Resource kinds for CheckDeviceFormat.
enum class ResourceKind { Surface, Texture };

class Driver {
public:
    virtual ~Driver() = default;
    virtual Backend Kind() const = 0;

    virtual uint32_t AdapterCount() const = 0;
    // False for an adapter out of range.
    virtual bool GetAdapter(uint32_t adapter, AdapterInfo& out) const = 0;
    // The modes of an adapter in one format, in the order the system lists them.
    virtual std::vector<DisplayMode> DisplayModes(uint32_t adapter, Format format) const = 0;
    // False when the device type does not exist on the adapter.
    virtual bool GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps& out) const = 0;
    // Whether a device can show `backBufferFormat` with the adapter in `adapterFormat`.
    virtual bool CheckDeviceType(uint32_t adapter, DeviceType type, Format adapterFormat, Format backBufferFormat,
                                 bool windowed) const = 0;
    // Whether a resource of `format` with `usage` (kUsageRenderTarget, kUsageDepthStencil) works.
    virtual bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                   ResourceKind kind, Format format) const = 0;
    virtual bool CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                        Format renderTargetFormat, Format depthFormat) const = 0;
    // Multisample type 0 is always there; `qualityLevels` receives the quality count.
    virtual bool CheckMultiSampleType(uint32_t adapter, DeviceType type, Format format, bool windowed,
                                      uint32_t multiSampleType, uint32_t* qualityLevels) const = 0;

    // Null with a reason on failure.
    virtual std::unique_ptr<Window> CreateWindow(const WindowDesc& desc, std::string* error = nullptr) = 0;
    // A device drawing into `window` (which must outlive it), sized and shown by `params`.
    virtual std::unique_ptr<Device> CreateDevice(uint32_t adapter, DeviceType type, Window& window,
                                                 const PresentParams& params, std::string* error = nullptr) = 0;
};

// The driver of the back end asked for. Backend::Auto falls back to headless when OpenGL cannot
// start (no display); Backend::OpenGL gives null with the reason instead.
std::unique_ptr<Driver> CreateDriver(Backend backend, std::string* error = nullptr);

}  // namespace gfx
