/*
 * Runs the device enumeration against a headless driver whose display modes and capabilities the
 * tests set, so results don't depend on the machine's graphics card. OneAdapter turns a mode list
 * into a driver configuration; Enumerate builds the driver, points the enumeration at it and runs
 * it. The tests then read the resulting tree of adapters, devices and combos. An optional confirm
 * callback can turn down kinds of vertex processing, and an adapter left with nothing usable
 * disappears from the tree.
 */
#include <gtest/gtest.h>

#include "platform/gfx/headless.h"
#include "shell/framework/device_enumeration.h"

namespace {

using gfx::DisplayMode;
using gfx::Format;

// The enumeration holds a raw pointer to the driver, so the driver is declared first: members are
// destroyed in reverse order and it outlives its user.
struct Enumerated {
    std::unique_ptr<gfx::Driver> driver;
    DeviceEnumeration e;
};

// The driver, the depth buffer flag and the callback are set before the run. A return of 0 is
// expected even when no adapter survives. The check is an EXPECT because ASSERT can't be used in a
// function that returns a value.
std::unique_ptr<Enumerated> Enumerate(const gfx::HeadlessConfig& config, DeviceEnumeration::ConfirmDevice confirm = {}) {
    auto r = std::make_unique<Enumerated>();
    r->driver = gfx::CreateHeadlessDriver(config);
    r->e.driver = r->driver.get();
    r->e.usesDepthBuffer = true;
    r->e.confirm = std::move(confirm);
    EXPECT_EQ(r->e.Enumerate(), 0);
    return r;
}

gfx::HeadlessConfig OneAdapter(std::vector<DisplayMode> modes) {
    gfx::HeadlessConfig c;
    gfx::HeadlessAdapter a;
    a.modes = std::move(modes);
    c.adapters.push_back(a);
    return c;
}

// Rate only decides between modes of equal size and format: 800 x 600 at 75 Hz in X8R8G8B8 still
// comes before 800 x 600 at 60 Hz in R5G6B5.
TEST(DeviceEnumeration, ListsUsableModesSortedBySizeThenFormatThenRate) {
    auto r = Enumerate(OneAdapter({{800, 600, 75, Format::X8R8G8B8},
                                   {800, 600, 60, Format::R5G6B5},
                                   {800, 600, 60, Format::X8R8G8B8},
                                   {640, 480, 60, Format::X8R8G8B8},
                                   {320, 240, 60, Format::X8R8G8B8},   // below 640 x 480
                                   {1024, 768, 60, Format::R3G3B2}}));  // too few colour bits
    ASSERT_EQ(r->e.adapters.size(), 1u);
    const std::vector<DisplayMode> expected{{640, 480, 60, Format::X8R8G8B8},
                                            {800, 600, 60, Format::X8R8G8B8},
                                            {800, 600, 75, Format::X8R8G8B8},
                                            {800, 600, 60, Format::R5G6B5}};
    EXPECT_EQ(r->e.adapters[0]->modes, expected);
}

TEST(DeviceEnumeration, AnAdapterWithoutUsableModesIsDropped) {
    // Each mode fails on one count only: the first on size, the second on colour bits.
    auto r = Enumerate(OneAdapter({{320, 240, 60, Format::X8R8G8B8}, {640, 480, 60, Format::R3G3B2}}));
    EXPECT_TRUE(r->e.adapters.empty());
}

TEST(DeviceEnumeration, ADisplayThatListsNoModesOffersItsDesktopMode) {
    auto r = Enumerate(OneAdapter({}));  // the standard desktop: 1024 x 768 at 60 Hz
    ASSERT_EQ(r->e.adapters.size(), 1u);
    EXPECT_EQ(r->e.adapters[0]->modes, (std::vector<DisplayMode>{{1024, 768, 60, Format::X8R8G8B8}}));
    EXPECT_FALSE(r->e.adapters[0]->devices.empty());
}

TEST(DeviceEnumeration, CombosListFullscreenFirstWithTheirFormatsIntervalsAndVertexProcessing) {
    gfx::HeadlessConfig config = OneAdapter({{640, 480, 60, Format::X8R8G8B8}});
    config.caps.presentIntervals = gfx::kIntervalImmediate | gfx::kIntervalOne | gfx::kIntervalTwo;
    config.caps.pureDevice = true;
    auto r = Enumerate(config);
    ASSERT_EQ(r->e.adapters.size(), 1u);
    const auto& devices = r->e.adapters[0]->devices;
    ASSERT_EQ(devices.size(), 1u);  // the headless driver has no software or reference device
    EXPECT_EQ(devices[0]->deviceType, gfx::DeviceType::Hal);
    const auto& combos = devices[0]->combos;
    // Back buffers A8R8G8B8 then X8R8G8B8, each fullscreen and then windowed.
    ASSERT_EQ(combos.size(), 4u);
    EXPECT_EQ(combos[0]->backBufferFormat, Format::A8R8G8B8);
    EXPECT_FALSE(combos[0]->windowed);
    EXPECT_TRUE(combos[1]->windowed);
    EXPECT_EQ(combos[2]->backBufferFormat, Format::X8R8G8B8);

    using gfx::PresentInterval;
    EXPECT_EQ(combos[0]->presentIntervals,
              (std::vector<PresentInterval>{PresentInterval::Immediate, PresentInterval::Default, PresentInterval::One,
                                            PresentInterval::Two}));
    // The driver offers the Two interval, but a windowed combo leaves it out.
    EXPECT_EQ(combos[1]->presentIntervals,
              (std::vector<PresentInterval>{PresentInterval::Immediate, PresentInterval::Default, PresentInterval::One}));
    EXPECT_EQ(combos[0]->depthStencilFormats, (std::vector<Format>{Format::D16, Format::D24X8, Format::D24S8}));
    EXPECT_EQ(combos[0]->multiSampleTypes, std::vector<uint32_t>{0});
    EXPECT_EQ(combos[0]->vertexProcessing,
              (std::vector<VertexProcessing>{VertexProcessing::PureHardware, VertexProcessing::Hardware,
                                             VertexProcessing::Software}));
}

TEST(DeviceEnumeration, TheConfirmCallbackChoosesTheVertexProcessing) {
    const gfx::HeadlessConfig config = OneAdapter({{640, 480, 60, Format::X8R8G8B8}});
    auto hardwareOnly = Enumerate(config, [](const gfx::DeviceCaps&, VertexProcessing vp, Format, Format) {
        return vp == VertexProcessing::Hardware;
    });
    EXPECT_EQ(hardwareOnly->e.adapters[0]->devices[0]->combos[0]->vertexProcessing,
              std::vector<VertexProcessing>{VertexProcessing::Hardware});
    // Refusing every kind leaves the combos no vertex processing, and then the whole adapter goes,
    // not just its combos.
    auto none = Enumerate(config, [](const gfx::DeviceCaps&, VertexProcessing, Format, Format) { return false; });
    EXPECT_TRUE(none->e.adapters.empty());
}

}  // namespace
