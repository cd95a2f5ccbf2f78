// The data set read through the programs' own loaders: every texture, model, sound, music track,
// effect, force-feedback file and the tuning file loads, and what comes out is what the rules expect.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/riff.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture_loader.h"
#include "platform/gfx/xfile.h"
#include "platform/input/effect_file.h"
#include "platform/os/files.h"
#include "platform/os/tick.h"
#include "shell/music/mp3_player.h"
#include "support/temp_dir.h"
#include "tables.h"
#include "world/map/game_map.h"
#include "world/tuning/tuning_file.h"

namespace {

using namespace datatest;

// The folder is fixed when the tests are built, through the TV_DATA_DIR macro.
const std::string kData = TV_DATA_DIR;

// Loads run from the data folder with the paths the game writes ("Models//tank.x").
class DataLoaders : public ::testing::Test {
protected:
    // Declared before the device, so the working folder is already set when the device is created.
    // The relative paths in the tests below resolve against it.
    tvtest::ScopedCwd cwd{kData};
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
};

// Decodes each file on its own first, then loads it again through the texture loader, so the
// loader's result can be compared with the size stored in the file.
TEST_F(DataLoaders, EveryTextureLoadsAtItsOwnPowerOfTwoSize) {
    std::vector<std::string> paths;
    for (const std::string& name : kTextureTable) {
        // The empty entries, 13 and 96, stand for no file; joined to the folder they would name
        // the folder itself.
        if (!name.empty()) paths.push_back("Textures//" + name);
    }
    for (const char* extra : {"Textures//DRV.jpg", "Textures//pleasewait.jpg"}) paths.push_back(extra);
    // These two folders are listed from disk instead of from the table, so a newly added
    // background or wall is covered without an edit here.
    for (const char* dir : {"Textures/backgrounds", "Textures/walls"}) {
        for (const os::DirEntry& e : os::ListDirectory(dir, "*.jpg")) paths.push_back(std::string(dir) + "//" + e.name);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(os::ReadFile(os::ResolvePath(path), bytes));
        gfx::Image image;
        std::string error;
        ASSERT_TRUE(gfx::DecodeImage(bytes.data(), bytes.size(), image, &error)) << error;
        // Alpha is expected from the .tga files and from nothing else. The comparison is
        // case-sensitive, so a name ending in ".TGA" would count as having none.
        EXPECT_EQ(image.hasAlpha, path.ends_with(".tga"));
        std::unique_ptr<gfx::Texture> texture = gfx::CreateTextureFromFile(*device, path, &error);
        ASSERT_TRUE(texture) << error;
        // Already powers of two, so the loader did not have to stretch them.
        EXPECT_EQ(texture->Width(), image.width);
        EXPECT_EQ(texture->Height(), image.height);
    }
}

// The map has to show through the middle of the frame, so the test samples one pixel at the centre
// and one just inside the left and top edges.
TEST_F(DataLoaders, TheMinimapFrameIsTransparentInsideAndOpaqueAtItsEdge) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(os::ReadFile("Textures/mapborder.tga", bytes));
    gfx::Image image;
    ASSERT_TRUE(gfx::DecodeTga(bytes.data(), bytes.size(), image));
    ASSERT_GE(image.width, 256u);
    // The shift leaves the top byte of the pixel, its alpha: 0xFF203040 >> 24 gives 0xFF, fully
    // opaque, and 0x00203040 gives 0.
    EXPECT_EQ(image.At(image.width / 2, image.height / 2) >> 24, 0u);
    EXPECT_EQ(image.At(1, image.height / 2) >> 24, 0xFFu);
    EXPECT_EQ(image.At(image.width / 2, 1) >> 24, 0xFFu);  // row 0 is the top edge either way
}

