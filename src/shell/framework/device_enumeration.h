// Which adapters, display modes, device types and device combos (adapter format, back-buffer
// format, windowed or fullscreen) the application can use, with the depth/stencil formats,
// multisample types, vertex-processing kinds and present intervals of each combo, as the graphics
// layer reports them. Built once at start-up; the framework takes the first entry of each list,
// so the order in which they are filled matters.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/driver.h"
#include "platform/gfx/types.h"

enum class VertexProcessing : uint32_t { Software = 0, Mixed = 1, Hardware = 2, PureHardware = 3 };

struct DepthMultiSampleConflict {
    gfx::Format depthStencilFormat = gfx::Format::Unknown;
    uint32_t multiSampleType = 0;
    bool operator==(const DepthMultiSampleConflict&) const = default;
};

struct DeviceComboRecord {
    uint32_t adapterOrdinal = 0;
    gfx::DeviceType deviceType = gfx::DeviceType::Hal;
    gfx::Format adapterFormat = gfx::Format::Unknown;
    gfx::Format backBufferFormat = gfx::Format::Unknown;
    bool windowed = false;
    std::vector<gfx::Format> depthStencilFormats;
    std::vector<uint32_t> multiSampleTypes;
    std::vector<uint32_t> multiSampleQualities;  // one per type
    std::vector<DepthMultiSampleConflict> conflicts;
    std::vector<VertexProcessing> vertexProcessing;
    std::vector<gfx::PresentInterval> presentIntervals;
};

struct DeviceRecord {
    uint32_t adapterOrdinal = 0;
    gfx::DeviceType deviceType = gfx::DeviceType::Hal;
    gfx::DeviceCaps caps;
    std::vector<std::unique_ptr<DeviceComboRecord>> combos;
};

struct AdapterRecord {
    uint32_t ordinal = 0;
    gfx::AdapterInfo identifier;
    std::vector<gfx::DisplayMode> modes;  // sorted by CompareDisplayModes
    std::vector<std::unique_ptr<DeviceRecord>> devices;
};

// Bits of a format's colour channels, alpha, depth and stencil (0 for a format without them).
int ColorChannelBits(gfx::Format format);
int AlphaChannelBits(gfx::Format format);
int DepthBits(gfx::Format format);
int StencilBits(gfx::Format format);

// The order of display modes: by width, then height, then format, then refresh rate.
bool CompareDisplayModes(const gfx::DisplayMode& a, const gfx::DisplayMode& b);

class DeviceEnumeration {
public:
    // Whether the application accepts a device type with these capabilities, vertex processing
    // and formats.
    using ConfirmDevice = std::function<bool(const gfx::DeviceCaps& caps, VertexProcessing vertexProcessing,
                                             gfx::Format adapterFormat, gfx::Format backBufferFormat)>;

    // Fills the lists anew from the driver. app::kFail without a driver, else 0.
    int32_t Enumerate();

    const gfx::Driver* driver = nullptr;  // not owned
    std::vector<std::unique_ptr<AdapterRecord>> adapters;
    ConfirmDevice confirm;  // none: every candidate is accepted
    uint32_t minFullscreenWidth = 640;
    uint32_t minFullscreenHeight = 480;
    int minColorChannelBits = 5;
    int minAlphaChannelBits = 0;
    int minDepthBits = 15;
    int minStencilBits = 0;
    bool usesDepthBuffer = false;
    bool usesMixedVertexProcessing = false;
    bool requiresWindowed = false;
    bool requiresFullscreen = false;
    std::vector<gfx::Format> allowedAdapterFormats;

private:
    void EnumerateDevices(AdapterRecord& adapter, const std::vector<gfx::Format>& adapterFormats);
    void EnumerateCombos(DeviceRecord& device, const std::vector<gfx::Format>& adapterFormats);
    void BuildDepthStencilFormats(DeviceComboRecord& combo) const;
    void BuildMultiSampleTypes(DeviceComboRecord& combo) const;
    void BuildConflicts(DeviceComboRecord& combo) const;
    void BuildVertexProcessing(const DeviceRecord& device, DeviceComboRecord& combo) const;
    static void BuildPresentIntervals(const DeviceRecord& device, DeviceComboRecord& combo);
};
