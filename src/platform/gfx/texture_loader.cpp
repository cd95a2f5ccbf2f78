/*
 * Turns an image file, a block of memory or a decoded image into a managed texture. The file
 * loader hands its bytes to the memory loader, which decodes them and hands the image on; that
 * last step checks it, stretches it, builds the mip chain and copies each level into the texture.
 * A failure at any step comes back as a null pointer, with the reason in the caller's string if
 * one was given.
 */
#include "platform/gfx/texture_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

constexpr size_t kMaxImageFileBytes = 64u << 20;

// One pass of the triangle filter along rows (horizontal) or columns.
void ResamplePass(const std::vector<uint32_t>& src, uint32_t sw, uint32_t sh, std::vector<uint32_t>& dst,
                  uint32_t dw, uint32_t dh, bool horizontal) {
    // The same code serves both directions: i walks the output along the filtered axis, and line
    // walks the other axis, whose length stays the same.
    uint32_t srcLen = horizontal ? sw : sh, dstLen = horizontal ? dw : dh;
    uint32_t lines = horizontal ? sh : sw;
    float scale = float(srcLen) / float(dstLen);
    // When shrinking, the triangle widens with the scale so that no source texel is skipped. When
    // enlarging it stays at 1, which is plain linear interpolation.
    float radius = std::max(1.0f, scale);
    dst.assign(size_t(dw) * dh, 0);
    std::vector<std::pair<uint32_t, float>> taps;
    for (uint32_t i = 0; i < dstLen; ++i) {
        // Maps the middle of an output texel to source coordinates. Going from 4 texels to 2,
        // scale and radius are 2 and output 0 has its centre at 0.5, so texels -1, 0, 1 and 2
        // weigh 0.25, 0.75, 0.75 and 0.25.
        float centre = (i + 0.5f) * scale - 0.5f;
        int first = static_cast<int>(std::floor(centre - radius)), last = static_cast<int>(std::ceil(centre + radius));
        taps.clear();
        float total = 0;
        for (int x = first; x <= last; ++x) {
            float w = 1.0f - std::fabs(float(x) - centre) / radius;
            if (w <= 0) continue;
            // Positions past an edge take the edge texel, so one index can appear more than once
            // in taps; in the example above texel 0 ends with a weight of 1.0.
            taps.push_back({static_cast<uint32_t>(std::clamp(x, 0, int(srcLen) - 1)), w});
            total += w;
        }
        // The weights depend only on i, so one list of taps serves all the lines.
        for (uint32_t line = 0; line < lines; ++line) {
            std::array<float, 4> acc{};
            for (auto [x, w] : taps) {
                uint32_t p = horizontal ? src[size_t(line) * sw + x] : src[size_t(x) * sw + line];
                for (int c = 0; c < 4; ++c) acc[c] += w * float((p >> (8 * c)) & 0xFF);
            }
            uint32_t out = 0;
            // Dividing by total brings the weights to a sum of 1, and adding 0.5 before the cast
            // rounds to the nearest value.
            for (int c = 0; c < 4; ++c)
                out |= uint32_t(std::clamp(static_cast<int>(acc[c] / total + 0.5f), 0, 255)) << (8 * c);
            (horizontal ? dst[size_t(line) * dw + i] : dst[size_t(i) * dw + line]) = out;
        }
    }
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Doubles p until it reaches n, so 300 gives 512. The second test stops the shift from running
// over to 0: for n above 0x80000000 the result is 0x80000000.
uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}

// Filters the rows first and then the columns, so tmp has the new width but still the old height.
Image ResizeImage(const Image& image, uint32_t width, uint32_t height) {
    if (image.width == width && image.height == height) return image;
    Image out;
    out.width = width;
    out.height = height;
    out.hasAlpha = image.hasAlpha;
    std::vector<uint32_t> tmp;
    ResamplePass(image.pixels, image.width, image.height, tmp, width, image.height, true);
    ResamplePass(tmp, width, image.height, out.pixels, width, height, false);
    return out;
}

