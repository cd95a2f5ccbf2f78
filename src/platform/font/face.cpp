/*
 * Finds a font file for a requested family and style through fontconfig, then measures and draws
 * its glyphs with FreeType. Face::Open runs the match, loads the file at the pixel height and
 * works out ascent and descent once. CharWidth and Paint each load their glyph afresh into the
 * face's single glyph slot, so a slot's content lasts only until the next load. Because of that
 * shared slot, one Face must not be used by two threads at once, even though both methods are
 * const.
 */
#include "platform/font/face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace font {

struct Face::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool embolden = false;

    // The face belongs to the library, so it goes first. Either may be null when Open gave up
    // half-way.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Loads the byte's glyph into the slot with hinting; false when the face has none.
    bool Load(unsigned char c) const {
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 is the font's "missing glyph" box; it is treated as no glyph, so nothing is
        // drawn for it.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
        // Thickens the outline when fontconfig asks for it, typically because bold was requested
        // and the family has no bold file. CharWidth and Paint both load through here, so widths
        // agree with what is drawn.
        if (embolden) FT_GlyphSlot_Embolden(face->glyph);
        return true;
    }
};

namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The file, face index and family fontconfig matches for the request; false when none.
bool Match(const FaceRequest& request, std::string& file, int& index, std::string& family, bool& embolden,
           std::string* error) {
    // A configuration of our own for each look-up, released after it: nothing of fontconfig's
    // stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return Fail(error, "fontconfig cannot start");
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owned(config, &FcConfigDestroy);

    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return Fail(error, "out of memory");
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, double(request.pixelHeight));
    // Both substitutions must come before the match: they apply the configuration's rules, such as
    // family aliases, and fill in what the request leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return Fail(error, "no font matches \"" + request.family + "\"");

    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    FcBool bold = FcFalse;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        // Copied into the caller's strings now, because path and name point into the match, which
        // is destroyed below.
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        family = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name
                     ? reinterpret_cast<const char*>(name)
                     : request.family;
        embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &bold) == FcResultMatch && bold;
    }
    FcPatternDestroy(match);
    return found || Fail(error, "no font file for \"" + request.family + "\"");
}

}  // namespace

std::unique_ptr<Face> Face::Open(const FaceRequest& request, std::string* error) {
    // The comma operator records the reason through Fail, drops its false and returns null.
    if (request.pixelHeight == 0) return Fail(error, "font size 0"), nullptr;
    std::string file, family;
    int index = 0;
    bool embolden = false;
    if (!Match(request, file, index, family, embolden, error)) return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->embolden = embolden;
    if (FT_Init_FreeType(&impl->library) != 0) return Fail(error, "FreeType cannot start"), nullptr;
    if (FT_New_Face(impl->library, file.c_str(), index, &impl->face) != 0)
        return Fail(error, "cannot open font file " + file), nullptr;
    if (!FT_IS_SCALABLE(impl->face) || FT_Set_Pixel_Sizes(impl->face, 0, request.pixelHeight) != 0)
        return Fail(error, "font " + file + " has no size " + std::to_string(request.pixelHeight)), nullptr;

    std::unique_ptr<Face> face(new Face(std::move(impl)));
    face->file_ = std::move(file);
    face->family_ = std::move(family);
    FT_Face f = face->impl_->face;
    // The Windows metrics of the OS/2 table are what GDI sizes a cell by; without them, the
    // horizontal header's.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    double scale = double(request.pixelHeight) / double(f->units_per_EM);
    // Version 0xFFFF marks a font without a usable OS/2 table. Font units become pixels by the
    // scale: an ascent of 1854 at 2048 units per em and 16 pixels is 14.48, rounded to 14.
    double ascent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : f->ascender;
    // The header's descender is negative below the baseline, while usWinDescent is positive, hence
    // the sign change.
    double descent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -f->descender;
    face->ascent_ = int(std::lround(ascent * scale));
    face->descent_ = int(std::lround(descent * scale));
    return face;
}

Face::Face(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Face::~Face() = default;

int Face::CharWidth(unsigned char c) const {
    if (!impl_->Load(c)) return 0;
    // The advance is in 64ths of a pixel, and adding 32 rounds to the nearest: 467 gives 7 and 490
    // gives 8.
    return int((impl_->face->glyph->advance.x + 32) >> 6);
}

void Face::Paint(unsigned char c, Bitmap& into, int x, int y) const {
    if (!impl_->Load(c)) return;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    int left = x + slot->bitmap_left;
    // y is the top of the text cell, so the ascent leads down to the baseline and bitmap_top back
    // up to the glyph's first row.
    int top = y + ascent_ - slot->bitmap_top;
    for (unsigned row = 0; row < b.rows; ++row) {
        int ty = top + int(row);
        // Rows and columns outside the target are skipped one by one, so a glyph may hang over any
        // edge.
        if (ty < 0 || ty >= int(into.height)) continue;
        // Rows are pitch bytes apart, which can be more than the width because of padding.
        const uint8_t* src = b.buffer + ptrdiff_t(row) * b.pitch;
        for (unsigned col = 0; col < b.width; ++col) {
            int tx = left + int(col);
            if (tx < 0 || tx >= int(into.width)) continue;
            uint8_t& dst = into.pixels[size_t(ty) * into.width + size_t(tx)];
            // Keeps the stronger coverage, so where neighbouring glyphs overlap the later one does
            // not erase the edge of the earlier.
            dst = std::max(dst, src[col]);
        }
    }
}

}  // namespace font
