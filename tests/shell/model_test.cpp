/*
 * Exercises the shell's models on a headless device that records its draws. RemapTexture turns a
 * texture name into a table entry and adjusts the material; a Model keeps a sprite pointer and a
 * material for each subset and draws from them, either through fixed-function state or through the
 * shared effect. The render tests compare the recorded draws with the model's own lists. The
 * effect and its switch live in globalState, which the fixture resets after each of its tests.
 */
#include "shell/model/model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "platform/gfx/headless.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "tga.h"

namespace {

// Has to be an absolute path, since some tests change the working directory before they open it.
const std::string kPanel = std::string(TV_FIXTURES) + "/shell/team_panel.x";

gfx::ColorValue Grey(float v, float a) { return {v, v, v, a}; }

// Matching is on the whole name, with case: gold.jpg, a folder prefix or a trailing space all fall
// to entry 25. Rows that expect power 9 keep the power that the file gave.
TEST(TextureRemapTest, NamesMatchExactlyAndSetTheSpecularOfTheirRow) {
    struct Case {
        const char* name;
        int entry;
        gfx::ColorValue specular;  // with effect rendering off, then on
        float power;
        gfx::ColorValue effectSpecular;
        float effectPower;
    } cases[] = {
        {"BARREL.JPG", 84, Grey(1, 1), 80, Grey(1, 1), 80},
        {"BARREL.BMP", 84, Grey(1, 1), 80, Grey(1, 1), 80},
        {"METAL.GIF", 84, Grey(1, 1), 80, Grey(1, 1), 80},
        {"RED.JPG", 2, Grey(1, 1), 40, Grey(1, 1), 40},
        {"GREEN.JPG", 0, Grey(1, 1), 80, Grey(3, 1), 80},
        {"GOALGREE.JPG", 13, Grey(0, 0), 9, Grey(0, 0), 9},
        {"VOLCANO.JPG", 85, Grey(0, 0), 9, Grey(0, 0), 9},
        {"GOLD.JPG", 14, Grey(1, 1), 40, Grey(4, 1), 20},
        {"BASEWALL.JPG", 15, Grey(0, 0), 9, Grey(0, 0), 9},
        {"WHITEBAR.JPG", 16, Grey(0, 0), 9, Grey(0, 0), 9},
        {"WHITEBAR.GIF", 16, Grey(0, 0), 9, Grey(0, 0), 9},
        {"CRATE.JPG", 83, Grey(0, 0), 9, Grey(0, 0), 9},
        {"WINDOW.JPG", 69, Grey(1, 1), 80, Grey(1, 1), 80},
        {"BLACK.JPG", 25, Grey(0, 0), 9, Grey(0, 0), 9},
        {"gold.jpg", 25, Grey(0, 0), 9, Grey(0, 0), 9},
        {"Textures\\GOLD.JPG", 25, Grey(0, 0), 9, Grey(0, 0), 9},
        {"GOLD.JPG ", 25, Grey(0, 0), 9, Grey(0, 0), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool effects : {false, true}) {
            // A fresh material each round, so values set with effects off can't carry over into
            // the round with effects on.
            gfx::Material m;
            m.diffuse = Grey(1, 1);
            m.power = 9;  // the file's
            EXPECT_EQ(RemapTexture(c.name, m, effects), c.entry);
            EXPECT_EQ(m.specular, effects ? c.effectSpecular : c.specular);
            EXPECT_EQ(m.power, effects ? c.effectPower : c.power);
        }
    }
}

// The table points into the sprites array, which lives as long as the fixture, so tests can
// compare entries by address.
class ModelTest : public ::testing::Test {
protected:
    ModelTest() {
        for (size_t i = 0; i < sprites.size(); ++i) table[i] = &sprites[i];
    }
    // globalState outlives the test, so it is put back here. The destructor's body runs before the
    // members are destroyed, so the fixture lets go of the effect while the device that made it
    // still exists.
    ~ModelTest() override {
        globalState.effect.reset();
        globalState.effectRendering = false;
    }

