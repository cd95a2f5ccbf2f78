/*
 * Paints the game's textures, icons and large screens in code. Small helpers supply backdrops,
 * grounds, masonry and recurring motifs, and a painter function combines them into one picture.
 * TextureFiles pairs an output path with its painter, which runs only when a caller invokes it,
 * while TextureTable gives the file name for a numbered slot. The two lists are kept by hand, so a
 * renamed file has to change in both. Drawing order matters throughout, because later shapes cover
 * earlier ones.
 */
#include "textures.h"

#include <cmath>
#include <numbers>

namespace makedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Points = std::vector<std::pair<float, float>>;

// The eight team colours in their fixed order.
constexpr Rgba kTeamColours[8] = {Hex(0x36B436), Hex(0x3868E0), Hex(0xD83434), Hex(0xE8D230),
                                  Hex(0xEC8428), Hex(0x9840D0), Hex(0xB8B8C4), Hex(0x30CCD8)};
// Same order as kTeamColours: TextureFiles uses one index for both, so a swap in one table alone
// would put the wrong colour under a file name.
constexpr const char* kColourNames[8] = {"green", "blue", "red", "yellow", "orange", "purple", "silver", "cyan"};

constexpr Rgba kWhite = Hex(0xFFFFFF);
constexpr Rgba kBlack = Hex(0x000000);
constexpr Rgba kInk = Hex(0x10141C);
constexpr Rgba kMetal = Hex(0x8A939E);
constexpr Rgba kDarkMetal = Hex(0x4A525C);
constexpr Rgba kGoldTone = Hex(0xE8B830);
constexpr Rgba kAlarm = Hex(0xE03020);

// ---- Building blocks ----

// A plain colour with a faint grain, as team colour on models and as colour swatches.
Image Colour(Rgba c, uint32_t seed) {
    Image img(64, 64, c);
    img.Noise(seed, 4, 0.06f);
    return img;
}

// Tinted glass: dark at the bottom, with a bright streak across.
Image Glass(Rgba tint) {
    Image img(64, 64);
    img.VerticalGradient(Mix(tint, kWhite, 0.35f), Scale(tint, 0.35f));
    // Both streaks are diagonal bands bounded by lines of constant x + y: this one lies between 30
    // and 44, the fainter one between 52 and 56.
    img.Polygon({{0, 30}, {30, 0}, {44, 0}, {0, 44}}, Hex(0xFFFFFF, 110));
    img.Polygon({{0, 52}, {52, 0}, {56, 0}, {0, 56}}, Hex(0xFFFFFF, 70));
    return img;
}

// The common backdrop of a 64 x 64 icon: a gradient with a bevelled border.
Image Icon(Rgba top = Hex(0x3A4A5E), Rgba bottom = Hex(0x18202C)) {
    Image img(64, 64);
    img.VerticalGradient(top, bottom);
    img.Frame(0, 0, 64, 64, 2, Hex(0xC8D2DC, 200));
    img.Frame(2, 2, 62, 62, 1, Hex(0x000000, 160));
    return img;
}

// A tank seen from above, nose up, centred at (cx, cy), `s` pixels per unit.
void DrawTank(Image& img, float cx, float cy, float s, Rgba body) {
    // Image y grows downwards, so the nose is at cy minus something. The hull reaches 0.95 units
    // sideways while the tracks begin at 0.9; the overlap keeps rounding to whole pixels from
    // opening a gap. With cx = 32 and s = 11 the left track covers 15 to 22 and the hull starts at
    // 21.
    img.Rect(static_cast<int>(cx - 1.5f * s), static_cast<int>(cy - 1.8f * s), static_cast<int>(cx - 0.9f * s),
             static_cast<int>(cy + 1.8f * s), Hex(0x202020));
    img.Rect(static_cast<int>(cx + 0.9f * s), static_cast<int>(cy - 1.8f * s), static_cast<int>(cx + 1.5f * s),
             static_cast<int>(cy + 1.8f * s), Hex(0x202020));
    img.Rect(static_cast<int>(cx - 0.95f * s), static_cast<int>(cy - 1.6f * s), static_cast<int>(cx + 0.95f * s),
             static_cast<int>(cy + 1.7f * s), body);
    // The gun goes on before the turret disc, which then hides its rear end.
    img.Line(cx, cy, cx, cy - 2.7f * s, 0.3f * s, kMetal);
    img.Circle(cx, cy + 0.2f * s, 0.75f * s, Mix(body, kWhite, 0.25f));
    img.Ring(cx, cy + 0.2f * s, 0.75f * s, 0.12f * s, Scale(body, 0.5f));
}

// A turret from the side: a column and a head with `barrels` guns.
void DrawTurret(Image& img, Rgba head, int barrels, bool armour) {
    img.Polygon({{20, 58}, {44, 58}, {40, 30}, {24, 30}}, Hex(0x9A948A));
    if (armour) {
        img.Polygon({{14, 58}, {24, 58}, {26, 38}, {20, 38}}, kMetal);
        img.Polygon({{50, 58}, {40, 58}, {38, 38}, {44, 38}}, kMetal);
    }
    // Barrels are 3 pixels thick and 5 apart, and the group shifts up by 2 pixels for each extra
    // one to stay near the middle of the head. One barrel starts at y = 15, two at 13 and 18,
    // three at 11, 16 and 21. They start at x = 36, under the head, which is painted last.
    for (int i = 0; i < barrels; ++i) img.Rect(36, 15 + i * 5 - (barrels - 1) * 2, 60, 18 + i * 5 - (barrels - 1) * 2, kMetal);
    img.Polygon({{16, 30}, {48, 30}, {44, 12}, {20, 12}}, head);
}

// A magnifying glass with a + or - (or a frame for "fit the game view").
void DrawZoom(Image& img, char sign, Rgba lens) {
    // The handle comes first so that the rim covers its upper end.
    img.Line(38, 38, 56, 56, 7, Hex(0x6A4A2A));
    img.Circle(27, 27, 17, Hex(0xE0E8F0));
    img.Circle(27, 27, 14, lens);
    // The minus is the horizontal bar of the plus; the vertical bar below shares its centre (27,
    // 27). A sign other than '+', '-' or 'v' leaves the lens blank.
    if (sign == '+' || sign == '-') img.Rect(19, 25, 35, 29, kInk);
    if (sign == '+') img.Rect(25, 19, 29, 35, kInk);
    if (sign == 'v') img.Frame(18, 20, 36, 34, 2, kInk);
}

