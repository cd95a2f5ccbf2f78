#include <gtest/gtest.h>

#include <map>

#include "platform/gfx/headless.h"
#include "platform/gfx/xfile.h"
#include "support/temp_dir.h"

// Assimp's X importer leaks the part of a mesh it was reading when it stops at a broken file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

using namespace gfx;

struct Corner {
    math::Vec3 position, normal;
    float u, v;
};

TEST(XFile, KeepsTheFilesCoordinatesWindingUvsAndSubsets) {
    auto d = CreateHeadlessDevice();
    LoadedMesh loaded;
    std::string error;
    ASSERT_TRUE(LoadMeshFromX(*d, TV_FIXTURES "/gfx/two_subsets.x", loaded, &error)) << error;
    const Mesh& m = *loaded.mesh;

    // The file: a triangle with material 1 and a quad (as two fan triangles) with material 0,
    // all moved 10 along x by the frame.
    struct Face {
        uint32_t attribute;
        Corner c[3];
    };
    const Face expected[] = {
        {1, {{{10, 0, 1}, {0, 0, -1}, 0, 0}, {{10, 1, 1}, {0, 0, -1}, 0, 0.25f}, {{11, 0, 1}, {0, 0, -1}, 0.5f, 0}}},
        {0,
         {{{12, 0, 5}, {0.6f, 0, -0.8f}, 0.125f, 0.75f},
          {{12, 1, 5}, {0.6f, 0, -0.8f}, 0.125f, 1},
          {{13, 1, 6}, {0.6f, 0, -0.8f}, 0.375f, 1}}},
        {0,
         {{{12, 0, 5}, {0.6f, 0, -0.8f}, 0.125f, 0.75f},
          {{13, 1, 6}, {0.6f, 0, -0.8f}, 0.375f, 1},
          {{13, 0, 6}, {0.6f, 0, -0.8f}, 0.375f, 0.75f}}},
    };
    ASSERT_EQ(m.FaceCount(), 3u);
    for (const Face& e : expected) {
        bool found = false;
        for (uint32_t f = 0; f < m.FaceCount() && !found; ++f) {
            const auto& v0 = m.Vertices()[m.Indices()[3 * f]];
            if (!(v0.position == e.c[0].position) || m.Attributes()[f] != e.attribute) continue;
            const auto& v1 = m.Vertices()[m.Indices()[3 * f + 1]];
            if (!(v1.position == e.c[1].position)) continue;
            found = true;
            for (int k = 0; k < 3; ++k) {
                const auto& v = m.Vertices()[m.Indices()[3 * f + k]];
                SCOPED_TRACE(testing::Message() << "face " << f << " corner " << k);
                EXPECT_EQ(v.position, e.c[k].position);
                EXPECT_NEAR(v.normal.x, e.c[k].normal.x, 1e-5f);
                EXPECT_NEAR(v.normal.z, e.c[k].normal.z, 1e-5f);
                EXPECT_FLOAT_EQ(v.u, e.c[k].u);
                EXPECT_FLOAT_EQ(v.v, e.c[k].v);
            }
        }
        EXPECT_TRUE(found) << "no face starting at " << e.c[0].position.x << "," << e.c[0].position.y << ","
                           << e.c[0].position.z << " in subset " << e.attribute;
    }

    ASSERT_EQ(loaded.materials.size(), 2u);
    const MeshMaterial& gold = loaded.materials[0];
    EXPECT_EQ(gold.textureFilename, "GOLD.JPG");
    EXPECT_EQ(gold.material.diffuse, (ColorValue{1, 0.8f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(gold.material.power, 20);
    EXPECT_EQ(gold.material.specular, (ColorValue{0.5f, 0.4f, 0.3f, 1}));
    EXPECT_EQ(gold.material.emissive, (ColorValue{0.1f, 0.2f, 0.3f, 1}));
    // A name the importer would file as a bump map still comes back as the material's texture.
    EXPECT_EQ(loaded.materials[1].textureFilename, "BUMPY.JPG");
    EXPECT_FLOAT_EQ(loaded.materials[1].material.diffuse.a, 0.5f);
}

TEST(XFile, MissingAndBrokenFilesFail) {
    auto d = CreateHeadlessDevice();
    tvtest::TempDir dir;
    LoadedMesh loaded;
    std::string error;
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "Models//none.x", loaded, &error));
    EXPECT_NE(error.find("none.x"), std::string::npos);
    dir.Write("broken.x", "xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;");
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "broken.x", loaded, &error));
    dir.Write("empty.x", "xof 0303txt 0032\n");
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "empty.x", loaded, &error));
    EXPECT_EQ(loaded.mesh, nullptr);
}

}  // namespace