TEST_F(DataLoaders, EveryModelLoadsWithItsWindingAndKnownMaterialNames) {
    // These two are not in kModels, so they are added by hand; they also follow a different
    // material rule below.
    std::vector<std::string> files = {"0.x", "1.x"};
    for (const auto& [file, use] : kModels) files.push_back(file);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        gfx::LoadedMesh loaded;
        std::string error;
        ASSERT_TRUE(gfx::LoadMeshFromX(*device, "Models//" + file, loaded, &error)) << error;
        const gfx::Mesh& mesh = *loaded.mesh;
        // Without a face the winding loop would have nothing to count and would pass.
        ASSERT_GT(mesh.FaceCount(), 0u);
        for (const gfx::MeshMaterial& m : loaded.materials) {
            if (file == "0.x" || file == "1.x") {
                EXPECT_TRUE(m.textureFilename.empty());  // the intro draws its blocks untextured
            } else {
                // The match is exact and in upper case. A material with no texture name fails too,
                // since the set has no empty entry.
                EXPECT_TRUE(kRemapNames.count(m.textureFilename)) << m.textureFilename;
            }
        }
        // Clockwise seen from the front in left-handed coordinates, as loaded.
        auto vertices = mesh.Vertices();
        auto indices = mesh.Indices();
        size_t wrong = 0;
        // Three consecutive indices make one face, so face 2 uses indices 6, 7 and 8.
        for (size_t f = 0; f < mesh.FaceCount(); ++f) {
            const auto& a = vertices[indices[f * 3]];
            const auto& b = vertices[indices[f * 3 + 1]];
            const auto& c = vertices[indices[f * 3 + 2]];
            // With a at the origin, b at (0,1,0) and c at (1,0,0), the product is (0,0,-1). That
            // points at a viewer looking along +z, who sees a, b, c run clockwise.
            math::Vec3 g = math::Cross(b.position - a.position, c.position - a.position);
            // The sum of the vertex normals gives the side the face should show. Zero counts as
            // wrong too, which catches triangles without area.
            if (math::Dot(g, a.normal + b.normal + c.normal) <= 0) ++wrong;
        }
        // Checked once per file, so a model that is inside out gives one failure with a total
        // instead of one per face.
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(DataLoaders, TheShadowEffectsParse) {
    for (const char* file : {"SM256.fxo", "SM512.fxo", "SM2048.fxo"}) {
        std::string text, error;
        ASSERT_TRUE(os::ReadTextFile(file, text)) << file;
        gfx::EffectDesc desc;
        EXPECT_TRUE(gfx::ParseEffect(text, desc, &error)) << file << ": " << error;
        // Both techniques must be found by these exact names in each of the three files.
        EXPECT_TRUE(desc.FindTechnique("RenderScene") && desc.FindTechnique("RenderShadow")) << file;
    }
}

TEST_F(DataLoaders, TheTuningFileReadsThroughTheGamesReader) {
    std::string text, error;
    ASSERT_TRUE(os::ReadTextFile(kDefaultTuningFile, text));
    std::optional<TuningFile> file = ParseTuningFile(text, error);
    // Stops here when parsing failed, because the lines below dereference the optional.
    ASSERT_TRUE(file) << error;
    const GameSettings& s = file->tuning.settings;
    for (int v : {s.TurretCost, s.MagnetTowerCost, s.ResearchTurretsCost, s.ResearchMagnetCost, s.ShipSpeed1Cost,
                  s.ShipSpeed2Cost, s.ShipFirepower1Cost, s.ShipFirepower2Cost, s.ShipHp, s.TurretHpPerLevel,
                  s.MagnetTowerHp, s.BaseHp, s.FactoryHp, s.MagnetFieldStrength, s.BaseRange, s.TurretRange,
                  s.FactoryBuildTime, s.Firepower1Cost, s.Firepower2Cost, s.ArmorCost, s.CrateInterval}) {
        EXPECT_GT(v, 0);
    }
    EXPECT_GT(s.BaseHp, 300);  // the base's damage warning plays when it falls below 300
    EXPECT_GT(s.BaseRange, s.TurretRange);
    // Compared with a small rounding tolerance, since 0.002 and 0.15 have no exact binary form.
    EXPECT_FLOAT_EQ(s.TankAcceleration, 0.002f);
    EXPECT_FLOAT_EQ(s.TankMaxSpeed, 0.15f);
    for (int i = 0; i < kTunedWeaponCount; ++i) {
        const WeaponDef& w = file->tuning.weapons[static_cast<size_t>(i)];
        EXPECT_GT(w.speed, 0.0f) << i;
        EXPECT_GT(w.reload, 0) << i;
        // Slots 4 and up are the crate weapons, which must come with ammunition; slots 0 to 3 are
        // checked for speed and reload alone.
        if (i >= 4) {
            EXPECT_GT(w.ammunition, 0) << i;
            EXPECT_GT(w.seventhValue, file->tuning.weapons[0].seventhValue) << i;  // crates beat the cannon
        }
    }
    for (int c = 0; c < 8; ++c) EXPECT_EQ(file->defaultWeapons[static_cast<size_t>(c)], 0) << c;
    // The shipped file holds the values the game has built in.
    const TuningFile& builtIn = BuiltInTuning();
    // Compared as wholes, so a number changed in the tuning file has to be changed in the built-in
    // values as well, or this fails.
    EXPECT_EQ(file->tuning.settings, builtIn.tuning.settings);
    EXPECT_EQ(file->tuning.weapons, builtIn.tuning.weapons);
    EXPECT_EQ(file->defaultWeapons, builtIn.defaultWeapons);
}

TEST_F(DataLoaders, EverySoundLoadsIntoASoundBuffer) {
    using audio::FourCC;
    std::unique_ptr<audio::Device> sound = audio::CreateNullDevice();
    for (const std::string& name : kSounds) {
        SCOPED_TRACE(name);
        std::string error;
        std::unique_ptr<audio::RiffReader> reader = audio::RiffReader::Open("Sounds//" + name + ".wav", &error);
        ASSERT_TRUE(reader) << error;
        audio::RiffChunk riff, fmt, data;
        // The order follows the WAV layout: first the outer RIFF chunk of type WAVE, then the "fmt
        // " and "data" chunks inside it, both looked up with riff as their parent.
        ASSERT_TRUE(reader->Descend(riff, nullptr, FourCC("RIFF"), FourCC("WAVE"), &error)) << error;
        ASSERT_TRUE(reader->Descend(fmt, &riff, FourCC("fmt "), 0, &error)) << error;
        // The sixteen bytes read next are the basic format fields; a longer chunk is accepted and
        // its extra bytes are not read.
        ASSERT_GE(fmt.size, 16u);
        uint8_t f[16];
        ASSERT_EQ(reader->Read(f, 16), 16u);
        audio::WaveFormat format;
        // The fields are little-endian and are put together byte by byte. A rate of 44100 is
        // stored as 44 AC 00 00 in hex, and 0x44 | 0xAC << 8 gives 44100 again.
        format.formatTag = uint16_t(f[0] | f[1] << 8);
        format.channels = uint16_t(f[2] | f[3] << 8);
        format.samplesPerSec = uint32_t(f[4] | f[5] << 8 | f[6] << 16 | f[7] << 24);
        format.avgBytesPerSec = uint32_t(f[8] | f[9] << 8 | f[10] << 16 | f[11] << 24);
        format.blockAlign = uint16_t(f[12] | f[13] << 8);
        format.bitsPerSample = uint16_t(f[14] | f[15] << 8);
        // Leaves the format chunk before the search for data, which is its neighbour and not its
        // child.
        reader->Ascend(fmt);
        ASSERT_TRUE(reader->Descend(data, &riff, FourCC("data"), 0, &error)) << error;
        std::vector<uint8_t> pcm(data.size);
        // A short read means the file ends before the length its data chunk declares.
        ASSERT_EQ(reader->Read(pcm.data(), pcm.size()), pcm.size());
        std::unique_ptr<audio::SoundBuffer> buffer = sound->CreateBuffer(format, pcm, &error);
        ASSERT_TRUE(buffer) << error;
        EXPECT_EQ(buffer->Size(), data.size);
    }
}

TEST_F(DataLoaders, EveryMusicTrackOpensOnAMusicChannel) {
    std::unique_ptr<audio::Device> sound = audio::CreateNullDevice();
    for (const std::string& name : kMusic) {
        std::string error;
        // The same channel opens one track after another. A track that fails does not end the
        // loop, so one run names all the bad ones.
        EXPECT_TRUE(sound->Music(0).Open("Music//" + name + ".mp3", &error)) << name << ": " << error;
    }
}

TEST_F(DataLoaders, EveryCampaignLevelsVoicesPlayOnTheVoiceChannel) {
    os::ManualClock clock;
    // Installed before the player exists, so time moves for it just when the test advances the
    // clock and no real waiting is needed.
    os::ScopedClock useClock(clock);
    Mp3Player player;
    ASSERT_EQ(player.Create(audio::CreateNullDevice()), 0);
    size_t levels = 0;
    for (const os::DirEntry& e : os::ListDirectory("Campaigns//Frontier", "*.map")) {
        // The voices the game plays for the level, named as it derives them from the map's path.
        std::string error;
        auto map = GameMap::GameMapFromFile(nullptr, "Campaigns//Frontier//" + e.name, nullptr, &error);
        ASSERT_TRUE(map) << e.name << ": " << error;
        ASSERT_FALSE(map->voicePath.empty()) << e.name;
        ++levels;
        // Two voices per level: the one for the opening briefing and the one for the end, whose
        // path is derived from the first.
        for (const std::string& voice : {map->voicePath, GameMap::EndVoicePathFor(map->voicePath)}) {
            SCOPED_TRACE(voice);
            player.Play(voice, 1);
            ASSERT_TRUE(player.playing[1]);
            // A spoken sentence or more: still going after two seconds, over within two minutes.
            clock.Advance(2000);
            // The playing flag is read after a poll each time, since the clock alone does not
            // update it. The two checks fall 2000 and 122000 milliseconds after Play.
            player.PollEvents();
            EXPECT_TRUE(player.playing[1]);
            clock.Advance(120000);
            player.PollEvents();
            EXPECT_FALSE(player.playing[1]);
        }
    }
    // Also catches an empty listing, with which the loop above would check nothing.
    EXPECT_EQ(levels, 3u);
    player.Release();
}

TEST_F(DataLoaders, TheForceFeedbackFileHoldsAnEffect) {
    std::vector<input::EffectDesc> effects;
    std::string error;
    ASSERT_TRUE(os::FileExists("ForceFeedback/hittank.ffe"));
    ASSERT_TRUE(input::ReadEffectFile("ForceFeedback//hittank.ffe", effects, &error)) << error;
    // A file can be read without error and still hold no effect, so the list is checked
    // separately.
    EXPECT_FALSE(effects.empty());
}

}  // namespace
