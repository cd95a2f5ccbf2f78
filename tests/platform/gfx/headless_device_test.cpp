/*
 * Exercises the headless graphics device and its driver through the public interface, using a
 * small hand-made triangle as the scene. Most tests follow one path: create a device, set state,
 * draw or clear, then compare getters, draw records or surface contents with exact expected
 * values. Nothing is shared between tests, since each creates its own device or driver. Locals are
 * declared device first, so buffers, textures and effects are destroyed before the device that may
 * still have them bound. Several checks depend on call order, above all the lost-device cycle and
 * the begin, commit and end steps of an effect pass.
 */
#include <gtest/gtest.h>

#include "platform/gfx/driver.h"
#include "platform/gfx/headless.h"

namespace {

using namespace gfx;

// Builds a buffer of exactly three vertices, which is what the range checks in
// RefusesDrawsItCannotMake count on. Colours are packed as 0xAARRGGBB, so the vertices are blue,
// green and red in that order; RecordsEachDrawWithItsState looks for the y of the second and the
// red of the third. The caller owns the result. Pass Pool::Default to get a buffer that stands in
// the way of a device reset.
std::unique_ptr<VertexBuffer> Triangle(Device& d, Pool pool = Pool::Managed) {
    auto vb = d.CreateVertexBuffer(3 * sizeof(VertexPosColor), kUsageWriteOnly, pool);
    auto* v = static_cast<VertexPosColor*>(vb->Lock(0, 0));
    v[0] = {0, 0, 0, 0xFF0000FF};
    v[1] = {0, 1, 0, 0xFF00FF00};
    v[2] = {1, 0, 0, 0xFFFF0000};
    vb->Unlock();
    return vb;
}

// Binds the stream and vertex format again on every call, so it also works after a reset or in a
// test that has bound nothing yet. The result is the device's own answer, and true does not prove
// that a draw was recorded: a lost device returns true as well.
bool DrawTriangle(Device& d, const VertexBuffer& vb) {
    d.SetStreamSource(&vb, 0, sizeof(VertexPosColor));
    d.SetVertexFormat(kFormatPosColor);
    return d.DrawPrimitive(PrimitiveType::TriangleList, 0, 1);
}

TEST(HeadlessDevice, StartsWithDirect3DDefaults) {
    auto d = CreateHeadlessDevice();
    struct Case {
        RenderState state;
        uint32_t value;
    };
    // Render states are plain 32-bit values, so float states are compared by their bit pattern:
    // FloatBits(1.0f) is 0x3F800000, not 1. ZEnable is 1 here because the default parameters bring
    // a depth surface with them; the second device below covers the other case. 0xF enables writes
    // to all four colour channels.
    const Case cases[] = {
        {RenderState::ZEnable, 1},
        {RenderState::ZWriteEnable, 1},
        {RenderState::ZFunc, uint32_t(CompareFunc::LessEqual)},
        {RenderState::CullMode, uint32_t(Cull::CCW)},
        {RenderState::Lighting, 1},
        {RenderState::SpecularEnable, 0},
        {RenderState::Ambient, 0},
        {RenderState::AlphaBlendEnable, 0},
        {RenderState::SrcBlend, uint32_t(Blend::One)},
        {RenderState::DestBlend, uint32_t(Blend::Zero)},
        {RenderState::AlphaTestEnable, 0},
        {RenderState::AlphaFunc, uint32_t(CompareFunc::Always)},
        {RenderState::ColorWriteEnable, 0xF},
        {RenderState::PointSize, FloatBits(1.0f)},
        {RenderState::PointSizeMin, FloatBits(1.0f)},
        {RenderState::PointScaleA, FloatBits(1.0f)},
        {RenderState::PointScaleB, FloatBits(0.0f)},
        {RenderState::PointSpriteEnable, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d->GetRenderState(c.state), c.value) << "render state " << uint32_t(c.state);

    EXPECT_EQ(d->GetSamplerState(0, SamplerState::MinFilter), uint32_t(Filter::Point));
    EXPECT_EQ(d->GetSamplerState(0, SamplerState::MagFilter), uint32_t(Filter::Point));
    EXPECT_EQ(d->GetSamplerState(0, SamplerState::MipFilter), uint32_t(Filter::None));
    EXPECT_EQ(d->GetSamplerState(1, SamplerState::AddressV), uint32_t(Address::Wrap));
    // Stage 0 modulates while stage 1 is disabled, which ends the texture cascade after the first
    // stage. The coordinate index defaults to the stage's own number, hence 1 for stage 1.
    EXPECT_EQ(d->GetTextureStageState(0, TextureStageState::ColorOp), uint32_t(TextureOp::Modulate));
    EXPECT_EQ(d->GetTextureStageState(0, TextureStageState::AlphaOp), uint32_t(TextureOp::SelectArg1));
    EXPECT_EQ(d->GetTextureStageState(1, TextureStageState::ColorOp), uint32_t(TextureOp::Disable));
    EXPECT_EQ(d->GetTextureStageState(1, TextureStageState::TexCoordIndex), 1u);
    EXPECT_EQ(d->GetTransform(TransformType::World), math::Mat4::Identity());
    EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 800, 600, 0, 1}));
    EXPECT_EQ(d->GetRenderTarget(), d->GetBackBuffer());
    EXPECT_NE(d->GetDepthStencilSurface(), nullptr);

    // Without an automatic depth surface the depth test must start switched off, so the ZEnable
    // default depends on the creation parameters and cannot be a fixed table entry.
    PresentParams noDepth;
    noDepth.autoDepthStencil = false;
    auto d2 = CreateHeadlessDevice(noDepth);
    EXPECT_EQ(d2->GetRenderState(RenderState::ZEnable), 0u);
    EXPECT_EQ(d2->GetDepthStencilSurface(), nullptr);
}

