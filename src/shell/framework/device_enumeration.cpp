/*
 * Asks the graphics driver what each adapter can do and builds a tree of adapters, devices and
 * combos to choose settings from. Enumerate collects display modes and passes the formats it found
 * to EnumerateDevices, which calls EnumerateCombos for each device type the driver reports. Each
 * combo is then filled by the Build functions, and a branch that ends up without usable entries is
 * dropped. The min, uses and requires members and the confirm callback steer the filtering, so
 * they must be set before Enumerate runs, as must driver.
 */
#include "shell/framework/device_enumeration.h"

#include <algorithm>

#include "shell/framework/app_codes.h"

using gfx::Format;

// Gives the width of the narrowest colour channel, so R5G6B5 counts as 5 and R3G3B2 as 2. Formats
// not listed give 0 and fail any positive minimum.
int ColorChannelBits(Format f) {
    switch (f) {
        case Format::R8G8B8:
        case Format::A8R8G8B8:
        case Format::X8R8G8B8: return 8;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5: return 5;
        case Format::A4R4G4B4:
        case Format::X4R4G4B4: return 4;
        case Format::R3G3B2:
        case Format::A8R3G3B2: return 2;
        case Format::A2B10G10R10:
        case Format::A2R10G10B10: return 10;
        default: return 0;
    }
}

// Padding is not alpha: X8R8G8B8 gives 0 where A8R8G8B8 gives 8, so a positive alpha minimum rules
// out the X formats.
int AlphaChannelBits(Format f) {
    switch (f) {
        case Format::A8R8G8B8:
        case Format::A8R3G3B2: return 8;
        case Format::A1R5G5B5: return 1;
        case Format::A4R4G4B4: return 4;
        case Format::A2B10G10R10:
        case Format::A2R10G10B10: return 2;
        default: return 0;
    }
}

// Counts depth bits alone, without stencil or padding, so the 32-bit D24S8 gives 24.
int DepthBits(Format f) {
    switch (f) {
        case Format::D32: return 32;
        case Format::D15S1: return 15;
        case Format::D24S8:
        case Format::D24X8:
        case Format::D24X4S4: return 24;
        case Format::D16: return 16;
        default: return 0;
    }
}

int StencilBits(Format f) {
    switch (f) {
        case Format::D15S1: return 1;
        case Format::D24S8: return 8;
        case Format::D24X4S4: return 4;
        default: return 0;
    }
}

// Orders by width, height, format value and refresh rate, each deciding only when those before it
// are equal: 800x600 comes before 1024x768 because 800 is less than 1024. Equal modes compare
// false both ways, which std::sort requires.
bool CompareDisplayModes(const gfx::DisplayMode& a, const gfx::DisplayMode& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    if (a.format != b.format) return int32_t(a.format) < int32_t(b.format);
    return a.refreshRate < b.refreshRate;
}

int32_t DeviceEnumeration::Enumerate() {
    // Destroys the records of an earlier run, so pointers to them, such as those in a
    // DeviceChoice, must not be used after a new call. It comes before the driver check, so a
    // failed call leaves an empty list.
    adapters.clear();
    allowedAdapterFormats = {Format::X8R8G8B8, Format::X1R5G5B5, Format::R5G6B5, Format::A2R10G10B10};
    if (!driver) return app::kFail;

    for (uint32_t ordinal = 0; ordinal < driver->AdapterCount(); ++ordinal) {
        // The record is held by pointer, so its address stays the same while the adapters vector
        // grows.
        auto adapter = std::make_unique<AdapterRecord>();
        adapter->ordinal = ordinal;
        driver->GetAdapter(ordinal, adapter->identifier);
        std::vector<gfx::DisplayMode> listed;
        for (Format format : allowedAdapterFormats)
            for (const gfx::DisplayMode& mode : driver->DisplayModes(ordinal, format)) listed.push_back(mode);
        // A display that lists no modes (SDL's offscreen driver) can still show its desktop mode.
        if (listed.empty() && std::find(allowedAdapterFormats.begin(), allowedAdapterFormats.end(),
                                        adapter->identifier.desktop.format) != allowedAdapterFormats.end())
            listed.push_back(adapter->identifier.desktop);
        // Formats are collected before the modes are sorted, so they keep the order of
        // allowedAdapterFormats, and the combos follow that order.
        std::vector<Format> adapterFormats;
        for (const gfx::DisplayMode& mode : listed) {
            // This limits windowed combos as well, because adapterFormats is filled only from
            // modes that pass. If every mode of a format is too small, that format gets no combos
            // at all.
            if (mode.width < minFullscreenWidth || mode.height < minFullscreenHeight ||
                ColorChannelBits(mode.format) < minColorChannelBits)
                continue;
            adapter->modes.push_back(mode);
            if (std::find(adapterFormats.begin(), adapterFormats.end(), mode.format) == adapterFormats.end())
                adapterFormats.push_back(mode.format);
        }
        std::sort(adapter->modes.begin(), adapter->modes.end(), CompareDisplayModes);
        EnumerateDevices(*adapter, adapterFormats);
        // An adapter without a usable device is left out, so a position in adapters can differ
        // from the driver's number; the record's ordinal holds the latter. An empty list still
        // returns kOk, and the caller has to deal with it.
        if (!adapter->devices.empty()) adapters.push_back(std::move(adapter));
    }
    return app::kOk;
}

