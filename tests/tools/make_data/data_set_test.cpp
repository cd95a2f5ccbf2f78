// The data set as the game will read it: every file its tables name is there and well formed,
// models keep the conventions the rules rely on, and the tool writes the same bytes every time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "platform/os/files.h"
#include "platform/os/numbers.h"
#include "platform/os/process.h"
#include "support/temp_dir.h"
#include "tables.h"
#include "xreader.h"

namespace {

using namespace datatest;

const std::string kData = TV_DATA_DIR;

std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(os::ReadFile(kData + "/" + path, bytes, &error)) << error;
    return bytes;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

makedata::XMesh LoadModel(const std::string& file) {
    std::string text, error;
    EXPECT_TRUE(os::ReadTextFile(kData + "/Models/" + file, text, &error)) << error;
    makedata::XMesh mesh;
    EXPECT_TRUE(makedata::ReadXFile(text, mesh, error)) << file << ": " << error;
    return mesh;
}

struct Box {
    math::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Box Bounds(const makedata::XMesh& m) {
    Box b;
    for (const math::Vec3& p : m.positions) {
        b.lo = {std::fmin(b.lo.x, p.x), std::fmin(b.lo.y, p.y), std::fmin(b.lo.z, p.z)};
        b.hi = {std::fmax(b.hi.x, p.x), std::fmax(b.hi.y, p.y), std::fmax(b.hi.z, p.z)};
    }
    return b;
}

// Width, height and a flag for alpha of a JPEG (from its frame header) or TGA (its header).
struct Picture {
    uint32_t width = 0, height = 0;
    bool alpha = false;
};

Picture Probe(const std::string& path) {
    std::vector<uint8_t> b = Read(path);
    Picture p;
    if (path.ends_with(".tga")) {
        if (b.size() < 18 || b[2] != 2) return p;
        p.width = Le(b, 12, 2), p.height = Le(b, 14, 2);
        p.alpha = b[16] == 32 && (b[17] & 0x0F) == 8 && b.size() == 18 + size_t{p.width} * p.height * 4;
        return p;
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[b.size() - 2] != 0xFF || b[b.size() - 1] != 0xD9) return p;
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF) return p;
        uint8_t marker = b[i + 1];
        uint32_t len = (uint32_t{b[i + 2]} << 8) | b[i + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            p.height = (uint32_t{b[i + 5]} << 8) | b[i + 6];
            p.width = (uint32_t{b[i + 7]} << 8) | b[i + 8];
            return p;
        }
        i += 2 + len;
    }
    return p;
}

TEST(DataSet, EveryTextureOfTheTableIsAPowerOfTwoPicture) {
    ASSERT_EQ(kTextureTable.size(), 100u);
    for (const std::string& name : kTextureTable) {
        if (name.empty()) continue;
        SCOPED_TRACE(name);
        Picture p = Probe("Textures/" + name);
        EXPECT_TRUE(PowerOfTwo(p.width) && PowerOfTwo(p.height)) << p.width << " x " << p.height;
        EXPECT_GE(p.width, 64u);  // source rectangles are counted in 64-texel units
        if (name.ends_with(".tga")) {
            EXPECT_TRUE(p.alpha);
        }
    }
}

