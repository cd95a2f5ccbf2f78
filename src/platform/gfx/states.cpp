/*
 * Builds the starting tables of render, sampler and texture-stage states. Each function begins
 * with a zeroed array, writes the entries with the enum's number as the index, and returns the
 * array by value, so no state is shared between calls. An entry left out would stay 0, which
 * CompareFunc, Blend, Cull, Fill, Address and TextureOp have no name for, so a new state needs its
 * own line here.
 */
#include "platform/gfx/states.h"

namespace gfx {

// depthBuffer decides ZEnable alone; depth writes and the compare function are set either way,
// ready for a caller who turns the test on later.
RenderStates DefaultRenderStates(bool depthBuffer) {
    RenderStates s{};
    auto set = [&](RenderState state, uint32_t value) { s[static_cast<uint32_t>(state)] = value; };
    // Stores the float's bit pattern, not its rounded value: 1.0f goes in as 0x3F800000, and a
    // reader has to turn it back with BitsFloat.
    auto setF = [&](RenderState state, float value) { set(state, FloatBits(value)); };
    auto setE = [&](RenderState state, auto value) { set(state, static_cast<uint32_t>(value)); };
    set(RenderState::ZEnable, depthBuffer ? 1 : 0);
    set(RenderState::ZWriteEnable, 1);
    setE(RenderState::ZFunc, CompareFunc::LessEqual);
    set(RenderState::AlphaTestEnable, 0);
    set(RenderState::AlphaRef, 0);
    setE(RenderState::AlphaFunc, CompareFunc::Always);
    set(RenderState::AlphaBlendEnable, 0);
    // One and Zero make the source replace the destination, so turning blending on changes nothing
    // until the factors are set too.
    setE(RenderState::SrcBlend, Blend::One);
    setE(RenderState::DestBlend, Blend::Zero);
    setE(RenderState::CullMode, Cull::CCW);
    setE(RenderState::FillMode, Fill::Solid);
    set(RenderState::Lighting, 1);
    set(RenderState::Ambient, 0);
    set(RenderState::SpecularEnable, 0);
    set(RenderState::ColorVertex, 1);
    set(RenderState::NormalizeNormals, 0);
    set(RenderState::StencilEnable, 0);
    set(RenderState::Clipping, 1);
    set(RenderState::ClipPlaneEnable, 0);
    set(RenderState::FogEnable, 0);
    set(RenderState::VertexBlend, 0);
    set(RenderState::IndexedVertexBlendEnable, 0);
    set(RenderState::ColorWriteEnable, 0xF);
    setF(RenderState::PointSize, 1.0f);
    setF(RenderState::PointSizeMin, 1.0f);
    setF(RenderState::PointSizeMax, 64.0f);
    set(RenderState::PointSpriteEnable, 0);
    set(RenderState::PointScaleEnable, 0);
    setF(RenderState::PointScaleA, 1.0f);
    setF(RenderState::PointScaleB, 0.0f);
    setF(RenderState::PointScaleC, 0.0f);
    return s;
}

SamplerStates DefaultSamplerStates() {
    SamplerStates s{};
    s[static_cast<uint32_t>(SamplerState::AddressU)] = static_cast<uint32_t>(Address::Wrap);
    s[static_cast<uint32_t>(SamplerState::AddressV)] = static_cast<uint32_t>(Address::Wrap);
    s[static_cast<uint32_t>(SamplerState::MagFilter)] = static_cast<uint32_t>(Filter::Point);
    s[static_cast<uint32_t>(SamplerState::MinFilter)] = static_cast<uint32_t>(Filter::Point);
    s[static_cast<uint32_t>(SamplerState::MipFilter)] = static_cast<uint32_t>(Filter::None);
    return s;
}

// Stage 0 multiplies the texture by Current, which is the diffuse colour there, and takes alpha
// from the texture alone. Later stages start disabled.
StageStates DefaultStageStates(uint32_t stage) {
    StageStates s{};
    auto set = [&](TextureStageState state, auto value) {
        s[static_cast<uint32_t>(state)] = static_cast<uint32_t>(value);
    };
    set(TextureStageState::ColorOp, stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
    set(TextureStageState::ColorArg1, TextureArg::Texture);
    set(TextureStageState::ColorArg2, TextureArg::Current);
    set(TextureStageState::AlphaOp, stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
    set(TextureStageState::AlphaArg1, TextureArg::Texture);
    set(TextureStageState::AlphaArg2, TextureArg::Current);
    set(TextureStageState::TexCoordIndex, stage);
    set(TextureStageState::TextureTransformFlags, 0u);
    return s;
}

}  // namespace gfx
