/*
 * Rasterises a face into one alpha texture and draws strings from it as batches of screen-space
 * quads. CreateDeviceObjects finds a texture size by dry runs of Layout, paints the glyphs and
 * fills the coordinate table that measuring and drawing read. RestoreDeviceObjects must follow it,
 * because the recorded state blocks hold the texture pointer; DrawText needs the results of both.
 * InvalidateDeviceObjects drops just the vertex buffer and the blocks, so the texture outlives it.
 * Widths are kept in texels with the side gaps included, and text steps subtract those gaps again.
 */
#include "shell/font/texture_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/font/face.h"

namespace {

// The font's pixel height for a size in points, as a 96 dpi screen gives it.
uint32_t PixelHeight(int points, float scale) {
    // The scale shrinks the dpi instead of the point size: 11 points give (1056 + 36) / 72 = 15
    // pixels at scale 1, and (528 + 36) / 72 = 7 at scale 0.5.
    int dpi = int(96 * scale);
    // Rounded to the nearest, as MulDiv rounds.
    return uint32_t(std::max(0, (points * dpi + 36) / 72));
}

constexpr uint32_t kMaxVertices = 300;
constexpr uint32_t kVertexBufferBytes = 9600;  // room for 300 vertices of up to 32 bytes
// A batch is drawn when more vertices than this are queued: every 50 glyphs.
constexpr uint32_t kFlushAbove = 294;
static_assert(kMaxVertices * sizeof(gfx::VertexScreenColorTex) <= kVertexBufferBytes);
// The flush test runs after a quad is added. With 294 vertices queued nothing is drawn yet, so the
// next quad must still fit: 294 + 6 = 300.
static_assert(kFlushAbove + 6 <= kMaxVertices);

}  // namespace

// A face name longer than 79 bytes is cut, and the cut name is the one requested later.
TextureFont::TextureFont(std::string_view faceName, int height, uint32_t flags)
    : faceName_(faceName.substr(0, 79)), height_(height), flags_(flags) {}

TextureFont::~TextureFont() {
    InvalidateDeviceObjects();
    DestroyDeviceObjects();
}

// Turns the normalised coordinates back into texels. The byte must have passed HasGlyph, since
// Glyph indexes the table without a check.
float TextureFont::GlyphWidth(unsigned char c) const {
    const GlyphRect& g = Glyph(c);
    return (g[2] - g[0]) * float(textureWidth_);
}

float TextureFont::GlyphHeight(unsigned char c) const {
    const GlyphRect& g = Glyph(c);
    return (g[3] - g[1]) * float(textureHeight_);
}

// Runs the same walk with and without `paint`, so a size that passed the dry run also fits when
// painting with the same face. Only the painting run writes glyphs_ and spacing_.
bool TextureFont::Layout(const font::Face& face, uint32_t width, uint32_t height, font::Bitmap* paint) {
    // The gap on either side of a glyph keeps filtering from bleeding between neighbours.
    const int spacing = int(std::ceil(0.3f * float(face.CellHeight())));
    const int charHeight = face.CellHeight();
    int x = spacing, y = 0;
    for (unsigned c = kFirst; c <= kLast; ++c) {
        int charWidth = face.CharWidth(static_cast<unsigned char>(c));
        // The right-hand gap must fit too, or the row ends. A 10-texel glyph with spacing 5 takes
        // 20 texels of the row.
        if (x + charWidth + spacing > int(width)) {
            y += charHeight + 1;
            x = spacing;
        }
        if (y + charHeight > int(height)) return false;
        if (paint) {
            face.Paint(static_cast<unsigned char>(c), *paint, x, y);
            // The rectangle includes both gaps, so neighbouring rectangles touch but do not
            // overlap: this one's right edge is where the next one's left edge falls.
            glyphs_[c - kFirst] = {float(x - spacing) / float(width), float(y) / float(height),
                                   float(x + charWidth + spacing) / float(width),
                                   float(y + charHeight) / float(height)};
        }
        x += charWidth + 2 * spacing;
    }
    if (paint) spacing_ = spacing;
    return true;
}