// A curved arrow round the centre, turning clockwise on screen when `clockwise`.
void DrawTurnArrow(Image& img, bool clockwise) {
    const float cx = 32, cy = 34, r = 18;
    // With y pointing down, a growing angle turns clockwise on screen. The arc runs from -162 to
    // 72 degrees in 40 short straight pieces.
    float a0 = -kPi * 0.9f, a1 = kPi * 0.4f;
    for (int i = 0; i < 40; ++i) {
        float t0 = a0 + (a1 - a0) * i / 40.0f, t1 = a0 + (a1 - a0) * (i + 1) / 40.0f;
        float x0 = cx + r * std::cos(t0), x1 = cx + r * std::cos(t1);
        // The counter-clockwise arrow is the same drawing mirrored by x = 64 - x. This works
        // without moving the arc because its centre is at x = 32, the middle of the icon.
        if (!clockwise) x0 = 64 - x0, x1 = 64 - x1;
        img.Line(x0, cy + r * std::sin(t0), x1, cy + r * std::sin(t1), 5, kWhite);
    }
    float ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    float tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel at the end
    // The tip lies 10 pixels ahead along the direction of travel and the two back corners 8 pixels
    // to either side. The points are worked out for the clockwise case, and the mirroring below
    // must follow, or the head would not meet the arc.
    Points head = {{ex + tx * 10, ey + ty * 10}, {ex - ty * 8, ey + tx * 8}, {ex + ty * 8, ey - tx * 8}};
    if (!clockwise) {
        for (auto& p : head) p.first = 64 - p.first;
    }
    img.Polygon(head, kWhite);
}

Image DrawZoomIcon(char sign, Rgba lens) {
    Image img = Icon();
    DrawZoom(img, sign, lens);
    return img;
}

Image TurnIcon(bool clockwise) {
    Image img = Icon();
    DrawTurnArrow(img, clockwise);
    return img;
}

// A grid of lines `step` pixels apart.
void DrawGrid(Image& img, int step, Rgba c) {
    // The first line is at 8 and the last allowed at 56, so a step that divides 48 closes the grid
    // on the far side. The steps in use do: 24 gives 3 lines each way, 12 gives 5 and 6 gives 9.
    // Lines end at 57 to fill the corner pixel where the last two meet.
    for (int v = 8; v <= 56; v += step) {
        img.Rect(8, v, 57, v + 1, c);
        img.Rect(v, 8, v + 1, 57, c);
    }
}

void DrawArrowUp(Image& img, Rgba c) {
    img.Polygon({{32, 8}, {54, 32}, {42, 32}, {42, 56}, {22, 56}, {22, 32}, {10, 32}}, c);
}

// A word centred on the icon.
void Caption(Image& img, std::string_view text, int y, int scale, Rgba c) {
    img.Text((img.Width() - Image::TextWidth(text, scale)) / 2, y, text, scale, c);
}

// A seamless ground: two tones mixed by fractal noise, with a fine grain.
Image Ground(Rgba a, Rgba b, uint32_t seed, int size = 512) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to the range 0 to 1, so the same noise cells cover the
            // picture whatever its size.
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // Noise from -1 to 1 becomes a mixing weight from 0 to 1: a value of -0.5 gives 0.25,
            // which is mostly the first tone.
            float n = FractalNoise(seed, 4, u, v, 5) * 0.5f + 0.5f;
            float grain = ValueNoise(seed + 7, 128, u, v);
            img.At(x, y) = Scale(Mix(a, b, n), 1.0f + 0.08f * grain);
        }
    }
    return img;
}

// Seamless square tiles with dark seams.
Image Tiles(Rgba tile, Rgba seam, int count, uint32_t seed, int size = 512) {
    // The tile faces vary only between the tile colour and one that is 30 percent seam, so the
    // surface stays quiet beside the full-strength seams.
    Image img = Ground(tile, Mix(tile, seam, 0.3f), seed, size);
    // The count should divide the size, otherwise the last tile comes out wider. Four tiles in 512
    // pixels put seams at 0, 128, 256 and 384. There is none on the right or bottom edge, since
    // the next repeat brings its own at 0.
    int step = size / count;
    for (int i = 0; i < count; ++i) {
        img.Rect(i * step, 0, i * step + 3, size, seam);
        img.Rect(0, i * step, size, i * step + 3, seam);
    }
    return img;
}

// Courses of bricks or blocks, seamless.
Image Masonry(Rgba stone, Rgba mortar, int rows, int perRow, uint32_t seed, int size = 256) {
    Image img = Ground(stone, Scale(stone, 0.75f), seed, size);
    int rowH = size / rows, brickW = size / perRow;
    for (int r = 0; r < rows; ++r) {
        img.Rect(0, r * rowH, size, r * rowH + 2, mortar);
        // Odd rows move by half a brick. In a 256-pixel picture with two bricks per row, even rows
        // have joints at 0 and 128 and odd rows at 64 and 192.
        int offset = (r % 2) * brickW / 2;
        // One joint more than the number of bricks is drawn, and the remainder by size wraps it
        // round: 256 lands on 0 and 320 on 64, so no joint runs off the right edge.
        for (int b = 0; b <= perRow; ++b) {
            int x = b * brickW + offset;
            img.Rect(x % size, r * rowH, x % size + 2, (r + 1) * rowH, mortar);
        }
    }
    return img;
}

// A big picture's backdrop: a sky-to-ground gradient and a hazy band of hills.
Image Backdrop(int w, int h, Rgba top, Rgba bottom, uint32_t seed) {
    Image img(w, h);
    img.VerticalGradient(top, bottom);
    for (int x = 0; x < w; ++x) {
        // The skyline sits at 62 percent of the height, give or take 6, so on a picture 1024 high
        // it stays between about rows 573 and 696. Fixing the second noise coordinate at 0.3 makes
        // one continuous curve along x.
        float hill = 0.62f + 0.06f * FractalNoise(seed, 4, (x + 0.5f) / w, 0.3f, 4);
        for (int y = static_cast<int>(hill * h); y < h; ++y) img.Blend(x, y, Hex(0x0A0E14, 150));
    }
    return img;
}

// ---- The texture-table pictures ----

Image Smoke() {
    Image img(64, 64, kBlack);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The distance is scaled to reach 1 at 30 pixels, inside the picture's edge at 32, so
            // the border is pure black. As the puff is added to the scene, black leaves it
            // unchanged and no square outline shows.
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 30.0f;
            float n = 0.75f + 0.25f * FractalNoise(11, 4, x / 64.0f, y / 64.0f, 3);
            // Negative values beyond the rim are clamped to 0 before the conversion to a byte. At
            // the centre, neutral noise gives 0.75 * 255, a grey of 191.
            float v = std::fmax(0.0f, 1 - d * d) * n * 255;
            uint8_t g = static_cast<uint8_t>(std::fmin(v, 255.0f));
            img.At(x, y) = {g, g, g, 255};
        }
    }
    return img;
}

Image LifeBar(Rgba fill, Rgba edge) {
    Image img(64, 64);
    img.VerticalGradient(Mix(fill, kWhite, 0.3f), Scale(fill, 0.6f));
    img.Frame(0, 0, 64, 64, 3, edge);
    return img;
}

Image GoldTexture() {
    Image img(64, 64, kGoldTone);
    img.Noise(21, 4, 0.35f);
    img.Circle(20, 18, 6, Hex(0xFFF0A0, 140));
    return img;
}