// Checks that a draw record is a snapshot rather than a view of the live device. Two draws are
// made with different state, and only afterwards are both records examined, so a record that
// followed the device would show the second draw's values in the first.
TEST(HeadlessDevice, RecordsEachDrawWithItsState) {
    auto d = CreateHeadlessDevice();
    auto vb = Triangle(*d);
    auto tex = d->CreateTexture(4, 4, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    Material m;
    m.diffuse = {1, 0.5f, 0.25f, 1};
    Light l;
    l.direction = {0, -1, 0};
    l.diffuse = {1, 1, 1, 0};

    // The values set here differ from the device defaults, so a record filled with defaults would
    // fail the comparisons below. Lighting is left alone on purpose of the later check: the first
    // record must hold its default of 1 although the device has it at 0 by then.
    d->SetTransform(TransformType::World, math::Translation(1, 2, 3));
    d->SetTransform(TransformType::View, math::LookAtLH({0, 10, 0}, {0, 0, 1}, {0, 1, 0}));
    d->SetRenderState(RenderState::Ambient, 0x00202020u);
    d->SetRenderState(RenderState::CullMode, Cull::None);
    d->SetTexture(0, tex.get());
    d->SetMaterial(m);
    d->SetLight(0, l);
    d->LightEnable(0, true);
    ASSERT_TRUE(DrawTriangle(*d, *vb));
    // Changes after the draw leave its record alone.
    d->SetTransform(TransformType::World, math::Mat4::Identity());
    d->SetTexture(0, nullptr);
    d->SetRenderState(RenderState::Lighting, false);
    ASSERT_TRUE(DrawTriangle(*d, *vb));

    auto* h = static_cast<HeadlessDevice*>(d.get());
    // Stops the test here when a draw is missing, because the references taken below would
    // otherwise index past the end of the list.
    ASSERT_EQ(h->Draws().size(), 2u);
    const DrawRecord& r = h->Draws()[0];
    EXPECT_EQ(r.call.type, PrimitiveType::TriangleList);
    EXPECT_EQ(r.call.primitiveCount, 1u);
    EXPECT_EQ(r.state.world, math::Translation(1, 2, 3));
    EXPECT_EQ(r.state.view, math::LookAtLH({0, 10, 0}, {0, 0, 1}, {0, 1, 0}));
    EXPECT_EQ(r.state.render[uint32_t(RenderState::Ambient)], 0x00202020u);
    EXPECT_EQ(r.state.render[uint32_t(RenderState::Lighting)], 1u);
    EXPECT_EQ(r.state.textures[0], tex.get());
    EXPECT_EQ(r.state.material, m);
    EXPECT_EQ(r.state.lights[0], l);
    EXPECT_TRUE(r.state.lightEnabled[0]);
    // A pass of -1 marks a draw made outside any effect pass.
    EXPECT_EQ(r.pass, -1);
    auto verts = r.VerticesAs<VertexPosColor>();
    // One triangle of a list covers three vertices, so the record hands back three.
    ASSERT_EQ(verts.size(), 3u);
    EXPECT_EQ(verts[1].y, 1.0f);
    EXPECT_EQ(verts[2].color, 0xFFFF0000u);
    const DrawRecord& r2 = h->Draws()[1];
    EXPECT_EQ(r2.state.world, math::Mat4::Identity());
    EXPECT_EQ(r2.state.textures[0], nullptr);
    EXPECT_EQ(r2.state.render[uint32_t(RenderState::Lighting)], 0u);

    // A frame's draws move to the last frame at Present.
    EXPECT_EQ(d->Present(), Result::Ok);
    EXPECT_TRUE(h->Draws().empty());
    EXPECT_EQ(h->LastFrameDraws().size(), 2u);
}

// Each refusal has one cause, with the rest of the call valid as far as the setup allows. Stream
// and format are bound after the first check because that one needs a device with nothing bound.
TEST(HeadlessDevice, RefusesDrawsItCannotMake) {
    auto d = CreateHeadlessDevice();
    auto vb = Triangle(*d);
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleList, 0, 1)) << "no stream";
    d->SetStreamSource(vb.get(), 0, sizeof(VertexPosColor));
    d->SetVertexFormat(kFormatPosColor);
    // The buffer holds 3 vertices. Two triangles need 6, and one triangle starting at vertex 1
    // needs vertices 1 to 3, one more than there are.
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleList, 0, 2)) << "past the buffer";
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::TriangleList, 1, 1)) << "past the buffer";
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::PointList, 0, 0)) << "nothing";
    // The accepted edge of the same range check: one point starting at vertex 2 uses just the last
    // vertex.
    EXPECT_TRUE(d->DrawPrimitive(PrimitiveType::PointList, 2, 1));
    EXPECT_FALSE(d->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 1)) << "no indices";
    // The stream keeps its 16-byte stride while the format now describes a larger vertex. One
    // point at vertex 0 would otherwise be in range, so the stride alone causes the refusal.
    d->SetVertexFormat(kFormatPosNormalTex);
    EXPECT_FALSE(d->DrawPrimitive(PrimitiveType::PointList, 0, 1)) << "stride smaller than the vertex";
}