bool TextureFont::CreateDeviceObjects(gfx::Device& device, std::string* error) {
    // The old texture goes first, so after a failure below texture_ is null and measuring and
    // drawing return early.
    DestroyDeviceObjects();
    device_ = &device;
    font::FaceRequest request{faceName_, 0, (flags_ & kBold) != 0, (flags_ & kItalic) != 0};
    float scale = 1.0f;
    request.pixelHeight = PixelHeight(height_, scale);
    std::unique_ptr<font::Face> face = font::Face::Open(request, error);
    if (!face) return false;

    uint32_t width = 128, height = 128;
    // Doubles both sides from 128 until the glyphs fit, looking for the smallest such square
    // before the device's limit is considered.
    while (!Layout(*face, width, height, nullptr)) {
        width *= 2, height *= 2;
        if (width > (1u << 16)) {
            if (error) *error = "the glyphs of " + faceName_ + " do not fit any texture";
            return false;
        }
    }
    const uint32_t maxWidth = device.Caps().maxTextureWidth;
    // If the glyphs need 4096 texels and the device allows 2048, the font starts at scale 0.5.
    // Gaps and rounding can still make it too large, so each further try takes another tenth off:
    // 0.45, then 0.405.
    if (width > maxWidth) {
        // The largest texture the device has, and a smaller font until the glyphs fit it.
        scale = float(maxWidth) / float(width);
        width = height = maxWidth;
        for (bool first = true;; first = false) {
            if (!first) scale *= 0.9f;
            request.pixelHeight = PixelHeight(height_, scale);
            face = font::Face::Open(request, error);
            if (!face) return false;
            if (Layout(*face, width, height, nullptr)) break;
        }
    }

    font::Bitmap canvas(width, height);
    // The result needs no check: the loops above ended on a dry run that succeeded with this face
    // and size.
    Layout(*face, width, height, &canvas);
    std::unique_ptr<gfx::Texture> texture =
        device.CreateTexture(width, height, 1, gfx::kUsageNone, gfx::Format::A4R4G4B4, gfx::Pool::Managed, error);
    if (!texture) return false;
    gfx::LockedRect locked;
    if (!texture->LockRect(0, locked)) {
        if (error) *error = "cannot write the glyph texture";
        return false;
    }
    // White texels with the coverage's top four bits as their alpha.
    for (uint32_t row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint16_t*>(locked.bits + size_t(row) * locked.pitch);
        for (uint32_t col = 0; col < width; ++col) {
            uint16_t a = canvas.At(col, row) >> 4;
            // A coverage of 200 (0xC8) keeps 0xC and becomes 0xCFFF. Coverage below 16 becomes a
            // fully clear texel.
            out[col] = a ? uint16_t((a << 12) | 0x0FFF) : uint16_t(0);
        }
    }
    texture->UnlockRect(0);
    texture_ = std::move(texture);
    textureWidth_ = width, textureHeight_ = height;
    return true;
}

// Called between BeginStateBlock and EndStateBlock, once for each block, so both cover the same
// list. A state that drawing changes has to be listed here for savedState_ to bring the caller's
// value back.
void TextureFont::RecordStates() {
    gfx::Device& d = *device_;
    using gfx::RenderState, gfx::TextureStageState, gfx::SamplerState;
    d.SetTexture(0, texture_.get());
    d.SetRenderState(RenderState::ZEnable, (flags_ & kDepthTest) != 0);
    // Render targets here blend after the pixel stage.
    d.SetRenderState(RenderState::AlphaBlendEnable, true);
    d.SetRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    d.SetRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    d.SetRenderState(RenderState::AlphaTestEnable, true);
    // The test sees the texel's alpha multiplied by the colour's, so text whose colour has an
    // alpha below 8 does not appear at all.
    d.SetRenderState(RenderState::AlphaRef, 0x08u);
    d.SetRenderState(RenderState::AlphaFunc, gfx::CompareFunc::GreaterEqual);
    d.SetRenderState(RenderState::FillMode, gfx::Fill::Solid);
    d.SetRenderState(RenderState::CullMode, gfx::Cull::CCW);
    d.SetRenderState(RenderState::StencilEnable, false);
    d.SetRenderState(RenderState::Clipping, true);
    d.SetRenderState(RenderState::ClipPlaneEnable, 0u);
    d.SetRenderState(RenderState::VertexBlend, 0u);
    d.SetRenderState(RenderState::IndexedVertexBlendEnable, false);
    d.SetRenderState(RenderState::FogEnable, false);
    d.SetRenderState(RenderState::ColorWriteEnable, 0xFu);
    d.SetTextureStageState(0, TextureStageState::ColorOp, gfx::TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, gfx::TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, gfx::TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, gfx::TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::TexCoordIndex, 0u);
    d.SetTextureStageState(0, TextureStageState::TextureTransformFlags, 0u);
    d.SetTextureStageState(1, TextureStageState::ColorOp, gfx::TextureOp::Disable);
    d.SetTextureStageState(1, TextureStageState::AlphaOp, gfx::TextureOp::Disable);
    d.SetSamplerState(0, SamplerState::MinFilter, gfx::Filter::Point);
    d.SetSamplerState(0, SamplerState::MagFilter, gfx::Filter::Point);
    d.SetSamplerState(0, SamplerState::MipFilter, gfx::Filter::None);
}