Image BaseWall() { return Masonry(Hex(0x8C8A84), Hex(0x4A4844), 4, 2, 31, 128); }

Image Door() {
    Image img(64, 64, kDarkMetal);
    img.Noise(41, 4, 0.1f);
    img.Rect(0, 0, 6, 64, Hex(0xD8B020));  // the edge band the editor's panels show
    // Slanted stripes start at x = 6, 22, 38 and 54, clear of the edge band. The last one reaches
    // x = 70, so this relies on Polygon dropping what falls outside the picture.
    for (int i = 0; i < 64; i += 16) img.Polygon({{6.0f + i, 64}, {14.0f + i, 64}, {22.0f + i, 48}, {14.0f + i, 48}}, Hex(0xD8B020));
    img.Rect(6, 30, 64, 33, Hex(0x20242A));
    return img;
}

Image HunterIcon(bool enabled) {
    Image img = Icon();
    // Both states share the same crosshair; the unavailable one turns grey and gets a red slash
    // painted over it at the end.
    Rgba c = enabled ? Hex(0xFF5040) : Hex(0x707070);
    img.Ring(32, 32, 20, 4, c);
    img.Rect(30, 6, 34, 22, c);
    img.Rect(30, 42, 34, 58, c);
    img.Rect(6, 30, 22, 34, c);
    img.Rect(42, 30, 58, 34, c);
    img.Circle(32, 32, 4, c);
    if (!enabled) img.Line(10, 54, 54, 10, 5, Hex(0xA02020));
    return img;
}

Image GoldIcon() {
    Image img = Icon();
    img.Circle(32, 32, 22, Hex(0x8A6010));
    img.Circle(32, 32, 19, kGoldTone);
    Caption(img, "G", 22, 3, Hex(0x8A6010));
    return img;
}

Image TankIcon() {
    Image img = Icon();
    // The centre is at y = 36 because the gun reaches 2.7 units forward and the hull only about
    // 1.8 back. At 11 pixels per unit the tank then spans roughly y = 6 to 56.
    DrawTank(img, 32, 36, 11, kTeamColours[0]);
    return img;
}

Image TurretIcon() {
    Image img = Icon();
    DrawTurret(img, kTeamColours[0], 1, false);
    return img;
}

Image SpeedIcon(int level) {
    Image img = Icon();
    for (int i = 0; i < level; ++i) {
        // A single chevron is pushed 8 pixels right to sit near the middle, at 22 to 40. Two
        // chevrons start at 14 and 30. The level counts from 1 here, unlike in ShipFireIcon.
        float x = 14.0f + i * 16 + (level == 1 ? 8 : 0);
        img.Polygon({{x, 14}, {x + 18, 32}, {x, 50}, {x + 8, 32}}, Hex(0x60E0FF));
    }
    Caption(img, "SPEED", 54, 1, kWhite);
    return img;
}

Image ShipFireIcon(int level) {
    Image img = Icon();
    img.Polygon({{32, 10}, {48, 44}, {16, 44}}, kTeamColours[0]);
    // The level counts from 0: level 0 draws one shot at x = 32 with the caption "FIRE 1", and
    // level 1 draws two, at 26 and 38, with "FIRE 2".
    for (int i = 0; i < level + 1; ++i) {
        float x = level == 0 ? 32 : 26.0f + i * 12;
        img.Line(x, 10, x, 2, 3, Hex(0xFFE060));
    }
    Caption(img, level == 0 ? "FIRE 1" : "FIRE 2", 52, 1, kWhite);
    return img;
}

Image GridIcon(int step) {
    Image img = Icon(Hex(0x203040), Hex(0x101820));
    DrawGrid(img, step, Hex(0xA0C8E8));
    return img;
}

Image LampIcon() {
    Image img = Icon();
    img.Circle(32, 26, 14, Hex(0xFFE870));
    img.Rect(26, 38, 38, 50, kMetal);
    img.Rect(26, 42, 38, 44, kDarkMetal);
    img.Rect(28, 50, 36, 54, kDarkMetal);
    return img;
}

Image LightIcon(char sign) {
    Image img = Icon();
    img.Circle(26, 30, 10, Hex(0xFFD040));
    // Eight rays, 45 degrees apart, run from radius 13 to 18 and so leave a small gap round the
    // disc of radius 10.
    for (int i = 0; i < 8; ++i) {
        float t = i * kPi / 4;
        img.Line(26 + 13 * std::cos(t), 30 + 13 * std::sin(t), 26 + 18 * std::cos(t), 30 + 18 * std::sin(t), 3, Hex(0xFFD040));
    }
    img.Rect(42, 42, 58, 46, kWhite);
    // The vertical bar crosses the one above at its centre (50, 44) and turns the minus into a
    // plus.
    if (sign == '+') img.Rect(48, 36, 52, 52, kWhite);
    return img;
}

Image FactoryIcon() {
    Image img = Icon();
    img.Polygon({{14, 52}, {50, 52}, {42, 24}, {22, 24}}, Hex(0x9A948A));
    img.Rect(24, 38, 40, 52, kDarkMetal);
    img.Rect(26, 12, 31, 24, kMetal);
    img.Rect(34, 12, 39, 24, kMetal);
    img.Rect(22, 22, 42, 25, kTeamColours[0]);
    return img;
}

Image BaseIcon() {
    Image img = Icon();
    img.Rect(10, 10, 54, 54, Hex(0x9A948A));
    img.Rect(18, 18, 46, 46, Hex(0x303438));
    img.Rect(18, 10, 46, 18, kDarkMetal);
    img.Rect(18, 46, 46, 54, kDarkMetal);
    img.Rect(10, 18, 18, 46, kDarkMetal);
    img.Rect(46, 18, 54, 46, kDarkMetal);
    img.Circle(32, 32, 6, kTeamColours[0]);
    return img;
}

Image WallIcon() {
    Image img = Icon();
    for (int r = 0; r < 4; ++r) {
        for (int b = 0; b < 4; ++b) {
            // Odd rows shift by half of the 12-pixel pitch. Their last brick would then run from
            // 50 to 61, so its right side is cut at 56 to keep the wall inside the border.
            int x = 8 + b * 12 + (r % 2) * 6, y = 14 + r * 10;
            img.Rect(x, y, std::min(x + 11, 56), y + 9, Hex(0xB06040));
        }
    }
    return img;
}

Image VolcanoIcon() {
    Image img = Icon(Hex(0x405070), Hex(0x202838));
    img.Polygon({{6, 56}, {58, 56}, {38, 22}, {26, 22}}, Hex(0x5A4030));
    img.Polygon({{26, 22}, {38, 22}, {35, 28}, {29, 28}}, Hex(0xFF6020));
    img.Circle(28, 14, 6, Hex(0x909090, 180));
    img.Circle(36, 9, 5, Hex(0xA0A0A0, 150));
    return img;
}