void DeviceEnumeration::EnumerateDevices(AdapterRecord& adapter, const std::vector<Format>& adapterFormats) {
    // The order here is the order in the device list, with the hardware device first.
    for (gfx::DeviceType type : {gfx::DeviceType::Hal, gfx::DeviceType::Software, gfx::DeviceType::Reference}) {
        auto device = std::make_unique<DeviceRecord>();
        device->adapterOrdinal = adapter.ordinal;
        device->deviceType = type;
        // A type whose caps cannot be read is skipped, and its record is freed with the
        // unique_ptr.
        if (!driver->GetDeviceCaps(adapter.ordinal, type, device->caps)) continue;
        EnumerateCombos(*device, adapterFormats);
        if (!device->combos.empty()) adapter.devices.push_back(std::move(device));
    }
}

// Tries each adapter format with each back buffer format, fullscreen and windowed: with four
// adapter formats, up to 4 x 6 x 2 = 48 combos per device. A continue after the combo is made
// discards it, so only complete ones reach the list.
void DeviceEnumeration::EnumerateCombos(DeviceRecord& device, const std::vector<Format>& adapterFormats) {
    static constexpr Format kBackBufferFormats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::A2R10G10B10,
                                                    Format::R5G6B5,   Format::A1R5G5B5, Format::X1R5G5B5};
    for (Format adapterFormat : adapterFormats) {
        for (Format backBufferFormat : kBackBufferFormats) {
            if (AlphaChannelBits(backBufferFormat) < minAlphaChannelBits) continue;
            for (bool windowed : {false, true}) {
                if (windowed && requiresFullscreen) continue;
                if (!windowed && requiresWindowed) continue;
                if (!driver->CheckDeviceType(device.adapterOrdinal, device.deviceType, adapterFormat,
                                             backBufferFormat, windowed))
                    continue;
                auto combo = std::make_unique<DeviceComboRecord>();
                combo->adapterOrdinal = device.adapterOrdinal;
                combo->deviceType = device.deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = windowed;
                if (usesDepthBuffer) {
                    BuildDepthStencilFormats(*combo);
                    if (combo->depthStencilFormats.empty()) continue;
                }
                BuildMultiSampleTypes(*combo);
                if (combo->multiSampleTypes.empty()) continue;
                // Has to follow the depth and multisample steps, because it compares the two lists
                // they fill.
                BuildConflicts(*combo);
                BuildVertexProcessing(device, *combo);
                // Empty when the confirm callback refuses every mode the device offers.
                if (combo->vertexProcessing.empty()) continue;
                // Needs no check for an empty result, because the Default interval is added for
                // every combo.
                BuildPresentIntervals(device, *combo);
                device.combos.push_back(std::move(combo));
            }
        }
    }
}