bool TextureFont::RestoreDeviceObjects() {
    if (!device_) return false;
    InvalidateDeviceObjects();
    vertices_ = device_->CreateVertexBuffer(kVertexBufferBytes, gfx::kUsageWriteOnly | gfx::kUsageDynamic,
                                            gfx::Pool::Default);
    // A block cannot be recorded inside another one. On this path the blocks stay null, and
    // DrawText refuses to draw.
    if (!vertices_ || device_->RecordingStateBlock()) return false;
    // One block keeps the caller's values of the states the text changes, the other sets them.
    for (auto* block : {&savedState_, &drawState_}) {
        device_->BeginStateBlock();
        RecordStates();
        *block = device_->EndStateBlock();
    }
    return savedState_ && drawState_;
}

void TextureFont::InvalidateDeviceObjects() {
    vertices_.reset();
    savedState_.reset();
    drawState_.reset();
}

// Leaves the vertex buffer and the blocks alone; the destructor therefore calls
// InvalidateDeviceObjects as well. The device is borrowed, not owned.
void TextureFont::DestroyDeviceObjects() {
    texture_.reset();
    textureWidth_ = textureHeight_ = 0;
    glyphs_ = {};
    device_ = nullptr;
}

TextureFont::Extent TextureFont::GetTextExtent(std::string_view text) const {
    if (!texture_) return {};
    const float rowHeight = GlyphHeight(' ');
    // Starts at one row, so an empty text is one row high and a trailing line break adds another.
    float width = 0, lineWidth = 0, height = rowHeight;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            lineWidth = 0;
            height += rowHeight;
        } else if (HasGlyph(c)) {
            lineWidth += GlyphWidth(c) - 2.0f * float(spacing_);
            width = std::max(width, lineWidth);
        }
    }
    return {int(width), int(height)};
}

// With a widest line of 100 texels, a row height of 20, scaleX 0.05 and an 800 by 600 viewport,
// the line takes 100 * 0.05 * 600 / 20 = 150 pixels, which is 0.375 units.
float TextureFont::Advance(std::string_view text, float scaleX) const {
    if (!texture_ || !device_) return 0;
    const gfx::Viewport& viewport = device_->GetViewport();
    const float rowHeight = GlyphHeight(' ');
    if (viewport.width == 0 || rowHeight <= 0) return 0;
    float width = 0, lineWidth = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            lineWidth = 0;
        } else if (HasGlyph(c)) {
            lineWidth += GlyphWidth(c) - 2.0f * float(spacing_);
            width = std::max(width, lineWidth);
        }
    }
    // DrawText's glyph step in pixels, over half the viewport's width.
    return width * scaleX * float(viewport.height) / rowHeight * 2.0f / float(viewport.width);
}