Image ArrowIcon(bool up) {
    Image img = Icon();
    // The arrow is painted on a transparent layer first, so it can be flipped without flipping the
    // icon's backdrop. For the down arrow, row y takes row 63 - y of the layer.
    Image arrow(64, 64, Hex(0, 0));
    DrawArrowUp(arrow, Hex(0xF0F0F0));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) img.Blend(x, y, arrow.At(x, up ? y : 63 - y));
    }
    return img;
}

Image ButtonIcon(bool down) {
    Image img(64, 64);
    // Raised buttons are lit at the top and left and dark at the bottom and right. Swapping the
    // two colours and running the gradient from dark to light makes the same shape look pressed
    // in.
    Rgba light = Hex(0x9AA8B8), dark = Hex(0x3A4450);
    img.VerticalGradient(down ? Hex(0x4A5666) : Hex(0x7A8898), down ? Hex(0x6A7888) : Hex(0x4A5666));
    img.Rect(0, 0, 64, 4, down ? dark : light);
    img.Rect(0, 0, 4, 64, down ? dark : light);
    img.Rect(0, 60, 64, 64, down ? light : dark);
    img.Rect(60, 0, 64, 64, down ? light : dark);
    return img;
}

Image DeleteIcon() {
    Image img = Icon();
    img.Line(16, 16, 48, 48, 8, kAlarm);
    img.Line(48, 16, 16, 48, 8, kAlarm);
    return img;
}

Image LockGridIcon() {
    // The 12-pixel grid is the backdrop, and the padlock covers its lower right. The ring is
    // centred on the top edge of the body in the same colour, so only its upper half stands out as
    // the shackle.
    Image img = GridIcon(12);
    img.Rect(30, 34, 56, 56, kGoldTone);
    img.Ring(43, 34, 9, 3, kGoldTone);
    img.Rect(41, 40, 45, 50, kInk);
    return img;
}

Image MagnetIcon() {
    Image img = Icon();
    // A horseshoe magnet, poles down: the outer arc over the top, down the right leg, back
    // along the inner arc and down the left leg.
    Points shape;
    for (int i = 0; i <= 16; ++i) {
        // Angles from pi to 2 pi have a negative sine, which is upwards here, so the outer arc
        // goes from (12, 30) over the top to (52, 30). The inner loop counts backwards to keep the
        // outline a single path that does not cross itself.
        float t = kPi + kPi * i / 16.0f;
        shape.push_back({32 + 20 * std::cos(t), 30 + 20 * std::sin(t)});
    }
    shape.push_back({52, 50});
    shape.push_back({42, 50});
    for (int i = 16; i >= 0; --i) {
        float t = kPi + kPi * i / 16.0f;
        shape.push_back({32 + 10 * std::cos(t), 30 + 10 * std::sin(t)});
    }
    shape.push_back({22, 50});
    shape.push_back({12, 50});
    img.Polygon(shape, kAlarm);
    img.Rect(12, 50, 22, 57, Hex(0xE0E0E0));
    img.Rect(42, 50, 52, 57, Hex(0xE0E0E0));
    return img;
}

Image FlipIcon(bool horizontal) {
    Image img = Icon();
    Points left = {{8, 32}, {26, 16}, {26, 48}}, right = {{56, 32}, {38, 16}, {38, 48}};
    // The points arrive as a copy. Swapping x and y mirrors them across the diagonal, so the left
    // arrow's tip (8, 32) moves to (32, 8) and the pair becomes top and bottom.
    auto turn = [&](Points p) {
        if (!horizontal) {
            for (auto& q : p) std::swap(q.first, q.second);
        }
        return p;
    };
    img.Polygon(turn(left), kWhite);
    img.Polygon(turn(right), Hex(0x80A0C0));
    if (horizontal) {
        img.Rect(31, 8, 33, 56, Hex(0xFFD040));
    } else {
        img.Rect(8, 31, 56, 33, Hex(0xFFD040));
    }
    return img;
}

Image CopyIcon() {
    Image img = Icon();
    img.Rect(12, 10, 40, 44, Hex(0x80A0C0));
    img.Frame(12, 10, 40, 44, 2, kInk);
    img.Rect(24, 22, 52, 56, kWhite);
    img.Frame(24, 22, 52, 56, 2, kInk);
    return img;
}

// The index goes straight into kTeamColours without a check, so it must be 0 to 7.
Image ColourIcon(int c) {
    Image img = Icon();
    img.Rect(14, 10, 18, 56, Hex(0xD0D0D0));
    img.Polygon({{18, 10}, {52, 18}, {18, 30}}, kTeamColours[c]);
    img.Rect(10, 54, 26, 58, Hex(0xD0D0D0));
    return img;
}

Image HintsIcon() {
    Image img = Icon(Hex(0x305070), Hex(0x182838));
    img.Circle(32, 30, 20, Hex(0xF0E060));
    Caption(img, "?", 16, 4, kInk);
    return img;
}

Image ToggleScrollIcon() {
    Image img = Icon();
    for (int i = 0; i < 4; ++i) {
        // The same upward arrow is used four times, each on its own transparent layer, so that
        // blending adds only its pixels to the icon.
        Image arrow(64, 64, Hex(0, 0));
        arrow.Polygon({{32, 6}, {42, 18}, {22, 18}}, kWhite);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                int sx = x, sy = y;  // rotate the arrow by quarter turns
                // This looks up the source pixel for a target pixel, so the rotation leaves no
                // holes. One turn reads (y, 63 - x): the target (57, 32) takes the tip at (32, 6),
                // so the second arrow points right. The third points down and the fourth left.
                for (int k = 0; k < i; ++k) {
                    int t = sx;
                    sx = sy;
                    sy = 63 - t;
                }
                img.Blend(x, y, arrow.At(sx, sy));
            }
        }
    }
    img.Rect(24, 24, 40, 40, Hex(0x60C0FF));
    return img;
}

Image UpgradeTurretIcon(int barrels, bool armour) {
    Image img = Icon();
    DrawTurret(img, kTeamColours[0], barrels, armour);
    return img;
}

Image CrateTexture() {
    Image img(128, 128, Hex(0xA07040));
    for (int i = 0; i < 128; i += 16) img.Rect(0, i, 128, i + 1, Hex(0x6A4420));
    // The grain comes after the plank lines and before the frame, so the planks look rough while
    // the frame, the brace and the sign stay flat.
    img.Noise(83, 8, 0.15f);
    img.Frame(0, 0, 128, 128, 12, Hex(0x7A5028));
    img.Line(10, 10, 118, 118, 12, Hex(0x7A5028));
    img.Circle(64, 64, 26, Hex(0xE8D040));
    img.Text(64 - Image::TextWidth("?", 5) / 2, 47, "?", 5, Hex(0x402810));
    return img;
}

Image BarrelTexture() {
    Image img(64, 64, Hex(0x6E7882));
    img.Noise(84, 4, 0.08f);
    // A faint white line on every second row gives the metal a brushed look.
    for (int y = 0; y < 64; y += 2) img.Rect(0, y, 64, y + 1, Hex(0xFFFFFF, 10));
    return img;
}