    Sprite2D* T(int entry) { return table[size_t(entry)]; }

    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::array<Sprite2D, 100> sprites;
    std::array<Sprite2D*, 100> table{};
};

TEST_F(ModelTest, LoadsAnXFileWithItsTexturesRemapped) {
    Model model(*device, kPanel, table);
    ASSERT_TRUE(model.GetMesh());
    EXPECT_EQ(model.GetMesh()->FaceCount(), 5u);  // the quad is two triangles
    // One entry for each material: 0, 69, the fallback 25 for lower-case gold.jpg, and null for
    // the material without a texture.
    EXPECT_EQ(model.Textures(), (std::vector<Sprite2D*>{T(0), T(69), T(25), nullptr}));
    const auto& m = model.Materials();
    ASSERT_EQ(m.size(), 4u);
    for (const gfx::Material& material : m) {
        EXPECT_EQ(material.diffuse, Grey(1, 1));
        EXPECT_EQ(material.ambient, Grey(1, 1));
    }
    EXPECT_EQ(m[0].specular, Grey(1, 1));
    EXPECT_EQ(m[0].power, 80);
    EXPECT_EQ(m[2].specular, Grey(0, 0));  // lower case "gold.jpg" is just black
    EXPECT_EQ(m[2].power, 7);
    EXPECT_EQ(m[2].emissive, (gfx::ColorValue{0.25f, 0, 0, 1}));

    // Set before loading, because the specular is chosen then: that of entry 0 goes from 1 to 3.
    globalState.effectRendering = true;
    Model shiny(*device, kPanel, table);
    EXPECT_EQ(shiny.Materials()[0].specular, Grey(3, 1));
    // Without a texture table nothing is textured.
    Model bare(*device, kPanel, {});
    EXPECT_EQ(bare.Textures(), (std::vector<Sprite2D*>(4, nullptr)));
}

TEST_F(ModelTest, ColourVariantsAndClones) {
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd(dir.Path());
    std::filesystem::create_directory(dir / "Models");
    std::filesystem::copy_file(kPanel, dir / "Models/panel.x");

    // Colour 3 moves entry 0 to 3. The last argument decides whether entry 69 moves by the same
    // amount, 69 + 3 = 72, or stays.
    std::unique_ptr<Model> yellow = LoadColourVariant(*device, "panel.x", table, 3, true);
    EXPECT_EQ(yellow->Textures(), (std::vector<Sprite2D*>{T(3), T(72), T(25), nullptr}));
    std::unique_ptr<Model> plain = LoadColourVariant(*device, "panel.x", table, 3, false);
    EXPECT_EQ(plain->Textures(), (std::vector<Sprite2D*>{T(3), T(69), T(25), nullptr}));
    EXPECT_NE(plain->GetMesh(), yellow->GetMesh());  // a fresh load each
    // A file that can't be loaded still gives a Model, only without a mesh, so a caller has to
    // test GetMesh and not the pointer.
    EXPECT_FALSE(LoadColourVariant(*device, "missing.x", table, 3, true)->GetMesh());

    auto source = std::make_unique<Model>(*device, kPanel, table);
    // The clone shares the mesh but has a texture list of its own, so replacing an entry in the
    // clone leaves the source as it was.
    std::unique_ptr<Model> clone = source->CloneWithTexture(T(69), T(70));
    EXPECT_EQ(clone->GetMesh(), source->GetMesh());
    EXPECT_EQ(clone->Textures(), (std::vector<Sprite2D*>{T(0), T(70), T(25), nullptr}));
    EXPECT_EQ(source->Textures()[1], T(69));
    clone->ReplaceTexture(T(0), T(1));
    EXPECT_EQ(clone->Textures()[0], T(1));
    EXPECT_EQ(source->Textures()[0], T(0));
    // The clone keeps the mesh and materials when its source goes first.
    source.reset();
    clone->Render(false);
    EXPECT_EQ(device->Draws().size(), 4u);
    EXPECT_EQ(clone->Materials().size(), 4u);
}

// The working directory is game, so here.x lies in its Models folder and up.x only in the one
// beside game. The last argument allows that second place: up.x loads with true and fails with
// false.
TEST_F(ModelTest, FilesAreFoundUnderModelsOrOneFolderUp) {
    tvtest::TempDir dir;
    std::filesystem::create_directories(dir / "Models");
    std::filesystem::create_directories(dir / "game/Models");
    std::filesystem::copy_file(kPanel, dir / "Models/up.x");
    std::filesystem::copy_file(kPanel, dir / "game/Models/here.x");
    tvtest::ScopedCwd cwd(dir / "game");

    EXPECT_TRUE(LoadModelFile(*device, "here.x", table, false));
    EXPECT_TRUE(LoadModelFile(*device, "up.x", table, true));
    EXPECT_FALSE(LoadModelFile(*device, "up.x", table, false));
    EXPECT_FALSE(LoadModelFile(*device, "none.x", table, true));

    std::vector<std::string> shown;
    // The hook writes to a local vector by reference, so the previous hook has to be back before
    // the function ends.
    auto previous = os::SetMessageBoxHook([&](const std::string& caption, const std::string& text, os::MessageIcon icon) {
        shown.push_back(caption + "|" + text + "|" + (icon == os::MessageIcon::Error ? "error" : "other"));
    });
    ReportModelNotLoaded("tankFLAME.x");
    os::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, std::vector<std::string>{"Tarvok|Cannot load tankFLAME.x|error"});
}

