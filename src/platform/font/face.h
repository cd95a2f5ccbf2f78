// System fonts by name, in the manner of a GDI font: fontconfig picks the face that stands for a
// family name, FreeType measures and paints its characters in whole pixels. Text cells are
// measured as GDI measures them: the cell height is the face's Windows ascent plus descent at the
// pixel size, a character's width is its advance.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace font {

struct FaceRequest {
    std::string family;        // "Arial"; fontconfig substitutes a metric-compatible face
    uint32_t pixelHeight = 0;  // the em height in pixels (a GDI font's negative height)
    bool bold = false;
    bool italic = false;
};

// 8-bit coverage, row 0 at the top, `width` bytes a row.
struct Bitmap {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Bitmap() = default;
    Bitmap(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h) {}
    uint8_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

class Face {
public:
    // Null, with the reason, when no face can be found or opened, or the size is 0.
    static std::unique_ptr<Face> Open(const FaceRequest& request, std::string* error = nullptr);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // The file fontconfig chose, and its family name.
    const std::string& File() const { return file_; }
    const std::string& Family() const { return family_; }

    // Pixels from the top of a cell to the baseline, and from the baseline to the cell's bottom.
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // The height of a line of text: ascent plus descent.
    int CellHeight() const { return ascent_ + descent_; }
    // The width of the byte's character in whole pixels (its advance); 0 for a byte the face has
    // no character for.
    int CharWidth(unsigned char c) const;
    // Paints the byte's character antialiased with the top left of its cell at (x, y). Coverage
    // is combined with what is there by taking the larger value; pixels outside the bitmap are
    // left out.
    void Paint(unsigned char c, Bitmap& into, int x, int y) const;

private:
    struct Impl;
    explicit Face(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string file_, family_;
    int ascent_ = 0, descent_ = 0;
};

}  // namespace font