Image VolcanoTexture() {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            float n = FractalNoise(85, 4, x / 128.0f, y / 128.0f, 4);
            // Veins follow the places where the noise crosses zero, which form thin winding lines.
            // The colour runs from full lava at 0 to plain rock at 0.06, so a value of 0.03 is an
            // even mix and the veins have soft edges.
            float vein = std::fabs(ValueNoise(86, 6, x / 128.0f, y / 128.0f));
            Rgba rock = Mix(Hex(0x2A2420), Hex(0x5A4A40), n * 0.5f + 0.5f);
            img.At(x, y) = vein < 0.06f ? Mix(Hex(0xFF7020), rock, vein / 0.06f) : rock;
        }
    }
    return img;
}

Image NukeIcon() {
    Image img = Icon(Hex(0x4A3A20), Hex(0x201808));
    img.Circle(32, 32, 24, Hex(0xF0D020));
    for (int i = 0; i < 3; ++i) {
        // The blades point to -90, 30 and 150 degrees, the first straight up. Each is a fan 60
        // degrees wide, made of the centre and nine points along its arc.
        float t = -kPi / 2 + i * 2 * kPi / 3;
        Points blade = {{32, 32}};
        for (int k = 0; k <= 8; ++k) {
            float a = t - kPi / 6 + k * (kPi / 3) / 8;
            blade.push_back({32 + 21 * std::cos(a), 32 + 21 * std::sin(a)});
        }
        img.Polygon(blade, kInk);
    }
    // A yellow disc under a smaller dark one hides where the blades meet and leaves a thin ring
    // round the hub.
    img.Circle(32, 32, 7, Hex(0xF0D020));
    img.Circle(32, 32, 5, kInk);
    return img;
}

Image RocketIcon() {
    Image img = Icon();
    img.Polygon({{32, 6}, {40, 20}, {40, 46}, {24, 46}, {24, 20}}, Hex(0xE0E0E0));
    img.Polygon({{32, 6}, {40, 20}, {24, 20}}, kAlarm);
    img.Polygon({{24, 36}, {14, 50}, {24, 46}}, kAlarm);
    img.Polygon({{40, 36}, {50, 50}, {40, 46}}, kAlarm);
    img.Polygon({{26, 46}, {38, 46}, {32, 60}}, Hex(0xFFA020));
    return img;
}

Image GatlingIcon() {
    Image img = Icon();
    // Barrels are 5 pixels thick and 9 apart, starting at y = 20, 29 and 38. The block and the
    // band painted afterwards cover parts of them, so the three read as one bundle.
    for (int i = 0; i < 3; ++i) img.Rect(10, 20 + i * 9, 56, 25 + i * 9, kMetal);
    img.Rect(6, 16, 22, 48, kDarkMetal);
    img.Rect(48, 16, 52, 48, kDarkMetal);
    return img;
}

Image ShotgunIcon() {
    Image img = Icon();
    img.Rect(8, 24, 56, 30, kMetal);
    img.Rect(8, 32, 56, 38, kMetal);
    img.Rect(26, 39, 40, 46, Hex(0x6A4A2A));
    for (int i = 0; i < 5; ++i) img.Circle(58, 16.0f + i * 8, 2, Hex(0xFFE060));
    return img;
}

Image ShotIcon() {
    Image img = Icon();
    img.Rect(6, 28, 40, 36, kMetal);
    img.Circle(48, 32, 7, Hex(0xFFE060));
    img.Line(20, 20, 34, 20, 2, Hex(0xFFFFFF, 120));
    img.Line(20, 44, 34, 44, 2, Hex(0xFFFFFF, 120));
    return img;
}

Image FlameIcon() {
    Image img = Icon(Hex(0x402010), Hex(0x180800));
    img.Polygon({{32, 4}, {46, 30}, {44, 50}, {32, 60}, {20, 50}, {18, 30}}, Hex(0xFF5010));
    img.Polygon({{32, 20}, {40, 38}, {38, 50}, {32, 56}, {26, 50}, {24, 38}}, Hex(0xFFC030));
    img.Circle(32, 48, 5, Hex(0xFFF0A0));
    return img;
}

Image HomingIcon() {
    Image img = Icon();
    for (int i = 0; i < 16; ++i) {
        float t0 = i / 16.0f, t1 = (i + 1) / 16.0f;
        // The trail runs from (8, 56) to (48, 26), a straight climb with a sine bulge of up to 10
        // pixels; halfway it passes (28, 31). Its end is also the missile's front point, so moving
        // one means moving the other.
        img.Line(8 + 40 * t0, 56 - 10 * std::sin(t0 * kPi) - 30 * t0, 8 + 40 * t1, 56 - 10 * std::sin(t1 * kPi) - 30 * t1, 2,
                 Hex(0xFFFFFF, 140));
    }
    img.Ring(46, 20, 12, 3, kAlarm);
    img.Circle(46, 20, 3, kAlarm);
    img.Polygon({{48, 26}, {40, 22}, {38, 32}}, Hex(0xE0E0E0));
    return img;
}

// ---- Pictures with alpha ----

Image AlphaArrow(bool right) {
    // The clear pixels are white with zero alpha, not black, so smoothing the picture when it is
    // scaled does not draw a dark rim into the arrow's edge.
    Image img(64, 64, Hex(0xFFFFFF, 0));
    if (right) {
        img.Polygon({{56, 32}, {32, 10}, {32, 22}, {8, 22}, {8, 42}, {32, 42}, {32, 54}}, kWhite);
    } else {
        DrawArrowUp(img, kWhite);
    }
    return img;
}

Image PlayerIcon() {
    Image img(64, 64, Hex(0xFFFFFF, 0));
    img.Circle(32, 18, 12, kWhite);
    img.Polygon({{12, 60}, {16, 38}, {26, 32}, {38, 32}, {48, 38}, {52, 60}}, kWhite);
    return img;
}

Image GamepadIcon() {
    Image img(128, 128, Hex(0xFFFFFF, 0));
    img.Circle(34, 64, 26, Hex(0xD8DCE4));
    img.Circle(94, 64, 26, Hex(0xD8DCE4));
    // A rectangle between the centres of the two discs joins them into one body with rounded
    // grips.
    img.Rect(34, 40, 94, 86, Hex(0xD8DCE4));
    img.Rect(22, 60, 46, 68, kInk);
    img.Rect(30, 52, 38, 76, kInk);
    img.Circle(90, 56, 5, kAlarm);
    img.Circle(100, 66, 5, Hex(0x3060E0));
    img.Circle(80, 66, 5, Hex(0x30B030));
    img.Circle(90, 76, 5, Hex(0xE0C020));
    return img;
}