// Members are initialised in the order declared: the directory, the change into it, then the
// model. All are ready before SetUp writes the image that the relative name t.tga finds there.
class ModelRenderTest : public ModelTest {
protected:
    void SetUp() override {
        dir.Write("t.tga", tvtest::Tga(8, 8));
        // These are the entries the panel uses. The model holds pointers to the sprites, so images
        // loaded after it was built still reach its draws.
        for (int entry : {0, 25, 69}) ASSERT_TRUE(T(entry)->LoadTexture(*device, "t.tga"));
        ASSERT_TRUE(model.GetMesh());
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    Model model{*device, kPanel, table};
};

TEST_F(ModelRenderTest, FixedFunctionBindsTexturesAndLeavesTheMaterialOfUntexturedSubsets) {
    // Half grey differs from the model's white diffuse, so the draws show whether Render set a
    // material or left this one.
    const gfx::Material before{Grey(0.5f, 1), Grey(0.5f, 1), Grey(0, 0), Grey(0, 0), 1};
    device->SetMaterial(before);
    model.Render(false);
    const auto& draws = device->Draws();
    ASSERT_EQ(draws.size(), 4u);
    const gfx::Texture* expected[] = {T(0)->GetTexture(), T(69)->GetTexture(), T(25)->GetTexture(), nullptr};
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(draws[s].state.textures[0], expected[s]);
        EXPECT_EQ(draws[s].state.material, model.Materials()[s]);
        EXPECT_EQ(draws[s].pass, -1);
    }
    // The plain subset keeps the material of the subset drawn before it.
    EXPECT_EQ(draws[3].state.textures[0], nullptr);
    EXPECT_EQ(draws[3].state.material, model.Materials()[2]);

    // Presenting starts the draw list afresh, so the count below is 4 and not 8.
    device->Present();
    device->SetMaterial(before);
    // The untextured flag makes Render leave the material alone as well as the texture, so the
    // caller's material covers all four subsets.
    model.Render(true);
    ASSERT_EQ(device->Draws().size(), 4u);
    for (const gfx::DrawRecord& d : device->Draws()) {
        EXPECT_EQ(d.state.textures[0], nullptr);
        EXPECT_EQ(d.state.material, before);
    }
}

