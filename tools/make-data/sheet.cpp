#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/numbers.h"

namespace makedata {

namespace {

constexpr int kCell = 300, kTop = 220, kSide = 60, kColumns = 6;

// Fills the triangles of `mesh` into `img` inside the box at (ox, oy) of size w x h, with
// Lambert shading from a light above and in front. Back faces are culled the way the game
// culls them, so a face wound the wrong way shows as a hole.
void Draw(Image& img, const XMesh& mesh, int ox, int oy, int w, int h, bool top, const std::function<Rgba(const std::string&)>& colourOf,
          Vec3 lo, Vec3 hi) {
    float sx = hi.x - lo.x, sy = hi.y - lo.y, sz = hi.z - lo.z;
    float scale = top ? std::min(w / std::max(sx, 0.01f), h / std::max(sz, 0.01f)) : std::min(w / std::max(sx, 0.01f), h / std::max(sy, 0.01f));
    scale *= 0.9f;
    float cx = ox + w * 0.5f, cy = oy + h * 0.5f;
    Vec3 mid = (lo + hi) * 0.5f;
    // From above: screen up is -z (the nose), screen right is -x, as a camera above sees it.
    // From the side: a camera on the +x side looking towards -x sees +z to its right.
    auto project = [&](const Vec3& p, float& x, float& y, float& depth) {
        if (top) {
            x = cx - (p.x - mid.x) * scale;
            y = cy + (p.z - mid.z) * scale;
            depth = p.y;
        } else {
            x = cx + (p.z - mid.z) * scale;
            y = cy - (p.y - mid.y) * scale;
            depth = p.x;
        }
    };
    // The viewer looks along -y (top) or -x (side); a front face has its normal towards it.
    const Vec3 toViewer = top ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 light = math::Normalize({0.3f, 1.0f, -0.5f});
    std::vector<float> zbuf(static_cast<size_t>(w) * h, -std::numeric_limits<float>::infinity());
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& idx = mesh.faces[f];
        Vec3 a = mesh.positions[idx[0]], b = mesh.positions[idx[1]], c = mesh.positions[idx[2]];
        Vec3 g = math::Cross(b - a, c - a);  // clockwise seen from the front: g faces the viewer
        if (math::Dot(g, toViewer) <= 0) continue;
        Vec3 n = math::Normalize(mesh.normals[mesh.normalFaces[f][0]] + mesh.normals[mesh.normalFaces[f][1]] +
                                 mesh.normals[mesh.normalFaces[f][2]]);
        float shade = 0.35f + 0.65f * std::max(0.0f, math::Dot(n, light));
        int material = mesh.faceMaterials[f];
        Rgba colour = Scale(colourOf(mesh.textures[static_cast<size_t>(material)]), shade);
        float x[3], y[3], d[3];
        project(a, x[0], y[0], d[0]);
        project(b, x[1], y[1], d[1]);
        project(c, x[2], y[2], d[2]);
        int x0 = std::max(ox, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
        int x1 = std::min(ox + w - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
        int y0 = std::max(oy, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
        int y1 = std::min(oy + h - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
        float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (std::fabs(area) < 1e-6f) continue;
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                float qx = px + 0.5f, qy = py + 0.5f;
                float w0 = ((x[1] - qx) * (y[2] - qy) - (x[2] - qx) * (y[1] - qy)) / area;
                float w1 = ((x[2] - qx) * (y[0] - qy) - (x[0] - qx) * (y[2] - qy)) / area;
                float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float depth = w0 * d[0] + w1 * d[1] + w2 * d[2];
                float& z = zbuf[static_cast<size_t>(py - oy) * w + (px - ox)];
                if (depth <= z) continue;
                z = depth;
                img.At(px, py) = colour;
            }
        }
    }
}

}  // namespace

Image ContactSheet(const std::vector<SheetEntry>& entries, const std::function<Rgba(const std::string&)>& colourOf) {
    int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    Image sheet(kColumns * kCell, rows * kCell, Hex(0x202428));
    for (size_t i = 0; i < entries.size(); ++i) {
        const XMesh& mesh = entries[i].mesh;
        int ox = static_cast<int>(i % kColumns) * kCell, oy = static_cast<int>(i / kColumns) * kCell;
        sheet.Rect(ox + 2, oy + 2, ox + kCell - 2, oy + kCell - 2, Hex(0x5A6A50));
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const Vec3& p : mesh.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        Draw(sheet, mesh, ox + 4, oy + 4, kCell - 8, kTop - 4, true, colourOf, lo, hi);
        sheet.Rect(ox + 2, oy + kTop, ox + kCell - 2, oy + kTop + kSide, Hex(0x3A4450));
        Draw(sheet, mesh, ox + 4, oy + kTop, kCell - 8, kSide, false, colourOf, lo, hi);
        sheet.Text(ox + 6, oy + kTop + kSide + 2, entries[i].label, 1, Hex(0xFFFFFF));
        std::string size = os::FormatC("X %.1f..%.1f Y %.1f..%.1f Z %.1f..%.1f", lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
        sheet.Text(ox + 6, oy + kTop + kSide + 10, size, 1, Hex(0xC0C8D0));
    }
    return sheet;
}

}  // namespace makedata