// Walks the device through its states in order: Ok, DeviceLost after LoseDevice, DeviceNotReset
// after AllowReset, and Ok again once Reset succeeds. The steps build on each other and cannot be
// reordered. h gives access to the loss controls and draw records, while d goes through the
// general interface as a game would.
TEST(HeadlessDevice, LossAndResetCycle) {
    auto h = CreateHeadlessDevice();
    Device& d = *h;
    // Zero levels asks for the full mip chain: 8, 4, 2 and 1 texels make the 4 levels that are
    // counted after the reset.
    auto managed = d.CreateTexture(8, 8, 0, kUsageNone, Format::X8R8G8B8, Pool::Managed);
    auto vb = Triangle(d, Pool::Default);
    d.SetRenderState(RenderState::Ambient, 0x00202020u);
    EXPECT_EQ(d.TestCooperativeLevel(), Result::Ok);

    h->LoseDevice();
    EXPECT_EQ(d.TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(d.Present(), Result::DeviceLost);
    // Callers need no special path for a lost device in their drawing code: the draw reports
    // success and leaves no record. The loss shows up in Present and TestCooperativeLevel instead.
    EXPECT_TRUE(DrawTriangle(d, *vb)) << "draws quietly do nothing while lost";
    EXPECT_TRUE(h->Draws().empty());
    EXPECT_EQ(d.Reset(d.Params()), Result::DeviceLost) << "not resettable yet";

    h->AllowReset();
    EXPECT_EQ(d.TestCooperativeLevel(), Result::DeviceNotReset);
    // A refused reset changes nothing, so the device stays in DeviceNotReset and the caller can
    // release what blocks it and try again. The managed texture is alive too and does not block.
    EXPECT_EQ(d.Reset(d.Params()), Result::InvalidCall) << "a default-pool buffer still exists";
    EXPECT_EQ(d.TestCooperativeLevel(), Result::DeviceNotReset);

    // Default-pool resources must be gone before Reset is called; the buffer is created afresh
    // afterwards.
    vb.reset();
    PresentParams bigger = d.Params();
    bigger.backBufferWidth = 1024;
    bigger.backBufferHeight = 768;
    ASSERT_EQ(d.Reset(bigger), Result::Ok);
    EXPECT_EQ(d.TestCooperativeLevel(), Result::Ok);
    // Only the successful reset counts; the two refused attempts above do not.
    EXPECT_EQ(h->ResetCount(), 1u);
    EXPECT_EQ(d.GetBackBuffer()->Desc().width, 1024u);
    // Viewport and render target are rebuilt from the new back buffer size, not carried over from
    // the old one.
    EXPECT_EQ(d.GetViewport(), (Viewport{0, 0, 1024, 768, 0, 1}));
    EXPECT_EQ(d.GetRenderTarget(), d.GetBackBuffer());
    EXPECT_EQ(d.GetRenderState(RenderState::Ambient), 0u) << "a reset puts every state back to its default";
    EXPECT_EQ(managed->LevelCount(), 4u) << "managed resources survive";
    vb = Triangle(d, Pool::Default);
    EXPECT_TRUE(DrawTriangle(d, *vb));
    EXPECT_EQ(h->Draws().size(), 1u);
    EXPECT_EQ(d.Present(), Result::Ok);
}

// Destroying a bound resource must clear the device's pointer to it, otherwise the next draw or
// getter would use freed memory. Everything is bound first and then destroyed, with the device
// outliving all of it.
TEST(HeadlessDevice, DestroyedResourcesAreUnbound) {
    auto d = CreateHeadlessDevice();
    auto tex = d->CreateTexture(4, 4, 1, kUsageNone, Format::A8R8G8B8, Pool::Managed);
    auto rt = d->CreateTexture(64, 64, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default);
    auto depth = d->CreateDepthStencilSurface(64, 64, Format::D24S8);
    auto vb = Triangle(*d);
    d->SetTexture(0, tex.get());
    // The target is a surface belonging to the texture, so destroying the texture has to release
    // the binding of its surface too.
    ASSERT_TRUE(d->SetRenderTarget(rt->SurfaceLevel(0)));
    ASSERT_TRUE(d->SetDepthStencilSurface(depth.get()));
    d->SetStreamSource(vb.get(), 0, 16);
    tex.reset();
    rt.reset();
    depth.reset();
    vb.reset();
    EXPECT_EQ(d->GetTexture(0), nullptr);
    // The fallbacks differ: a lost render target is replaced by the back buffer, whereas depth
    // becomes null and does not return to the surface the device started with.
    EXPECT_EQ(d->GetRenderTarget(), d->GetBackBuffer());
    EXPECT_EQ(d->GetDepthStencilSurface(), nullptr);
    EXPECT_EQ(d->State().stream, nullptr);
    // The device's own back buffer still exists at this point, so the count covers resources made
    // by callers only.
    EXPECT_EQ(d->LiveDefaultPoolResources(), 0u);
}

TEST(HeadlessDevice, RenderTargetsClearAndReadBack) {
    auto d = CreateHeadlessDevice();
    auto shadow = d->CreateTexture(256, 256, 1, kUsageRenderTarget, Format::R32F, Pool::Default);
    ASSERT_NE(shadow, nullptr);
    LockedRect r;
    EXPECT_FALSE(shadow->LockRect(0, r)) << "render targets cannot be locked";
    // Both surfaces are saved before the target changes, since they are needed to restore the
    // device after the shadow pass.
    Surface* back = d->GetRenderTarget();
    Surface* backDepth = d->GetDepthStencilSurface();

    d->Clear(kClearTarget | kClearZBuffer, 0xFF336699, 1.0f, 0);
    ASSERT_TRUE(d->SetRenderTarget(shadow->SurfaceLevel(0)));
    EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 256, 256, 0, 1})) << "the viewport follows the target";
    // A clear colour is converted to the target's format. The red byte 0xFF becomes 255 / 255 =
    // 1.0 in the single float channel, which the read-back below expects.
    d->Clear(kClearTarget, 0x00FF0000, 1.0f, 0);
    ASSERT_TRUE(d->SetRenderTarget(back));
    ASSERT_TRUE(d->SetDepthStencilSurface(backDepth));
    EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 800, 600, 0, 1}));

    SurfaceData s;
    ASSERT_TRUE(d->ReadSurface(*shadow->SurfaceLevel(0), s));
    EXPECT_EQ(s.format, Format::R32F);
    EXPECT_EQ(s.PixelFloat(17, 200), 1.0f);
    ASSERT_TRUE(d->ReadSurface(*back, s));
    EXPECT_EQ(s.width, 800u);
    EXPECT_EQ(s.Pixel(799, 599), 0xFF336699u);
    // A clear covers the viewport only.
    d->SetViewport({10, 20, 5, 5, 0, 1});
    d->Clear(kClearTarget, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(d->ReadSurface(*back, s));
    // The viewport starts at (10, 20) and is 5 by 5, so it covers x 10 to 14 and y 20 to 24. The
    // first two pixels are its opposite corners; the next two lie one step outside to the right
    // and below, and keep the earlier clear colour.
    EXPECT_EQ(s.Pixel(10, 20), 0xFF000000u);
    EXPECT_EQ(s.Pixel(14, 24), 0xFF000000u);
    EXPECT_EQ(s.Pixel(15, 24), 0xFF336699u);
    EXPECT_EQ(s.Pixel(14, 25), 0xFF336699u);
    EXPECT_FALSE(d->SetRenderTarget(nullptr));
    EXPECT_FALSE(d->SetRenderTarget(backDepth)) << "a depth surface is no render target";
}