void DeviceEnumeration::BuildDepthStencilFormats(DeviceComboRecord& combo) const {
    static constexpr Format kDepthFormats[] = {Format::D16,   Format::D15S1,   Format::D24X8,
                                               Format::D24S8, Format::D24X4S4, Format::D32};
    for (Format format : kDepthFormats) {
        // With minimums of 16 depth and 4 stencil bits, only D24S8 and D24X4S4 remain: D15S1 has
        // too little depth and the others have no stencil.
        if (DepthBits(format) < minDepthBits || StencilBits(format) < minStencilBits) continue;
        if (!driver->CheckDeviceFormat(combo.adapterOrdinal, combo.deviceType, combo.adapterFormat,
                                       gfx::kUsageDepthStencil, gfx::ResourceKind::Surface, format))
            continue;
        // The format can be usable on the adapter and still not work with this back buffer, so the
        // pair is tested separately.
        if (!driver->CheckDepthStencilMatch(combo.adapterOrdinal, combo.deviceType, combo.adapterFormat,
                                            combo.backBufferFormat, format))
            continue;
        combo.depthStencilFormats.push_back(format);
    }
}

void DeviceEnumeration::BuildMultiSampleTypes(DeviceComboRecord& combo) const {
    for (uint32_t type = 0; type <= 16; ++type) {
        uint32_t quality = 0;
        if (driver->CheckMultiSampleType(combo.adapterOrdinal, combo.deviceType, combo.backBufferFormat,
                                         combo.windowed, type, &quality)) {
            // The two lists grow together: the quality at an index belongs to the type at the same
            // index, so neither may be sorted or filtered alone.
            combo.multiSampleTypes.push_back(type);
            combo.multiSampleQualities.push_back(quality);
        }
    }
}

// The multisample types were tested against the back buffer format only. Pairs that fail for the
// depth format are recorded here and both entries stay listed, so a chooser must consult conflicts
// before combining them. Two depth formats and three types take six checks. Without a depth buffer
// there is nothing to compare.
void DeviceEnumeration::BuildConflicts(DeviceComboRecord& combo) const {
    for (Format depth : combo.depthStencilFormats)
        for (uint32_t type : combo.multiSampleTypes)
            if (!driver->CheckMultiSampleType(combo.adapterOrdinal, combo.deviceType, depth, combo.windowed, type,
                                              nullptr))
                combo.conflicts.push_back({depth, type});
}

void DeviceEnumeration::BuildVertexProcessing(const DeviceRecord& device, DeviceComboRecord& combo) const {
    // Without a callback every mode is accepted.
    auto accepts = [&](VertexProcessing vp) {
        return !confirm || confirm(device.caps, vp, combo.adapterFormat, combo.backBufferFormat);
    };
    const gfx::DeviceCaps& caps = device.caps;
    // The three modes below need hardware transform and lighting. Software processing is offered
    // on any device, subject only to the callback.
    if (caps.hardwareTransformAndLight) {
        if (caps.pureDevice && accepts(VertexProcessing::PureHardware))
            combo.vertexProcessing.push_back(VertexProcessing::PureHardware);
        if (accepts(VertexProcessing::Hardware)) combo.vertexProcessing.push_back(VertexProcessing::Hardware);
        if (usesMixedVertexProcessing && accepts(VertexProcessing::Mixed))
            combo.vertexProcessing.push_back(VertexProcessing::Mixed);
    }
    if (accepts(VertexProcessing::Software)) combo.vertexProcessing.push_back(VertexProcessing::Software);
}

void DeviceEnumeration::BuildPresentIntervals(const DeviceRecord& device, DeviceComboRecord& combo) {
    using gfx::PresentInterval;
    struct Candidate {
        PresentInterval interval;
        uint32_t bit;  // 0: always there
    };
    static constexpr Candidate kIntervals[] = {
        {PresentInterval::Immediate, gfx::kIntervalImmediate}, {PresentInterval::Default, 0},
        {PresentInterval::One, gfx::kIntervalOne},             {PresentInterval::Two, gfx::kIntervalTwo},
        {PresentInterval::Three, gfx::kIntervalThree},         {PresentInterval::Four, gfx::kIntervalFour},
    };
    for (const Candidate& c : kIntervals) {
        const bool multiFrame = c.interval == PresentInterval::Two || c.interval == PresentInterval::Three ||
                                c.interval == PresentInterval::Four;
        // Intervals of two or more frames are left out for windowed combos even if the caps report
        // them. A windowed combo on a device that reports only Immediate and Two gets Immediate
        // and Default.
        if (combo.windowed && multiFrame) continue;
        if (c.bit == 0 || (device.caps.presentIntervals & c.bit)) combo.presentIntervals.push_back(c.interval);
    }
}