bool TextureFont::DrawText(float x, float y, float z, float scaleX, float scaleY, gfx::Color colour,
                           std::string_view text, uint32_t flags) {
    if (!vertices_ || !texture_ || !savedState_ || !drawState_) return false;
    gfx::Device& d = *device_;
    // Must come before Apply, which overwrites the values being saved. The linear filters set
    // below are covered too, because RecordStates lists both filter states.
    savedState_->Capture();
    drawState_->Apply();
    d.SetVertexFormat(gfx::kFormatScreenColorTex);
    d.SetStreamSource(vertices_.get(), 0, sizeof(gfx::VertexScreenColorTex));
    if (flags & kFiltered) {
        d.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        d.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    }

    const float W = float(d.GetViewport().width), H = float(d.GetViewport().height);
    const float rowHeight = GlyphHeight(' ');
    // Scales texels so that one row becomes one unit; scaleX * H or scaleY * H then gives pixels.
    // Both axes use the viewport's height, so equal scales keep the glyphs' proportions.
    const float k = 1.0f / rowHeight;
    const float spacing = float(spacing_);
    if (flags & kCentreX) {
        float lineWidth = 0;
        for (char ch : text) {
            auto c = static_cast<unsigned char>(ch);
            // Only the first line is measured; later lines start at the same left edge.
            if (c == '\n') break;
            if (HasGlyph(c)) lineWidth += scaleX * H * k * (GlyphWidth(c) - 2.0f * spacing);
        }
        // Replaces the caller's x. A line of 200 pixels on a width of 800 gives -0.25, which is
        // pixel 300, so the line spans 300 to 500.
        x = -(lineWidth / W);
    }
    if (flags & kCentreY) y = -rowHeight / H;
    // Steps back by one scaled gap, so that the glyph itself, not its empty margin, begins at x.
    const float startX = (x + 1.0f) * W / 2.0f - scaleX * H * spacing * k;
    float sx = startX, sy = H * (y + 1.0f) / 2.0f;

    // Discarding hands out fresh memory, so batches already submitted keep their vertices and
    // every batch can start at vertex 0.
    auto* v = static_cast<gfx::VertexScreenColorTex*>(vertices_->Lock(0, 0, gfx::kLockDiscard));
    uint32_t queued = 0;
    bool ok = v != nullptr;
    for (size_t i = 0; ok && i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            sx = startX;
            sy += scaleY * H;
            continue;
        }
        if (!HasGlyph(c)) continue;
        const GlyphRect& g = Glyph(c);
        const float w = k * GlyphWidth(c) * scaleX * H;
        const float h = k * GlyphHeight(c) * scaleY * H;
        // A space only moves the pen, which saves a quad without visible texels.
        if (c != ' ') {
            // Half a pixel up and left lines texel centres up with pixel centres where those lie
            // on whole coordinates.
            const float l = sx - 0.5f, t = sy - 0.5f, r = sx + w - 0.5f, b = sy + h - 0.5f;
            // Two clockwise triangles: top left, top right, bottom right; top left, bottom right,
            // bottom left.
            const gfx::VertexScreenColorTex tl{l, t, z, 1, colour, g[0], g[1]}, tr{r, t, z, 1, colour, g[2], g[1]},
                br{r, b, z, 1, colour, g[2], g[3]}, bl{l, b, z, 1, colour, g[0], g[3]};
            const gfx::VertexScreenColorTex quad[6] = {tl, tr, br, tl, br, bl};
            std::memcpy(v + queued, quad, sizeof quad);
            queued += 6;
            if (queued > kFlushAbove) {
                vertices_->Unlock();
                d.DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, queued / 3);
                queued = 0;
                v = static_cast<gfx::VertexScreenColorTex*>(vertices_->Lock(0, 0, gfx::kLockDiscard));
                ok = v != nullptr;
            }
        }
        // The quad is two gaps wider than the character, so neighbouring quads overlap by their
        // empty margins and the letters keep the face's own widths.
        sx += w - 2.0f * spacing * scaleX * H * k;
    }
    if (v) vertices_->Unlock();
    if (ok && queued) d.DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, queued / 3);
    // Also reached when a lock fails, so the caller gets its states back in that case too.
    savedState_->Apply();
    return true;
}

void DrawTextShadowed(TextureFont& font, float x, float y, float z, float scaleX, float scaleY, gfx::Color colour,
                      std::string_view text, uint32_t flags) {
    // Drawn first so that the coloured text covers it. A scale of 0.05 shifts it by 0.006 units,
    // 2.4 pixels on a viewport 800 wide; the constant part keeps a shift at tiny scales.
    font.DrawText(x + 0.1f * scaleX + 0.001f, y + 0.1f * scaleY + 0.001f, z, scaleX, scaleY, colour & 0xFF000000, text,
                  flags);
    font.DrawText(x, y, z, scaleX, scaleY, colour, text, flags);
}