std::vector<Image> BuildMipChain(Image top) {
    std::vector<Image> chain;
    chain.push_back(std::move(top));
    while (chain.back().width > 1 || chain.back().height > 1) {
        // a refers into chain, and push_back may move the elements, so b must be finished before
        // it is added.
        const Image& a = chain.back();
        Image b;
        b.width = std::max(1u, a.width / 2);
        b.height = std::max(1u, a.height / 2);
        b.hasAlpha = a.hasAlpha;
        b.pixels.resize(size_t(b.width) * b.height);
        for (uint32_t y = 0; y < b.height; ++y)
            for (uint32_t x = 0; x < b.width; ++x) {
                // The clamp matters once a side is down to 1: both samples then fall on the same
                // texel, so a 4x1 level averages to 2x1 and then 1x1.
                uint32_t x0 = std::min(2 * x, a.width - 1), x1 = std::min(2 * x + 1, a.width - 1);
                uint32_t y0 = std::min(2 * y, a.height - 1), y1 = std::min(2 * y + 1, a.height - 1);
                uint32_t p[4] = {a.At(x0, y0), a.At(x1, y0), a.At(x0, y1), a.At(x1, y1)};
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c) {
                    // Starting from 2 rounds the division by 4 to nearest: channel values 0, 0, 1
                    // and 1 give 4 / 4 = 1 instead of 0.
                    uint32_t sum = 2;
                    for (uint32_t v : p) sum += (v >> (8 * c)) & 0xFF;
                    out |= (sum / 4) << (8 * c);
                }
                b.pixels[size_t(y) * b.width + x] = out;
            }
        chain.push_back(std::move(b));
    }
    return chain;
}

std::unique_ptr<Texture> CreateTextureFromImage(Device& device, const Image& image, std::string* error) {
    std::string why;
    // The pixel count must match the size because the later steps index pixels by width and height
    // without checking.
    if (!CheckImageSize(image.width, image.height, &why) || image.pixels.size() != size_t(image.width) * image.height)
        return Fail(error, why.empty() ? "the image is malformed" : why), nullptr;
    // A width of 300 becomes 512, or 256 on a device whose limit is 256. The inner max keeps a
    // reported limit of 0 from giving an empty texture.
    uint32_t w = std::min(NextPowerOfTwo(image.width), std::max(1u, device.Caps().maxTextureWidth));
    uint32_t h = std::min(NextPowerOfTwo(image.height), std::max(1u, device.Caps().maxTextureHeight));
    std::vector<Image> chain = BuildMipChain(ResizeImage(image, w, h));
    Format format = image.hasAlpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    auto texture = device.CreateTexture(w, h, 0, kUsageNone, format, Pool::Managed, &why);
    if (!texture) return Fail(error, why), nullptr;
    for (uint32_t level = 0; level < texture->LevelCount() && level < chain.size(); ++level) {
        LockedRect r;
        if (!texture->LockRect(level, r)) return Fail(error, "cannot lock the texture"), nullptr;
        const Image& img = chain[level];
        // Copies row by row because the locked pitch can be larger than the image's own row of
        // width * 4 bytes.
        for (uint32_t y = 0; y < img.height; ++y)
            std::memcpy(r.bits + size_t(y) * r.pitch, img.pixels.data() + size_t(y) * img.width, size_t(img.width) * 4);
        texture->UnlockRect(level);
    }
    return texture;
}

std::unique_ptr<Texture> CreateTextureFromMemory(Device& device, const uint8_t* data, size_t size, std::string* error) {
    Image image;
    if (!DecodeImage(data, size, image, error)) return nullptr;
    return CreateTextureFromImage(device, image, error);
}

std::unique_ptr<Texture> CreateTextureFromFile(Device& device, std::string_view path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!os::ReadFile(os::ResolvePath(path), bytes, &why)) return Fail(error, std::string(path) + ": " + why), nullptr;
    if (bytes.size() > kMaxImageFileBytes) return Fail(error, std::string(path) + ": the file is too large"), nullptr;
    // The inner reason is collected in why so that the path can be put in front of it before it
    // reaches the caller.
    auto texture = CreateTextureFromMemory(device, bytes.data(), bytes.size(), &why);
    if (!texture) Fail(error, std::string(path) + ": " + why);
    return texture;
}

}  // namespace gfx