Image KeyboardIcon() {
    Image img(128, 128, Hex(0xFFFFFF, 0));
    img.Rect(6, 36, 122, 94, Hex(0xD8DCE4));
    for (int r = 0; r < 4; ++r) {
        // Keys are 9 pixels wide on a 12-pixel pitch, and odd rows shift by 4. The last key of a
        // shifted row ends at 121, just inside the case at 122, so a wider key or shift would
        // stick out.
        for (int k = 0; k < 9; ++k) img.Rect(12 + k * 12 + (r % 2) * 4, 42 + r * 12, 21 + k * 12 + (r % 2) * 4, 51 + r * 12, Hex(0x505864));
    }
    img.Rect(36, 84, 92, 90, Hex(0x505864));
    return img;
}

Image CrossIcon() {
    Image img(64, 64, Hex(0xFFFFFF, 0));
    img.Line(10, 10, 54, 54, 9, kAlarm);
    img.Line(54, 10, 10, 54, 9, kAlarm);
    return img;
}

Image HintsPicture() {
    Image img(128, 128, Hex(0xFFFFFF, 0));
    // The translucent black disc is 6 pixels larger in radius than the yellow one and remains
    // visible as a soft dark ring, which sets the sign off from what lies behind it.
    img.Circle(64, 64, 56, Hex(0x000000, 140));
    img.Circle(64, 64, 50, Hex(0xF0D040));
    img.Text(64 - Image::TextWidth("?", 10) / 2, 29, "?", 10, kInk);
    return img;
}

Image MapBorder() {
    Image img(512, 512, Hex(0x000000, 0));
    // Three frames build up the rim: a 20-pixel base, a lighter 6-pixel outer edge and a dark line
    // near the inner edge. Nothing is painted across the middle, so it keeps the zero alpha it
    // started with.
    img.Frame(0, 0, 512, 512, 20, Hex(0x4A525C));
    img.Frame(0, 0, 512, 512, 6, Hex(0x8A939E));
    img.Frame(18, 18, 494, 494, 3, Hex(0x1A1E24));
    for (int corner = 0; corner < 4; ++corner) {
        // The low part of the number picks the side and the high part the row: 0 is top left, 1
        // top right, 2 bottom left and 3 bottom right. A 40-pixel plate at 472 ends exactly at
        // 512.
        int x = corner % 2 ? 472 : 0, y = corner / 2 ? 472 : 0;
        img.Rect(x, y, x + 40, y + 40, Hex(0x6A737E));
        img.Circle(x + 20.0f, y + 20.0f, 6, Hex(0x2A2E34));
    }
    return img;
}

Image ScrollIcon() {
    Image img(64, 64, Hex(0xFFFFFF, 0));
    img.Ring(32, 32, 24, 5, kWhite);
    img.Polygon({{32, 2}, {42, 14}, {22, 14}}, kWhite);
    img.Polygon({{32, 62}, {42, 50}, {22, 50}}, kWhite);
    img.Polygon({{2, 32}, {14, 22}, {14, 42}}, kWhite);
    img.Polygon({{62, 32}, {50, 22}, {50, 42}}, kWhite);
    return img;
}

// ---- The large screens ----

Image Title() {
    Image img = Backdrop(2048, 1024, Hex(0x0C1A30), Hex(0x3A2A20), 82);
    // Five tanks stand 360 pixels apart, from x = 300 to 1740, with every second one 40 pixels
    // lower. They use the first five team colours, darkened so that the title stands out.
    for (int i = 0; i < 5; ++i) DrawTank(img, 300.0f + i * 360, 860.0f + (i % 2) * 40, 40, Scale(kTeamColours[i], 0.7f));
    const char* title = "TARVOK VIRUDI";
    int scale = 22, w = Image::TextWidth(title, scale);
    // The shadow is the same text moved by 8 pixels each way and must be painted before the gold
    // letters. All positions come from the measured width w, so a changed title stays centred and
    // its underline keeps the same length.
    img.Text((2048 - w) / 2 + 8, 148, title, scale, Hex(0x000000, 180));
    img.Text((2048 - w) / 2, 140, title, scale, Hex(0xE8C040));
    img.Rect((2048 - w) / 2, 310, (2048 + w) / 2, 318, Hex(0xE8C040));
    return img;
}

Image EndScreen() {
    Image img = Backdrop(2048, 1024, Hex(0x06080C), Hex(0x20180E), 99);
    img.Noise(990, 8, 0.15f);
    // The whole set of team colours lines up here, 252 pixels apart from x = 140 to 1904, which
    // leaves nearly equal margins on both sides.
    for (int i = 0; i < 8; ++i) DrawTank(img, 140.0f + i * 252, 940, 24, Scale(kTeamColours[i], 0.55f));
    return img;
}

Image PleaseWait() {
    Image img = Backdrop(1024, 512, Hex(0x0C1A30), Hex(0x1A1410), 5);
    const char* text = "PLEASE WAIT";
    int scale = 9, w = Image::TextWidth(text, scale);
    img.Text((1024 - w) / 2, 220, text, scale, Hex(0xE8C040));
    return img;
}

// The maker's logo: the name in large block letters over a bar.
Image Logo() {
    Image img(1024, 256, kBlack);
    const char* name = "DREVIK";
    int scale = 24, w = Image::TextWidth(name, scale);
    for (int y = 0; y < 256; ++y) {
        // The gradient covers only the first 1020 columns, so the last four stay black. The name
        // and the bar are centred on 1020 for the same reason, not on the full 1024.
        for (int x = 0; x < 1020; ++x) img.At(x, y) = Mix(Hex(0x000000), Hex(0x102040), y / 255.0f);
    }
    img.Text((1020 - w) / 2, 24, name, scale, Hex(0xF0F4FF));
    img.Rect((1020 - w) / 2, 208, (1020 + w) / 2, 220, Hex(0x40A0F0));
    return img;
}

}  // namespace

// Returns one byte per pixel, row after row from the top: 1 inside a letter and 0 outside. Pixel
// (x, y) is at y * kMaskWidth + x.
std::vector<uint8_t> IntroMask() {
    // The maker's name in the block font, scaled up to fill the 298 x 67 field.
    std::vector<uint8_t> mask(static_cast<size_t>(kMaskWidth) * kMaskHeight, 0);
    const std::string_view name = "DREVIK";
    // Glyphs are 7 rows high, so scale 7 makes 49 rows; in a field 67 high the text starts at row
    // 9.
    const int scale = 7, w = Image::TextWidth(name, scale), h = 7 * scale;
    Image img(kMaskWidth, kMaskHeight, kBlack);
    img.Text((kMaskWidth - w) / 2, (kMaskHeight - h) / 2, name, scale, kWhite);
    for (int y = 0; y < kMaskHeight; ++y) {
        // The letters are white on black, so the red channel alone tells them apart.
        for (int x = 0; x < kMaskWidth; ++x) mask[static_cast<size_t>(y) * kMaskWidth + x] = img.At(x, y).r > 127 ? 1 : 0;
    }
    return mask;
}

