/*
 * Paints RGBA pictures in memory and encodes them as JPEG, TGA or PNG bytes. Shapes and text end
 * up in Blend, which clips to the picture and lays the colour over what is there, so the order of
 * drawing decides what is on top. Fill, VerticalGradient and Noise write the pixels directly
 * instead. The noise comes from hashing lattice points, with no state kept between calls, so the
 * same seed gives the same pattern again.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "font.h"

namespace makedata {

namespace {

uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

uint32_t Hash(uint32_t seed, int x, int y) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The slope is 0 at t = 0 and t = 1, so neighbouring noise cells join without a crease.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
    return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
            Clamp8(a.a + (b.a - a.a) * t)};
}

Rgba Scale(Rgba c, float f) { return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a}; }

Image::Image(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<size_t>(width) * height, fill) {}

void Image::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    Rgba& d = At(x, y);
    float a = (c.a / 255.0f) * std::min(coverage, 1.0f);
    // Source-over with colours not premultiplied by alpha, hence the division by outA in `ch`.
    // Half coverage of an opaque 200 over an opaque 100 gives a = 0.5, outA = 1 and 200 * 0.5 +
    // 100 * 0.5 = 150.
    float outA = a + (d.a / 255.0f) * (1 - a);
    auto ch = [&](uint8_t s, uint8_t dst) {
        if (outA <= 0) return uint8_t{0};
        return Clamp8((s * a + dst * (d.a / 255.0f) * (1 - a)) / outA);
    };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), Clamp8(outA * 255)};
}

void Image::Fill(Rgba c) { std::fill(px_.begin(), px_.end(), c); }

void Image::Rect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x) Blend(x, y, c);
    }
}

void Image::Frame(int x0, int y0, int x1, int y1, int t, Rgba c) {
    Rect(x0, y0, x1, y0 + t, c);
    Rect(x0, y1 - t, x1, y1, c);
    // The side strips leave out the rows of the top and bottom strips; a translucent colour would
    // otherwise be blended twice in the corners.
    Rect(x0, y0 + t, x0 + t, y1 - t, c);
    Rect(x1 - t, y0 + t, x1, y1 - t, c);
}

void Image::VerticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < h_; ++y) {
        Rgba c = Mix(top, bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0);
        for (int x = 0; x < w_; ++x) At(x, y) = c;
    }
}

void Image::Circle(float cx, float cy, float r, Rgba c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 over one pixel across the edge: a pixel centre 0.5 inside
            // gets 1, one on the edge 0.5, and one 0.5 outside 0.
            Blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

void Image::Ring(float cx, float cy, float r, float t, Rgba c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The ring lies inward from r. With r = 10 and t = 2, a distance of 9 gives 1 * 1 = 1,
            // and 8 gives 1 * 0.5 = 0.5.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - (r - t) + 0.5f, 0.0f, 1.0f);
            Blend(x, y, c, cover);
        }
    }
}

void Image::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // A line of length 0 has no direction to divide out, so it becomes a dot of diameter `width`.
    if (len == 0) return Circle(x0, y0, width / 2, c);
    float nx = -(y1 - y0) / len * width / 2, ny = (x1 - x0) / len * width / 2;
    Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Image::Polygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
    for (auto [x, y] : pts) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    auto inside = [&](float px, float py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. The
            // first test passes only if the edge's ends lie on different sides of py, so yj - yi
            // is not 0 in the division.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            }
            Blend(x, y, c, hits / 16.0f);
        }
    }
}

float ValueNoise(uint32_t seed, int cells, float x, float y) {
    float fx = x * cells, fy = y * cells;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    auto v = [&](int gx, int gy) {
        // Wraps the lattice so that the noise tiles. Adding `cells` handles negative points: with
        // 8 cells, -1 becomes 7.
        gx = ((gx % cells) + cells) % cells;
        gy = ((gy % cells) + cells) % cells;
        return static_cast<float>(Hash(seed, gx, gy) & 0xFFFF) / 32767.5f - 1.0f;
    };
    float a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    float b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

float FractalNoise(uint32_t seed, int cells, float x, float y, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the cells and halves the weight, with another seed so that the
        // layers differ. Dividing by the sum of the weights, 1.75 for three octaves, keeps the
        // result within [-1, 1]; there must be at least one octave.
        sum += ValueNoise(seed + static_cast<uint32_t>(o) * 101u, cells << o, x, y) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

void Image::Noise(uint32_t seed, int cells, float amount) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            float n = FractalNoise(seed, cells, (x + 0.5f) / w_, (y + 0.5f) / h_, 3);
            At(x, y) = Scale(At(x, y), 1 + amount * n);
        }
    }
}

int Image::TextWidth(std::string_view text, int scale) {
    // A glyph takes 5 columns and a gap of 1, and the last gap does not count: 3 characters at
    // scale 2 are 3 * 6 * 2 - 2 = 34 pixels.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

int Image::Text(int x, int y, std::string_view text, int scale, Rgba c) {
    int pen = x;
    for (char ch : text) {
        const auto& rows = Glyph(ch);
        for (int r = 0; r < 7; ++r) {
            for (int col = 0; col < 5; ++col) {
                if (rows[r] & (1 << (4 - col))) Rect(pen + col * scale, y + r * scale, pen + (col + 1) * scale, y + (r + 1) * scale, c);
            }
        }
        pen += 6 * scale;
    }
    return TextWidth(text, scale);
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // libjpeg requires that error_exit does not return; this one prints the message and ends the
    // process.
    jerr.error_exit = [](j_common_ptr c) {
        (*c->err->output_message)(c);
        std::exit(1);
    };
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and has to come before the quality and the options
    // below, which it would reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;  // integer DCT: the same bytes on every machine
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.Width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < image.Width(); ++x) {
            Rgba p = image.At(x, y);
            row[x * 3] = p.r, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // `buffer` and `size` are final only after jpeg_finish_compress. libjpeg allocated the buffer,
    // as it was passed in as null, and leaves it to the caller to free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

std::vector<uint8_t> EncodeTga(const Image& image) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 becomes 44, 1.
    out[12] = static_cast<uint8_t>(image.Width()), out[13] = static_cast<uint8_t>(image.Width() >> 8);
    out[14] = static_cast<uint8_t>(image.Height()), out[15] = static_cast<uint8_t>(image.Height() >> 8);
    out[16] = 32;
    out[17] = 0x20 | 8;  // top-left origin, 8 alpha bits
    for (const Rgba& p : image.Pixels()) {
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        out.push_back(p.a);
    }
    return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; its
    // structs are released before the exception is thrown.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t len) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + len);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y) {
        // Hands the row over as raw bytes, so Rgba has to stay four bytes in the order r, g, b, a.
        png_write_row(png, reinterpret_cast<png_const_bytep>(&image.Pixels()[static_cast<size_t>(y) * image.Width()]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace makedata