TEST_F(ModelRenderTest, WithEffectsEveryPassDrawsEverySubset) {
    gfx::EffectDesc desc;
    // effectValues follows this order: index 0 is the material, index 1 the texture.
    desc.params = {{"material", gfx::EffectParamType::Material}, {"sceneTexture", gfx::EffectParamType::Texture}};
    desc.techniques = {{"RenderScene", {{"v", "f"}, {"v", "f"}}}};
    globalState.effect = device->CreateEffect(desc);
    ASSERT_TRUE(globalState.effect);
    ASSERT_TRUE(globalState.effect->SetTechnique("RenderScene"));
    globalState.effectRendering = true;

    model.Render(true);  // the untextured flag is for the fixed-function path only
    const auto& draws = device->Draws();
    ASSERT_EQ(draws.size(), 8u);
    // The plain subset draws with the texture set last.
    const gfx::Texture* textures[] = {T(0)->GetTexture(), T(69)->GetTexture(), T(25)->GetTexture(),
                                      T(25)->GetTexture()};
    // Passes are the outer loop and subsets the inner one: draw 5 is pass 5 / 4 = 1 and subset 5 %
    // 4 = 1.
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        const size_t subset = i % 4;
        EXPECT_EQ(draws[i].technique, "RenderScene");
        EXPECT_EQ(draws[i].pass, int(i / 4));
        ASSERT_EQ(draws[i].effectValues.size(), 2u);
        // Four colours of four floats and the power make 17. The plain subset does get its own
        // material here, unlike on the fixed-function path.
        std::array<float, 17> material;
        std::memcpy(material.data(), &model.Materials()[subset], sizeof material);
        EXPECT_EQ(draws[i].effectValues[0].f, material);
        EXPECT_EQ(draws[i].effectValues[1].texture, textures[subset]);
    }
    // Render must leave no effect active once its last pass is done.
    EXPECT_EQ(device->ActiveEffect(), nullptr);
}

TEST_F(ModelTest, EmptyMeshesAreFilledFaceByFace) {
    Model model(*device);
    // Room for 6 faces, 16 vertices and 2 subsets; the ranges used below are chosen against these
    // limits.
    ASSERT_TRUE(model.InitEmpty(6, 16, 2));
    EXPECT_EQ(model.Materials(), (std::vector<gfx::Material>(2, {Grey(1, 0), Grey(1, 0), {}, {}, 0})));
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};

    // The first four arguments are first face, first vertex, face count and vertex count. The
    // corners become a fan around vertex 10, and each triangle names its later corner first: 10,
    // 12, 11, then 10, 13, 12.
    ASSERT_TRUE(model.AppendGeometry(0, 10, 2, 4, positions, u, v, T(5)));
    auto indices = model.GetMesh()->Indices();
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 6), (std::vector<uint32_t>{10, 12, 11, 10, 13, 12}));
    const gfx::VertexPosNormalTex& corner = model.GetMesh()->Vertices()[12];
    EXPECT_EQ(corner.position, (math::Vec3{1, 1, 0}));
    EXPECT_EQ(corner.u, 1);
    EXPECT_EQ(corner.v, 1);

    // The same texture joins its subset, a new one takes the free subset, then subset 0.
    ASSERT_TRUE(model.AppendGeometry(2, 0, 1, 3, positions, u, v, T(6)));
    ASSERT_TRUE(model.AppendGeometry(3, 3, 1, 3, positions, u, v, T(5)));
    ASSERT_TRUE(model.AppendGeometry(4, 6, 1, 3, positions, u, v, T(7)));
    auto attributes = model.GetMesh()->Attributes();
    // Faces 0 and 1 took subset 0 for T(5), face 2 took subset 1 for T(6), and face 3 went back to
    // 0. Face 4 finds no free subset, so it joins 0 and T(7) is not recorded.
    EXPECT_EQ(std::vector<uint32_t>(attributes.begin(), attributes.begin() + 5), (std::vector<uint32_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(model.Textures(), (std::vector<Sprite2D*>{T(5), T(6)}));

    // Ranges past the mesh, the fan or the arrays write nothing.
    EXPECT_FALSE(model.AppendGeometry(5, 0, 2, 4, positions, u, v, T(5)));   // faces 5 and 6 of 6
    EXPECT_FALSE(model.AppendGeometry(0, 14, 1, 3, positions, u, v, T(5)));  // vertices 14 to 16 of 16
    // Vertices 13 to 15 fit the mesh, so only the fan's need for 2 + 2 = 4 vertices shows that the
    // call is wrong.
    EXPECT_FALSE(model.AppendGeometry(0, 13, 2, 3, positions, u, v, T(5)));  // the fan reaches vertex 16
    // Five vertices are right for a fan of three faces, but positions holds only 12 / 3 = 4.
    EXPECT_FALSE(model.AppendGeometry(0, 0, 3, 5, positions, u, v, T(5)));   // 4 positions given
    // The refused calls for face 0 would have overwritten these three indices.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 3), (std::vector<uint32_t>{10, 12, 11}));

    // A mesh without faces is refused.
    EXPECT_FALSE(Model(*device).InitEmpty(0, 3, 1));
}

}  // namespace
