// Plain value types of the graphics layer: formats, colours, materials, lights, rectangles,
// vertex layouts and the enums of the drawing calls. Numbers and layouts follow Direct3D 9.
#pragma once
#include <cstdint>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace gfx {

// Pixel formats of surfaces, textures and display modes. Packed formats are named from the high
// bit down, as stored in a little-endian word: A8R8G8B8 is the uint32 0xAARRGGBB, so its bytes in
// memory are B, G, R, A.
enum class Format : uint32_t {
    Unknown,
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    R3G3B2,
    A8R3G3B2,
    X4R4G4B4,
    A2B10G10R10,
    A2R10G10B10,
    R32F,
    D16,
    D15S1,
    D24X8,
    D24S8,
    D24X4S4,
    D32,
};

// Bytes per texel of the formats textures and surfaces can have here; 0 for any other.
uint32_t BytesPerPixel(Format format);
bool IsDepthFormat(Format format);

// A colour as the 32-bit value 0xAARRGGBB.
using Color = uint32_t;

constexpr Color MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// A colour with float channels, in the order r, g, b, a.
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

// The surface colours of lit geometry; 68 bytes, the layout the effect parameter "material" takes.
struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};
static_assert(sizeof(Material) == 68);

// A directional light. The direction is the way the light travels, in world space.
struct Light {
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    math::Vec3 direction;
    bool operator==(const Light&) const = default;
};

// The light a light slot gets when it is enabled without ever being set: white, along +z.
Light DefaultLight();

// A rectangle of whole pixels or texels: left and top inside, right and bottom just outside.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

// The part of the render target drawn into, with the depth range.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
    bool operator==(const Viewport&) const = default;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::Unknown;
    bool operator==(const DisplayMode&) const = default;
};
static_assert(sizeof(DisplayMode) == 16);

enum class TransformType : uint32_t { World, View, Projection };

enum class PrimitiveType : uint32_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

// Where a resource lives. Default-pool resources are lost with the device: every one of them must
// be destroyed before Device::Reset can succeed. Managed resources survive a reset.
enum class Pool : uint32_t { Default, Managed };

// Usage bits of buffers and textures.
enum Usage : uint32_t {
    kUsageNone = 0,
    kUsageRenderTarget = 1u << 0,
    kUsageDepthStencil = 1u << 1,
    kUsageDynamic = 1u << 2,
    kUsageWriteOnly = 1u << 3,
    kUsagePoints = 1u << 4,
};

// Lock flags: with discard the old contents of a dynamic buffer may be thrown away.
enum LockFlags : uint32_t { kLockNone = 0, kLockDiscard = 1u << 0, kLockReadOnly = 1u << 1 };

// Clear flags.
enum ClearFlags : uint32_t { kClearTarget = 1u << 0, kClearZBuffer = 1u << 1, kClearStencil = 1u << 2 };

// Vertex layouts as bits, in the order the parts lie in memory: position (x, y, z) or a
// pre-transformed position (x, y, z, rhw) in screen pixels, then a normal (3 floats), then the
// diffuse colour (a Color), then one pair of texture coordinates.
enum VertexFormat : uint32_t {
    kVertexPosition = 1u << 0,
    kVertexPositionRhw = 1u << 1,
    kVertexNormal = 1u << 2,
    kVertexDiffuse = 1u << 3,
    kVertexTex1 = 1u << 4,
};

// Bytes of one vertex of the layout; 0 for a layout without exactly one kind of position.
uint32_t VertexSize(uint32_t format);

// Position, normal and texture coordinates: meshes (32 bytes).
struct VertexPosNormalTex {
    math::Vec3 position;
    math::Vec3 normal;
    float u = 0, v = 0;
};
inline constexpr uint32_t kFormatPosNormalTex = kVertexPosition | kVertexNormal | kVertexTex1;
static_assert(sizeof(VertexPosNormalTex) == 32);

// Pre-transformed position, colour and texture coordinates: text and sprites (28 bytes).
// x and y are screen pixels with pixel centres on whole numbers, z is the depth 0..1.
struct VertexScreenColorTex {
    float x = 0, y = 0, z = 0, rhw = 1;
    Color color = 0;
    float u = 0, v = 0;
};
inline constexpr uint32_t kFormatScreenColorTex = kVertexPositionRhw | kVertexDiffuse | kVertexTex1;
static_assert(sizeof(VertexScreenColorTex) == 28);

// Position and colour: particles and flames (16 bytes).
struct VertexPosColor {
    float x = 0, y = 0, z = 0;
    Color color = 0;
};
inline constexpr uint32_t kFormatPosColor = kVertexPosition | kVertexDiffuse;
static_assert(sizeof(VertexPosColor) == 16);

// The raw float bits that render states such as PointSize hold, and back.
uint32_t FloatBits(float value);
float BitsFloat(uint32_t bits);

}  // namespace gfx