// The position in the list is the slot number, so entries must not be moved or removed. Slots 13
// and 96 are empty, and slots 8 and 9 share one smoke picture. Each set of eight team pictures
// stays in colour order: plain colours from 0, flags from 57 and windows from 69.
const std::array<std::string, 100>& TextureTable() {
    static const std::array<std::string, 100> table = {
        "green.jpg", "blue.jpg", "red.jpg", "yellow.jpg", "orange.jpg", "purple.jpg", "silver.jpg", "cyan.jpg",
        "smoke.jpg", "smoke.jpg", "lifebar_empty.jpg", "lifebar_full.jpg", "lifebar.jpg", "", "gold.jpg",
        "basewall.jpg", "whitebar.jpg", "door.jpg", "huntericon.jpg", "goldicon.jpg", "tankmain.jpg",
        "turretmain.jpg", "arrowup.tga", "arrowright.tga", "player.tga", "black.jpg", "huntericon_disabled.jpg",
        "speed1icon.jpg", "speed2icon.jpg", "ship_f1_icon.jpg", "ship_f2_icon.jpg", "grid.jpg", "densergrid.jpg",
        "sparsergrid.jpg", "zoomin.jpg", "zoomout.jpg", "lamp.jpg", "rotate_clockwise.jpg",
        "rotate_counterclockwise.jpg", "factoryicon.jpg", "base.jpg", "wallicon.jpg", "volcanoicon.jpg",
        "arrowup.jpg", "arrowdown.jpg", "buttondown.jpg", "buttonup.jpg", "delete.jpg", "lockgrid.jpg",
        "morelight.jpg", "lesslight.jpg", "gamepad.tga", "keyboard.tga", "magneto.jpg", "fliphorizontal.jpg",
        "flipvertical.jpg", "copy.jpg", "greenicon.jpg", "blueicon.jpg", "redicon.jpg", "yellowicon.jpg",
        "orangeicon.jpg", "purpleicon.jpg", "silvericon.jpg", "cyanicon.jpg", "zoomin2.jpg", "zoomout2.jpg",
        "zoomgameview.jpg", "togglescroll.jpg", "greenwindow.jpg", "bluewindow.jpg", "redwindow.jpg",
        "yellowwindow.jpg", "orangewindow.jpg", "purplewindow.jpg", "silverwindow.jpg", "cyanwindow.jpg",
        "doubleturret.jpg", "tripleturret.jpg", "doubleturretarmor.jpg", "tripleturretarmor.jpg", "turretarmor.jpg",
        "title.jpg", "crate.jpg", "barrel.jpg", "volcano.jpg", "nuke.jpg", "rocket.jpg", "gatling.jpg", "shotgun.jpg",
        "shot.jpg", "flamethrower.jpg", "homingmissile.jpg", "cross.tga", "hintsicon.jpg", "hints.tga", "",
        "mapborder.tga", "scrollicon.tga", "endscreen.jpg",
    };
    return table;
}