TEST(DataSet, PicturesHaveTheSizesTheirDrawingAssumes) {
    struct Case {
        std::string file;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"Textures/title.jpg", 2048, 1024},   {"Textures/endscreen.jpg", 2048, 1024},
        {"Textures/pleasewait.jpg", 1024, 512}, {"Textures/DRV.jpg", 1024, 256},
        {"Textures/mapborder.tga", 512, 512}, {"Textures/hints.tga", 128, 128},
        {"Textures/cross.tga", 64, 64},       {"Textures/barrel.jpg", 64, 64},
        {"Textures/buttonup.jpg", 64, 64},    {"Textures/buttondown.jpg", 64, 64},
    };
    for (const Case& c : cases) {
        Picture p = Probe(c.file);
        EXPECT_EQ(p.width, c.width) << c.file;
        EXPECT_EQ(p.height, c.height) << c.file;
    }
    // The editor's tool buttons show exactly the top-left 64 x 64 texels.
    for (const char* icon : {"wallicon", "base", "tankmain", "turretmain", "magneto", "volcanoicon", "factoryicon",
                             "delete", "fliphorizontal", "flipvertical", "rotate_clockwise", "rotate_counterclockwise",
                             "copy", "arrowup", "arrowdown", "greenicon", "cyanicon", "hintsicon", "togglescroll",
                             "zoomin2", "zoomout2", "zoomgameview", "zoomin", "zoomout", "grid", "lockgrid",
                             "densergrid", "sparsergrid"}) {
        Picture p = Probe(std::string("Textures/") + icon + ".jpg");
        EXPECT_TRUE(p.width == 64 && p.height == 64) << icon;
    }
    // Ground and walls the editor offers, with the defaults a new map uses.
    for (const char* file : {"Textures/backgrounds/floor.jpg", "Textures/walls/wall.jpg", "Textures/walls/roof.jpg"}) {
        Picture p = Probe(file);
        EXPECT_TRUE(PowerOfTwo(p.width) && PowerOfTwo(p.height)) << file;
    }
    EXPECT_GE(os::ListDirectory(kData + "/Textures/backgrounds", "*.jpg").size(), 4u);
    EXPECT_GE(os::ListDirectory(kData + "/Textures/walls", "*.jpg").size(), 4u);
}

TEST(DataSet, TheIntroMaskIsOneByteOfZeroOrOnePerCell) {
    std::vector<uint8_t> mask = Read("Textures/DRV_BW.raw");
    ASSERT_EQ(mask.size(), 298u * 67u);
    size_t blocks = 0;
    for (uint8_t b : mask) {
        ASSERT_LE(b, 1);  // no white-space bytes: the reader skips those
        blocks += b;
    }
    EXPECT_GT(blocks, 1000u);
    EXPECT_LT(blocks, mask.size() / 2);
}

TEST(DataSet, EveryModelParsesAndUsesOnlyKnownTextureNames) {
    for (const auto& [file, use] : kModels) {
        SCOPED_TRACE(file);
        makedata::XMesh mesh = LoadModel(file);
        ASSERT_FALSE(mesh.faces.empty());
        std::set<std::string> names(mesh.textures.begin(), mesh.textures.end());
        for (const std::string& name : names) EXPECT_TRUE(kRemapNames.count(name)) << "unknown texture " << name;
        EXPECT_EQ(names.count("GREEN.JPG") == 1, use == kColourSet || use == kWithWindows);
        EXPECT_EQ(names.count("WINDOW.JPG") == 1, use == kWithWindows);
        if (use == kBarrelRecoloured) {
            EXPECT_TRUE(names.count("BARREL.JPG"));
        }
        // Every material is used by some face.
        std::set<int> used(mesh.faceMaterials.begin(), mesh.faceMaterials.end());
        EXPECT_EQ(used.size(), mesh.textures.size());
    }
    for (const char* block : {"0.x", "1.x"}) EXPECT_FALSE(LoadModel(block).faces.empty()) << block;
}

