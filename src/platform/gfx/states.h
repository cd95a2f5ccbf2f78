// The device's render, sampler and texture-stage states, their values and Direct3D 9's defaults.
// Every state holds a 32-bit value: a bool as 0/1, an enum below, a colour, or float bits
// (FloatBits) for the point states.
#pragma once
#include <array>
#include <cstdint>

#include "platform/gfx/types.h"

namespace gfx {

enum class RenderState : uint32_t {
    ZEnable,            // bool; true when the device was made with a depth buffer
    ZWriteEnable,       // bool, true
    ZFunc,              // CompareFunc, LessEqual
    AlphaTestEnable,    // bool, false
    AlphaRef,           // 0..255, 0
    AlphaFunc,          // CompareFunc, Always
    AlphaBlendEnable,   // bool, false
    SrcBlend,           // Blend, One
    DestBlend,          // Blend, Zero
    CullMode,           // Cull, CCW
    FillMode,           // Fill, Solid
    Lighting,           // bool, true
    Ambient,            // Color of the global ambient light, 0
    SpecularEnable,     // bool, false
    ColorVertex,        // bool, true: a vertex colour stands for the material's diffuse colour
    NormalizeNormals,   // bool, false
    StencilEnable,      // bool, false
    Clipping,           // bool, true
    ClipPlaneEnable,    // bit mask, 0
    FogEnable,          // bool, false
    VertexBlend,        // 0 (disabled)
    IndexedVertexBlendEnable,  // bool, false
    ColorWriteEnable,   // bit mask of r 1, g 2, b 4, a 8; 0xF
    PointSize,          // float, 1
    PointSizeMin,       // float, 1
    PointSizeMax,       // float, 64
    PointSpriteEnable,  // bool, false
    PointScaleEnable,   // bool, false
    PointScaleA,        // float, 1
    PointScaleB,        // float, 0
    PointScaleC,        // float, 0
    Count
};

enum class CompareFunc : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class Blend : uint32_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
};

// Which winding is culled, as seen on the screen: CCW (the default) culls counter-clockwise
// triangles, so clockwise triangles are the visible front faces.
enum class Cull : uint32_t { None = 1, CW, CCW };

enum class Fill : uint32_t { Point = 1, Wireframe, Solid };

enum class SamplerState : uint32_t {
    AddressU,   // Address, Wrap
    AddressV,   // Address, Wrap
    MagFilter,  // Filter, Point
    MinFilter,  // Filter, Point
    MipFilter,  // Filter, None
    Count
};

enum class Address : uint32_t { Wrap = 1, Mirror, Clamp };

enum class Filter : uint32_t { None = 0, Point, Linear };

enum class TextureStageState : uint32_t {
    ColorOp,    // TextureOp: Modulate on stage 0, Disable on the others
    ColorArg1,  // TextureArg, Texture
    ColorArg2,  // TextureArg, Current
    AlphaOp,    // TextureOp: SelectArg1 on stage 0, Disable on the others
    AlphaArg1,  // TextureArg, Texture
    AlphaArg2,  // TextureArg, Current
    TexCoordIndex,          // the stage's number
    TextureTransformFlags,  // 0 (disabled)
    Count
};

enum class TextureOp : uint32_t { Disable = 1, SelectArg1, SelectArg2, Modulate };

// Current is the previous stage's result; on stage 0 it is the diffuse colour.
enum class TextureArg : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };

inline constexpr uint32_t kRenderStateCount = static_cast<uint32_t>(RenderState::Count);
inline constexpr uint32_t kSamplerStateCount = static_cast<uint32_t>(SamplerState::Count);
inline constexpr uint32_t kStageStateCount = static_cast<uint32_t>(TextureStageState::Count);

// Texture stages and samplers of the fixed-function pipeline, and light slots.
inline constexpr uint32_t kMaxStages = 2;
inline constexpr uint32_t kMaxLights = 8;

using RenderStates = std::array<uint32_t, kRenderStateCount>;
using SamplerStates = std::array<uint32_t, kSamplerStateCount>;
using StageStates = std::array<uint32_t, kStageStateCount>;

// Direct3D 9's initial values. `depthBuffer` says whether the device has an automatic depth buffer.
RenderStates DefaultRenderStates(bool depthBuffer);
SamplerStates DefaultSamplerStates();
StageStates DefaultStageStates(uint32_t stage);

}  // namespace gfx