const std::vector<TextureFile>& TextureFiles() {
    // The list is built by a lambda on the first call and kept from then on, so later calls return
    // the same vector. Building it stores the painters without running them.
    static const std::vector<TextureFile> files = [] {
        std::vector<TextureFile> f;
        auto add = [&](std::string path, const char* what, std::function<Image()> paint) {
            f.push_back({std::move(path), what, std::move(paint)});
        };
        auto tex = [&](const char* name, const char* what, std::function<Image()> paint) {
            // The name is copied into a new string at once. That is why the loop below can pass
            // c_str() of a temporary, which lives only until the end of the call.
            add(std::string("Textures/") + name, what, std::move(paint));
        };
        for (int c = 0; c < 8; ++c) {
            Rgba colour = kTeamColours[c];
            // Painters run long after this loop has ended, so colour and c are captured by value;
            // references would dangle. Seeds 100 to 107 give the eight swatches different grain.
            tex((std::string(kColourNames[c]) + ".jpg").c_str(), "team colour", [=] { return Colour(colour, 100 + c); });
            tex((std::string(kColourNames[c]) + "window.jpg").c_str(), "team-tinted window glass", [=] { return Glass(colour); });
            tex((std::string(kColourNames[c]) + "icon.jpg").c_str(), "editor: colour flag", [=] { return ColourIcon(c); });
        }
        // Painters without parameters go in directly; those that need arguments are wrapped in a
        // lambda that fixes them.
        tex("smoke.jpg", "soft white puff on black, drawn additively", Smoke);
        tex("lifebar_empty.jpg", "health bar background", [] { return LifeBar(Hex(0x502020), Hex(0x202020)); });
        tex("lifebar_full.jpg", "health bar fill", [] { return LifeBar(Hex(0x30D040), Hex(0x206020)); });
        tex("lifebar.jpg", "building health bar", [] { return LifeBar(Hex(0xE0C030), Hex(0x403010)); });
        tex("gold.jpg", "gold nugget surface", GoldTexture);
        tex("basewall.jpg", "concrete blocks of the base walls", BaseWall);
        tex("whitebar.jpg", "plain white", [] { return Colour(Hex(0xF4F4F4), 16); });
        tex("door.jpg", "door plate with a yellow edge band", Door);
        tex("huntericon.jpg", "upgrade: hunter", [] { return HunterIcon(true); });
        tex("huntericon_disabled.jpg", "upgrade: hunter, not available", [] { return HunterIcon(false); });
        tex("goldicon.jpg", "gold coin", GoldIcon);
        tex("tankmain.jpg", "tank from above", TankIcon);
        tex("turretmain.jpg", "gun turret", TurretIcon);
        tex("black.jpg", "plain black", [] { return Image(64, 64, kBlack); });
        tex("speed1icon.jpg", "upgrade: ship speed 1", [] { return SpeedIcon(1); });
        tex("speed2icon.jpg", "upgrade: ship speed 2", [] { return SpeedIcon(2); });
        tex("ship_f1_icon.jpg", "upgrade: ship firepower 1", [] { return ShipFireIcon(0); });
        tex("ship_f2_icon.jpg", "upgrade: ship firepower 2", [] { return ShipFireIcon(1); });
        tex("grid.jpg", "editor: show grid", [] { return GridIcon(12); });
        tex("densergrid.jpg", "editor: denser grid", [] { return GridIcon(6); });
        tex("sparsergrid.jpg", "editor: sparser grid", [] { return GridIcon(24); });
        tex("zoomin.jpg", "editor: zoom in", [] { return DrawZoomIcon('+', Hex(0x8ABCE0)); });
        tex("zoomout.jpg", "editor: zoom out", [] { return DrawZoomIcon('-', Hex(0x8ABCE0)); });
        tex("zoomin2.jpg", "editor: zoom in a lot", [] { return DrawZoomIcon('+', Hex(0xE0C060)); });
        tex("zoomout2.jpg", "editor: zoom out a lot", [] { return DrawZoomIcon('-', Hex(0xE0C060)); });
        tex("zoomgameview.jpg", "editor: the game's zoom", [] { return DrawZoomIcon('v', Hex(0x90E090)); });
        tex("lamp.jpg", "editor: light", LampIcon);
        tex("morelight.jpg", "editor: more light", [] { return LightIcon('+'); });
        tex("lesslight.jpg", "editor: less light", [] { return LightIcon('-'); });
        tex("rotate_clockwise.jpg", "editor: turn clockwise", [] { return TurnIcon(true); });
        tex("rotate_counterclockwise.jpg", "editor: turn counter-clockwise", [] { return TurnIcon(false); });
        tex("factoryicon.jpg", "editor: factory", FactoryIcon);
        tex("base.jpg", "editor: base", BaseIcon);
        tex("wallicon.jpg", "editor: walls", WallIcon);
        tex("volcanoicon.jpg", "editor: volcano", VolcanoIcon);
        // The up arrow exists twice with different content: this .jpg is an icon with a backdrop,
        // while the .tga of the same name further down is a bare white arrow with alpha.
        tex("arrowup.jpg", "editor: up", [] { return ArrowIcon(true); });
        tex("arrowdown.jpg", "editor: down", [] { return ArrowIcon(false); });
        tex("buttondown.jpg", "pressed button backdrop", [] { return ButtonIcon(true); });
        tex("buttonup.jpg", "raised button backdrop", [] { return ButtonIcon(false); });
        tex("delete.jpg", "editor: delete", DeleteIcon);
        tex("lockgrid.jpg", "editor: snap to grid", LockGridIcon);
        tex("magneto.jpg", "magnetic tower", MagnetIcon);
        tex("fliphorizontal.jpg", "editor: mirror left-right", [] { return FlipIcon(true); });
        tex("flipvertical.jpg", "editor: mirror top-bottom", [] { return FlipIcon(false); });
        tex("copy.jpg", "editor: copy", CopyIcon);
        tex("hintsicon.jpg", "editor: hints", HintsIcon);
        tex("togglescroll.jpg", "editor: scrolling map", ToggleScrollIcon);
        tex("doubleturret.jpg", "upgrade: two-barrel turrets", [] { return UpgradeTurretIcon(2, false); });
        tex("tripleturret.jpg", "upgrade: three-barrel turrets", [] { return UpgradeTurretIcon(3, false); });
        tex("turretarmor.jpg", "upgrade: turret armour", [] { return UpgradeTurretIcon(1, true); });
        tex("doubleturretarmor.jpg", "two-barrel armoured turret", [] { return UpgradeTurretIcon(2, true); });
        tex("tripleturretarmor.jpg", "three-barrel armoured turret", [] { return UpgradeTurretIcon(3, true); });
        tex("crate.jpg", "weapon crate planks", CrateTexture);
        tex("barrel.jpg", "gun metal", BarrelTexture);
        tex("volcano.jpg", "volcanic rock with lava veins", VolcanoTexture);
        tex("nuke.jpg", "weapon: nuke", NukeIcon);
        tex("rocket.jpg", "weapon: rocket", RocketIcon);
        tex("gatling.jpg", "weapon: gatling", GatlingIcon);
        tex("shotgun.jpg", "weapon: shotgun", ShotgunIcon);
        tex("shot.jpg", "weapon: cannon", ShotIcon);
        tex("flamethrower.jpg", "weapon: flamethrower", FlameIcon);
        tex("homingmissile.jpg", "weapon: homing missile", HomingIcon);
        tex("arrowup.tga", "pointer up, with alpha", [] { return AlphaArrow(false); });
        tex("arrowright.tga", "pointer right, with alpha", [] { return AlphaArrow(true); });
        tex("player.tga", "player slot, with alpha", PlayerIcon);
        tex("gamepad.tga", "game controller, with alpha", GamepadIcon);
        tex("keyboard.tga", "keyboard, with alpha", KeyboardIcon);
        tex("cross.tga", "refused corner, with alpha", CrossIcon);
        tex("hints.tga", "hint sign, with alpha", HintsPicture);
        tex("mapborder.tga", "minimap frame, transparent inside", MapBorder);
        tex("scrollicon.tga", "scrolling map marker, with alpha", ScrollIcon);
        tex("title.jpg", "title screen", Title);
        tex("endscreen.jpg", "credits backdrop", EndScreen);
        tex("pleasewait.jpg", "please-wait screen", PleaseWait);
        tex("DRV.jpg", "the maker's logo", Logo);

        // Ground textures (seamless) and wall and roof textures.
        auto ground = [&](const char* name, const char* what, std::function<Image()> paint) {
            // These pictures and the wall set below go into subfolders of their own and have no
            // slot in TextureTable.
            add(std::string("Textures/backgrounds/") + name, what, std::move(paint));
        };
        ground("floor.jpg", "grey stone floor tiles", [] { return Tiles(Hex(0x6A6E68), Hex(0x3A3C38), 4, 200); });
        ground("blueground.jpg", "blue-grey metal plates", [] { return Tiles(Hex(0x4A5A78), Hex(0x263040), 8, 201); });
        ground("wetsand.jpg", "dark wet sand", [] { return Ground(Hex(0x8A7654), Hex(0x5A4A34), 202); });
        ground("dirt_wrap.jpg", "brown dirt", [] { return Ground(Hex(0x6A5032), Hex(0x3E2E1C), 203); });
        ground("flamesand_wrap.jpg", "red desert sand", [] { return Ground(Hex(0xC07040), Hex(0x804020), 204); });
        ground("gray.jpg", "grey gravel", [] { return Ground(Hex(0x808080), Hex(0x505050), 205); });
        ground("grass.jpg", "grassland", [] { return Ground(Hex(0x4A7A30), Hex(0x2A4A1A), 206); });
        auto wall = [&](const char* name, const char* what, std::function<Image()> paint) {
            add(std::string("Textures/walls/") + name, what, std::move(paint));
        };
        wall("wall.jpg", "grey stone blocks", [] { return Masonry(Hex(0x8A8C90), Hex(0x404246), 4, 2, 300); });
        // Tiles defaults to 512 pixels and Masonry to 256, so the tiled wall pictures pass 256 to
        // match the size of the others in this set.
        wall("roof.jpg", "dark roof plates", [] { return Tiles(Hex(0x3A3E44), Hex(0x1C1E22), 4, 301, 256); });
        wall("brown.jpg", "brown bricks", [] { return Masonry(Hex(0x8A4A2A), Hex(0x3A2418), 8, 4, 302); });
        wall("darkstone.jpg", "dark stone", [] { return Masonry(Hex(0x3E4048), Hex(0x1A1A1E), 3, 2, 303); });
        wall("sand.jpg", "sandstone", [] { return Masonry(Hex(0xC8A870), Hex(0x7A6440), 4, 2, 304); });
        wall("silver.jpg", "brushed metal", [] { return Tiles(Hex(0xA8B0B8), Hex(0x5A6068), 2, 305, 256); });
        return f;
    }();
    return files;
}

}  // namespace makedata