TEST(DataSet, FacesWindClockwiseSeenFromTheirFront) {
    // Left-handed coordinates: a face is clockwise from the side its normal points to exactly
    // when (b - a) x (c - a) points that way too.
    std::vector<std::string> files = {"0.x", "1.x"};
    for (const auto& [file, use] : kModels) files.push_back(file);
    for (const std::string& file : files) {
        makedata::XMesh m = LoadModel(file);
        size_t wrong = 0;
        for (size_t f = 0; f < m.faces.size(); ++f) {
            const auto& i = m.faces[f];
            math::Vec3 g = math::Cross(m.positions[i[1]] - m.positions[i[0]], m.positions[i[2]] - m.positions[i[0]]);
            for (uint32_t n : m.normalFaces[f]) {
                EXPECT_NEAR(math::Length(m.normals[n]), 1.0f, 1e-3f) << file;
                if (math::Dot(g, m.normals[n]) <= 0) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u) << file;
    }
}

// Where each model must sit: origins, sizes and the direction its front points.
TEST(DataSet, ModelsHaveTheShapesTheRulesAssume) {
    struct Case {
        const char* file;
        math::Vec3 lo, hi;  // the bounding box must lie within these
        float bottom;       // lowest y, to 0.05
        int reach;          // the end reaching further from the origin (the pivot): -1 at -z, +1 at +z, 0 none
        int nose;           // the narrow, pointed end, likewise
    };
    const Case cases[] = {
        // Tanks: origin 1.1 above the ground, about 3.8 across, nose along -z.
        {"tank.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.0f, 2.0f}, -1.1f, -1, -1},
        {"rockettank.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.0f, 2.0f}, -1.1f, -1, -1},
        {"tank_pump.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.0f, 2.0f}, -1.1f, -1, -1},
        {"tanknuke.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.5f, 2.0f}, -1.1f, -1, -1},
        {"homingtank.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.5f, 2.0f}, -1.1f, -1, -1},
        {"flametank.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.0f, 2.0f}, -1.1f, -1, -1},
        {"gatlingtank.x", {-1.9f, -1.1f, -3.0f}, {1.9f, 1.0f, 2.0f}, -1.1f, -1, -1},
        // Turret heads turn about their origin with the barrel along +z, muzzle about 5 up.
        {"turrettop.x", {-1.8f, 3.5f, -1.8f}, {1.8f, 6.0f, 2.3f}, 4.0f, 1, 0},
        {"turrettop_upgr.x", {-1.8f, 3.5f, -1.8f}, {1.8f, 6.0f, 2.3f}, 4.0f, 1, 0},
        {"turrettop_upgr2.x", {-1.8f, 3.5f, -1.8f}, {1.8f, 6.0f, 2.3f}, 4.0f, 1, 0},
        {"turretbottom.x", {-2.1f, 0, -2.1f}, {2.1f, 4.5f, 2.1f}, 0, 0, 0},
        {"turretbottom_upgr.x", {-2.3f, 0, -2.3f}, {2.3f, 4.5f, 2.3f}, 0, 0, 0},
        {"magneto_bottom.x", {-2.1f, 0, -2.1f}, {2.1f, 4.0f, 2.1f}, 0, 0, 0},
        {"magneto_top.x", {-2.1f, 3.0f, -2.1f}, {2.1f, 8.0f, 2.1f}, 3.4f, 0, 0},
        // The base: 12 x 12 on the ground; its rocket turret turns about the centre, tubes +z, 10 up.
        {"base.x", {-6, 0, -6}, {6, 9, 6}, 0, 0, 0},
        {"base_rocket.x", {-2, 8, -2}, {2, 12, 3.5f}, 8.4f, 1, 0},
        // Doors fill the 8-wide openings of the 2-thick walls, 4 high: -z, -x, +z, +x.
        {"door1.x", {-4, 0, -6}, {4, 4.2f, -4}, 0, 0, 0},
        {"door2.x", {-6, 0, -4}, {-4, 4.2f, 4}, 0, 0, 0},
        {"door3.x", {-4, 0, 4}, {4, 4.2f, 6}, 0, 0, 0},
        {"door4.x", {4, 0, -4}, {6, 4.2f, 4}, 0, 0, 0},
        {"factory.x", {-6, 0, -6}, {6, 9, 6}, 0, 0, 0},
        // Ships hover with their origin 1 above the ground, nose along -z.
        {"small_ship.x", {-1.6f, -1.0f, -1.95f}, {1.6f, 0.5f, 1.3f}, -1.0f, -1, -1},
        {"ship1a0.x", {-1.6f, -1.0f, -1.95f}, {1.6f, 0.5f, 1.3f}, -1.0f, -1, -1},
        {"ship2a0.x", {-1.6f, -1.0f, -1.95f}, {1.6f, 0.5f, 1.3f}, -1.0f, -1, -1},
        // Shots: rockets and nukes nose -z, missiles +z, bullets round the origin.
        {"rocket.x", {-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, 1.5f}, -0.4f, 0, -1},
        {"nuke.x", {-1, -1, -2}, {1, 1, 2}, -0.8f, 0, -1},
        {"missile.x", {-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, 1.5f}, -0.45f, 0, 1},
        {"bullet.x", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, -0.3f, 0, 0},
        // Pick-ups and scenery stand on their origin.
        {"mineral.x", {-1.2f, 0, -1.2f}, {1.2f, 1.5f, 1.2f}, 0, 0, 0},
        {"crate.x", {-2, 0, -2}, {2, 4, 2}, 0, 0, 0},
        {"volcano.x", {-5.5f, 0, -5.5f}, {5.5f, 5, 5.5f}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        makedata::XMesh mesh = LoadModel(c.file);
        Box b = Bounds(mesh);
        EXPECT_GE(b.lo.x, c.lo.x - 1e-3f);
        EXPECT_GE(b.lo.y, c.lo.y - 1e-3f);
        EXPECT_GE(b.lo.z, c.lo.z - 1e-3f);
        EXPECT_LE(b.hi.x, c.hi.x + 1e-3f);
        EXPECT_LE(b.hi.y, c.hi.y + 1e-3f);
        EXPECT_LE(b.hi.z, c.hi.z + 1e-3f);
        EXPECT_NEAR(b.lo.y, c.bottom, 0.05f);
        if (c.reach != 0) {
            float front = c.reach < 0 ? -b.lo.z : b.hi.z, back = c.reach < 0 ? b.hi.z : -b.lo.z;
            EXPECT_GT(front, back + 0.1f) << "front " << front << ", back " << back;
        }
        if (c.nose != 0) {
            // Only a nose, a barrel or a bow reaches the front end: the slice of the model there
            // is much narrower than at the other end.
            float atLow = 0, atHigh = 0;
            for (const math::Vec3& p : mesh.positions) {
                if (p.z < b.lo.z + 0.1f) atLow = std::fmax(atLow, std::fabs(p.x));
                if (p.z > b.hi.z - 0.1f) atHigh = std::fmax(atHigh, std::fabs(p.x));
            }
            float front = c.nose < 0 ? atLow : atHigh, back = c.nose < 0 ? atHigh : atLow;
            EXPECT_LT(front, back * 0.7f) << "front " << front << ", back " << back;
        }
    }
    // The factory is a trapezoid: 12 wide at local -z, 4 at +z.
    makedata::XMesh factory = LoadModel("factory.x");
    float wideFront = 0, narrowBack = 0;
    for (const math::Vec3& p : factory.positions) {
        if (p.y > 4.9f || p.y < -0.01f) continue;  // the walls, not the roof and chimneys
        if (p.z < -5.99f) wideFront = std::fmax(wideFront, std::fabs(p.x));
        if (p.z > 5.99f) narrowBack = std::fmax(narrowBack, std::fabs(p.x));
    }
    EXPECT_NEAR(wideFront, 6.0f, 1e-3f);
    EXPECT_NEAR(narrowBack, 2.0f, 1e-3f);
}

TEST(DataSet, EverySoundIsAPcmWave) {
    for (const std::string& name : kSounds) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = Read("Sounds/" + name + ".wav");
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        ASSERT_GE(Le(b, 16, 4), 16u);
        EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
        uint32_t channels = Le(b, 22, 2), rate = Le(b, 24, 4), align = Le(b, 32, 2), bits = Le(b, 34, 2);
        EXPECT_TRUE(channels == 1 || channels == 2);
        EXPECT_EQ(rate, 22050u);
        EXPECT_EQ(bits, 16u);
        EXPECT_EQ(align, channels * bits / 8);
        EXPECT_EQ(Le(b, 28, 4), rate * align);
        size_t data = 20 + Le(b, 16, 4);
        ASSERT_EQ(std::string(b.begin() + static_cast<long>(data), b.begin() + static_cast<long>(data) + 4), "data");
        uint32_t size = Le(b, data + 4, 4);
        EXPECT_EQ(size, b.size() - data - 8);
        EXPECT_GT(size, rate / 10 * align);  // at least a tenth of a second
        // Not silent: the loudest sample is at least a quarter of full scale.
        int peak = 0;
        for (size_t i = data + 8; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(Le(b, i, 2))));
        EXPECT_GT(peak, 8000);
    }
}

TEST(DataSet, EveryMusicTrackIsAnMp3Stream) {
    for (const std::string& name : kMusic) {
        std::vector<uint8_t> b = Read("Music/" + name + ".mp3");
        ASSERT_GT(b.size(), 100000u) << name;
        // An MPEG-1 Layer III frame header at the start (lame writes no ID3 tag here).
        EXPECT_EQ(b[0], 0xFF) << name;
        EXPECT_EQ(b[1] & 0xFE, 0xFA) << name;
    }
}

TEST(DataSet, TheTuningFileHoldsEveryValueInItsPlace) {
    std::string text;
    ASSERT_TRUE(os::ReadTextFile(kData + "/GameSettings.txt", text));
    std::istringstream in(text);
    std::vector<std::string> values;
    for (std::string label, value; in >> label >> value;) values.push_back(value);
    // Version, 21 settings, ten weapons of seven values, eight default weapons, two floats.
    ASSERT_EQ(values.size(), 1u + 21u + 70u + 8u + 2u);
    float version = 0;
    ASSERT_TRUE(os::ParseFloat(values[0], version));
    EXPECT_FLOAT_EQ(version, 1.1f);
    for (size_t i = 1; i <= 21; ++i) {
        int v = 0;
        EXPECT_TRUE(os::ParseInt(values[i], v) && v > 0) << "setting " << i << ": " << values[i];
    }
    for (int w = 0; w < 10; ++w) {
        SCOPED_TRACE(w);
        const std::string* block = &values[22 + static_cast<size_t>(w) * 7];
        int ints[7] = {};
        for (int k : {0, 1, 2, 3, 4, 6}) EXPECT_TRUE(os::ParseInt(block[k], ints[k]) && ints[k] >= 0) << block[k];
        float speed = 0;
        EXPECT_TRUE(os::ParseFloat(block[5], speed));
        EXPECT_GT(speed, 0.0f);    // a shot must move; homing steering needs a speed
        EXPECT_GT(ints[3], 0);     // reload
        EXPECT_GT(ints[1], 0);     // tank damage
        if (w >= 4) {
            EXPECT_GT(ints[4], 0);  // crate weapons come with ammunition
        }
    }
    const std::set<std::string> names = {"Cannon", "Rocket", "Shotgun", "Nuke", "Gatling", "Flamethrower", "Homing"};
    for (size_t i = 92; i < 100; ++i) EXPECT_TRUE(names.count(values[i])) << values[i];
    float accel = 0, top = 0;
    EXPECT_TRUE(os::ParseFloat(values[100], accel) && accel > 0);
    EXPECT_TRUE(os::ParseFloat(values[101], top) && top > 0);
}

TEST(DataSet, TheToolWritesTheSameBytesEveryTime) {
    tvtest::TempDir dir;
    std::string out = dir / "data", error;
    ASSERT_EQ(os::RunProcess(TV_MAKE_DATA, {out, TV_MAKE_DATA_SOURCE}, &error), 0) << error;
    // Compare the whole tree with the one the build wrote.
    std::vector<std::string> pending = {""};
    size_t files = 0;
    while (!pending.empty()) {
        std::string rel = pending.back();
        pending.pop_back();
        auto ours = os::ListDirectory(out + rel), built = os::ListDirectory(kData + rel);
        ASSERT_EQ(ours.size(), built.size()) << rel;
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i].name, built[i].name) << rel;
            std::string path = rel + "/" + ours[i].name;
            if (ours[i].isDirectory) {
                pending.push_back(path);
                continue;
            }
            std::vector<uint8_t> a, b;
            ASSERT_TRUE(os::ReadFile(out + path, a) && os::ReadFile(kData + path, b)) << path;
            EXPECT_TRUE(a == b) << path << " differs";
            ++files;
        }
    }
    EXPECT_GT(files, 150u);
}

}  // namespace