// A block remembers which states were set while recording and their values. Apply writes those
// values to the device, and Capture refreshes them from the device without changing which states
// belong to the block.
TEST(HeadlessDevice, StateBlocksRecordCaptureAndApply) {
    auto d = CreateHeadlessDevice();
    d->BeginStateBlock();
    d->SetRenderState(RenderState::AlphaBlendEnable, true);
    d->SetRenderState(RenderState::CullMode, Cull::None);
    d->SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    auto block = d->EndStateBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(d->GetRenderState(RenderState::AlphaBlendEnable), 0u) << "recording applies nothing";

    block->Apply();
    EXPECT_EQ(d->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(d->GetRenderState(RenderState::CullMode), uint32_t(Cull::None));
    EXPECT_EQ(d->GetSamplerState(0, SamplerState::MinFilter), uint32_t(Filter::Linear));

    d->SetRenderState(RenderState::CullMode, Cull::CW);
    d->SetRenderState(RenderState::Lighting, false);
    // The block now holds CW in place of the recorded None. CullMode is then set to CCW, so that
    // only an Apply using the captured value can give CW.
    block->Capture();
    d->SetRenderState(RenderState::CullMode, Cull::CCW);
    block->Apply();
    EXPECT_EQ(d->GetRenderState(RenderState::CullMode), uint32_t(Cull::CW));
    EXPECT_EQ(d->GetRenderState(RenderState::Lighting), 0u) << "states outside the block stay";
}

// Parameter values reach a draw only when committed: BeginPass commits what was set before it, and
// later changes wait for CommitChanges. Four draws show this in turn: the initial value, a pending
// change, the committed change, and a draw outside the pass.
TEST(HeadlessDevice, EffectPassesDrawWithCommittedValues) {
    auto d = CreateHeadlessDevice();
    EffectDesc desc;
    // Values are indexed in the order the parameters are declared, so lightDir is 0 and
    // shadowTexture is 1 in the checks below.
    ASSERT_TRUE(ParseEffect("@effect 1\n@param vector lightDir\n@param texture shadowTexture\n"
                            "@technique RenderShadow\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n",
                            desc));
    auto effect = d->CreateEffect(desc);
    auto tex = d->CreateTexture(4, 4, 1, kUsageNone, Format::X8R8G8B8, Pool::Managed);
    auto vb = Triangle(*d);
    ASSERT_TRUE(effect->SetVector("lightDir", {1, 2, 3, 0}));
    ASSERT_TRUE(effect->SetTexture("shadowTexture", tex.get()));
    ASSERT_EQ(effect->Begin(), 1u);
    ASSERT_TRUE(effect->BeginPass(0));
    DrawTriangle(*d, *vb);
    effect->SetVector("lightDir", {4, 5, 6, 0});
    DrawTriangle(*d, *vb);  // not yet committed
    effect->CommitChanges();
    DrawTriangle(*d, *vb);
    effect->EndPass();
    effect->End();
    DrawTriangle(*d, *vb);

    auto* h = static_cast<HeadlessDevice*>(d.get());
    ASSERT_EQ(h->Draws().size(), 4u);
    EXPECT_EQ(h->Draws()[0].technique, "RenderShadow");
    EXPECT_EQ(h->Draws()[0].pass, 0);
    EXPECT_EQ(h->Draws()[0].effectValues[0].f[0], 1.0f);
    EXPECT_EQ(h->Draws()[0].effectValues[1].texture, tex.get());
    // The second draw still has 1 although the vector was already set to 4, because the commit
    // came after it.
    EXPECT_EQ(h->Draws()[1].effectValues[0].f[0], 1.0f);
    EXPECT_EQ(h->Draws()[2].effectValues[0].f[0], 4.0f);
    EXPECT_EQ(h->Draws()[3].pass, -1) << "after the pass the fixed-function pipeline draws";

    tex.reset();
    EXPECT_EQ(effect->Values()[1].texture, nullptr) << "a destroyed texture leaves the effect";
}

// Covers the queries made before a device exists, then the creation of a window and a device. Each
// query is checked with an accepted and a refused input where it has both, such as adapter 0
// against adapter 1.
TEST(HeadlessDriver, EnumeratesAndCreates) {
    std::string error;
    auto driver = CreateDriver(Backend::Headless, &error);
    ASSERT_NE(driver, nullptr) << error;
    EXPECT_EQ(driver->Kind(), Backend::Headless);
    ASSERT_EQ(driver->AdapterCount(), 1u);
    AdapterInfo info;
    ASSERT_TRUE(driver->GetAdapter(0, info));
    EXPECT_EQ(info.desktop.format, Format::X8R8G8B8);
    EXPECT_FALSE(driver->GetAdapter(1, info));
    auto modes = driver->DisplayModes(0, Format::X8R8G8B8);
    EXPECT_EQ(modes.size(), 10u);
    for (const auto& m : modes) EXPECT_EQ(m.format, Format::X8R8G8B8);
    EXPECT_TRUE(driver->DisplayModes(0, Format::A2R10G10B10).empty());

    DeviceCaps caps;
    EXPECT_TRUE(driver->GetDeviceCaps(0, DeviceType::Hal, caps));
    EXPECT_FALSE(driver->GetDeviceCaps(0, DeviceType::Reference, caps));
    EXPECT_TRUE(driver->CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, kUsageRenderTarget,
                                          ResourceKind::Texture, Format::R32F));
    EXPECT_TRUE(driver->CheckDeviceType(0, DeviceType::Hal, Format::X8R8G8B8, Format::A8R8G8B8, true));
    EXPECT_FALSE(driver->CheckDeviceType(0, DeviceType::Hal, Format::X8R8G8B8, Format::R5G6B5, true));
    uint32_t quality = 0;
    // A sample count of 0 means no multisampling and is accepted; 2 samples are refused.
    EXPECT_TRUE(driver->CheckMultiSampleType(0, DeviceType::Hal, Format::X8R8G8B8, true, 0, &quality));
    EXPECT_FALSE(driver->CheckMultiSampleType(0, DeviceType::Hal, Format::X8R8G8B8, true, 2, &quality));

    // The same question as above gets the opposite answer once float targets are switched off,
    // which lets tests imitate a weaker adapter.
    HeadlessConfig noFloat = HeadlessConfig::Standard();
    noFloat.floatRenderTarget = false;
    auto limited = CreateHeadlessDriver(noFloat);
    EXPECT_FALSE(limited->CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, kUsageRenderTarget,
                                            ResourceKind::Texture, Format::R32F));

    auto window = driver->CreateWindow({"Tarvok Virudi", 640, 480});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title(), "Tarvok Virudi");
    // The default back buffer is 800 wide and the window was made 640 wide, so the width check at
    // the end proves that creating the device resized the window.
    PresentParams p;
    auto device = driver->CreateDevice(0, DeviceType::Hal, *window, p, &error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_FALSE(device->Renders());
    EXPECT_EQ(window->ClientWidth(), 800u) << "a windowed device sizes its window";
}

}  // namespace
