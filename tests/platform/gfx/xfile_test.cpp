/*
 * Loads .x meshes in text and binary form and checks the geometry and materials that come out, or
 * the reason given when a file is refused. Small builders put together the file text, a temporary
 * directory holds it, and LoadMeshFromX reads it back. CheckXFile is also called directly on bytes
 * in memory, to test its counts and limits without a load. Malformed files are loaded twice: once
 * in a child process, which measures memory and shows whether the load returned at all, and once
 * in the test itself to read the error.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>

#include "platform/gfx/headless.h"
#include "platform/gfx/xfile.h"
#include "platform/gfx/xfile_check.h"
#include "support/temp_dir.h"

// Assimp's X importer leaks the part of a mesh it was reading when it stops at a broken file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

using namespace gfx;

// What one corner of a loaded face should hold, written out by value so that the test does not
// depend on how the loader numbers its vertices.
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
        // Faces may come in any order, but each must begin at the expected corner: one whose
        // corners were rotated or reversed counts as not found.
        for (uint32_t f = 0; f < m.FaceCount() && !found; ++f) {
            const auto& v0 = m.Vertices()[m.Indices()[3 * f]];
            if (!(v0.position == e.c[0].position) || m.Attributes()[f] != e.attribute) continue;
            const auto& v1 = m.Vertices()[m.Indices()[3 * f + 1]];
            // Both halves of the quad begin at (12,0,5), so the second corner, (12,1,5) or
            // (13,1,6), tells them apart.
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
    // Three vertices are announced but the text stops inside the first one.
    dir.Write("broken.x", "xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;");
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "broken.x", loaded, &error));
    // A header with no mesh after it counts as a failure, not as an empty mesh.
    dir.Write("empty.x", "xof 0303txt 0032\n");
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "empty.x", loaded, &error));
    // `loaded` was shared by all three attempts, so none of them may have left a mesh behind.
    EXPECT_EQ(loaded.mesh, nullptr);
}

// A mesh of `vertices` points and the given faces, in the text form.
std::string TextMesh(int vertices, const std::string& faces, const std::string& extra = "") {
    std::string text = "Mesh M {\n " + std::to_string(vertices) + ";\n";
    // The points are (i, 0, 1), all on one line, so the faces have no area; the tests using them
    // care about counts and indices. The last point ends in ";;", which closes the list.
    for (int i = 0; i < vertices; ++i) text += " " + std::to_string(i) + ".0;0.0;1.0;" + (i + 1 < vertices ? ",\n" : ";\n");
    // `extra` goes inside the mesh's braces, so normals, skin weights and material lists become
    // its children.
    return text + faces + extra + "}\n";
}

std::string Nest(int depth, const std::string& inside) {
    std::string text;
    // The frames are opened one inside another, so `depth` is also the number of closing braces
    // needed after `inside`.
    for (int i = 0; i < depth; ++i) text += "Frame F" + std::to_string(i) + " {\n";
    text += inside;
    for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
}

const std::string kHeader = "xof 0303txt 0032\n";
const std::string kTriangle = " 1;\n 3;0,1,2;;\n";

// Runs `load` in a child process and returns the most memory it held, in MB, above what the
// process held when it began.
long PeakMegabytesOf(const std::function<bool()>& load, bool& refused) {
    rusage self{};
    // This is the parent's high-water mark, taken before the fork and subtracted at the end.
    // ru_maxrss is in kilobytes on Linux, hence the division by 1024.
    getrusage(RUSAGE_SELF, &self);
    pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
    // otherwise run or be written twice. Status 3 means that the load returned false, 0 that it
    // succeeded.
    if (child == 0) _exit(load() ? 0 : 3);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; RUSAGE_CHILDREN would give the largest of all
    // children waited for so far, mixing the cases.
    wait4(child, &status, 0, &usage);
    // A child killed by a signal, as by a stack overflow, has not exited and so does not count as
    // a refusal.
    refused = WIFEXITED(status) && WEXITSTATUS(status) == 3;
    return (usage.ru_maxrss - self.ru_maxrss) / 1024;
}

TEST(XFile, HostileFilesAreRefusedBeforeTheImporterReadsThem) {
    auto d = CreateHeadlessDevice();
    tvtest::TempDir dir;
    // `reason` is a piece of the expected error message, so a file refused for some other cause
    // still fails its case.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"20000 nested frames", kHeader + Nest(20000, TextMesh(3, kTriangle)), "nested deeper than 128 levels"},
        {"a billion faces", kHeader + TextMesh(3, " 1000000000;\n 3;0,1,2;;\n"), "1000000000 faces, more than the file"},
        {"a billion vertices", kHeader + "Mesh M {\n 1000000000;\n 0.0;0.0;0.0;;\n" + kTriangle + "}\n",
         "1000000000 vertices, more than the file"},
        {"a negative vertex count", kHeader + "Mesh M {\n -1;\n 0.0;0.0;0.0;;\n" + kTriangle + "}\n", "negative"},
        {"a face past the vertices", kHeader + TextMesh(3, " 2;\n 3;0,1,2;,\n 3;0,9,2;;\n"),
         "face 1 of object Mesh 'M' uses vertex 9; there are 3"},
        {"a face normal past the normals", kHeader + TextMesh(3, kTriangle,
                                                              " MeshNormals {\n 1;\n 0.0;0.0;1.0;;\n 1;\n 3;0,0,1;;\n }\n"),
         "uses normal 1; there are 1"},
        {"a skin weight past the vertices",
         kHeader + TextMesh(3, kTriangle,
                            " SkinWeights {\n \"Bone\";\n 2;\n 0,\n 70000;\n 0.5,\n 0.5;\n"
                            " 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n }\n"),
         "a skin weight in object SkinWeights is 70000; there are 3"},
        {"a face material past the materials",
         kHeader + TextMesh(3, kTriangle, " MeshMaterialList {\n 1;\n 1;\n 4;;\n }\n"), "is 4; there are 1"},
        {"an object never closed", kHeader + "Frame F {\n" + TextMesh(3, kTriangle), "ends inside object Frame 'F'"},
        {"compressed", "xof 0303tzip0032\x10\x00\x00\x00", "compressed .x files are not read"},
        {"not a .x file", "<html>404</html>\n", "not a .x file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("m.x", c.text);
        LoadedMesh loaded;
        std::string error;
        bool refused = false;
        // The child works on its own copy of memory: what it writes to `loaded` and `error` never
        // reaches this process. The load is therefore repeated below to look at them.
        long megabytes = PeakMegabytesOf([&] { return LoadMeshFromX(*d, dir / "m.x", loaded, &error); }, refused);
        EXPECT_TRUE(refused);
        // Room for a billion points at twelve bytes each would be about 12 GB, so this bound shows
        // that the announced counts were not simply allocated.
        EXPECT_LT(megabytes, 100);
        EXPECT_FALSE(LoadMeshFromX(*d, dir / "m.x", loaded, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(loaded.mesh, nullptr);
    }
}

TEST(XFile, OddButValidFilesLoad) {
    auto d = CreateHeadlessDevice();
    tvtest::TempDir dir;
    // The counterpart of the refused cases: 100 frames stay under the 128 levels allowed, both
    // comment styles are accepted, a face may have four corners, and template and Header objects
    // may come before the mesh.
    const std::string cases[] = {
        kHeader + Nest(100, TextMesh(3, kTriangle)),                  // deep, but not too deep
        kHeader + "// a comment\n# another\n" + TextMesh(4, " 1;\n 4;0,1,2,3;;\n"),
        kHeader + "template Extra {\n <12345678-0000-0000-0000-000000000000>\n DWORD x;\n [...]\n}\n" +
            "Header {\n 1;\n 0;\n 1;\n}\n" + Nest(2, TextMesh(3, kTriangle)),
    };
    for (const std::string& text : cases) {
        dir.Write("m.x", text);
        LoadedMesh loaded;
        std::string error;
        ASSERT_TRUE(LoadMeshFromX(*d, dir / "m.x", loaded, &error)) << error << "\n" << text.substr(0, 300);
        EXPECT_NE(loaded.mesh, nullptr);
    }
}

TEST(XFile, TheMemoryCeilingRefusesWhatWouldTakeMore) {
    // One face uses three of the 300 points; the rest are there to be counted.
    const std::string text = kHeader + TextMesh(300, kTriangle);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string why;
    XFileCounts counts;
    ASSERT_TRUE(CheckXFile(bytes, why, {}, &counts)) << why;
    EXPECT_EQ(counts.vertices, 300u);
    EXPECT_EQ(counts.faces, 1u);
    XFileLimits tight;
    // The same bytes passed just above under the default limits, so a ceiling one byte below their
    // own estimate is the sole cause of this refusal.
    tight.maxMemoryBytes = counts.EstimatedBytes() - 1;
    EXPECT_FALSE(CheckXFile(bytes, why, tight));
    EXPECT_NE(why.find("to load"), std::string::npos) << why;
}

// The binary form: a mesh of one triangle whose second corner is `corner`.
std::string BinaryTriangle(uint32_t corner) {
    std::string out = "xof 0303bin 0032";
    // Writes the low `bytes` bytes of `v`, lowest first, whatever the byte order of the machine:
    // word(6, 2) gives 06 00.
    auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(char(v >> (8 * i)));
    };
    // A name is the token 1, a four-byte length and then the characters, with no terminator.
    auto name = [&](const std::string& n) {
        word(1, 2);
        word(uint32_t(n.size()), 4);
        out += n;
    };
    // A number list is the token 6, a four-byte count and that many four-byte values.
    auto ints = [&](std::initializer_list<uint32_t> values) {
        word(6, 2);
        word(uint32_t(values.size()), 4);
        for (uint32_t v : values) word(v, 4);
    };
    name("Mesh");
    name("M");
    word(10, 2);
    // Tokens 10 and 11 stand where the text form has its braces. Inside come the vertex count, a
    // list of nine floats for the three points, and the faces.
    ints({3});
    word(7, 2);
    word(9, 4);
    for (float f : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 1.f, 0.f, 1.f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        word(bits, 4);
    }
    // One face of three corners: 0, `corner` and 2. `corner` is written unchecked, so a caller can
    // name a vertex that does not exist.
    ints({1, 3, 0, corner, 2});
    word(11, 2);
    return out;
}

TEST(XFile, BinaryFilesAreCheckedAsWell) {
    auto d = CreateHeadlessDevice();
    tvtest::TempDir dir;
    LoadedMesh loaded;
    std::string error;
    dir.Write("b.x", BinaryTriangle(1));
    ASSERT_TRUE(LoadMeshFromX(*d, dir / "b.x", loaded, &error)) << error;
    EXPECT_EQ(loaded.mesh->FaceCount(), 1u);
    dir.Write("b.x", BinaryTriangle(7));
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "b.x", loaded, &error));
    EXPECT_NE(error.find("uses vertex 7; there are 3"), std::string::npos) << error;
    // Any number of empty number lists is passed over, without a frame of stack for each.
    std::string lists = BinaryTriangle(1);
    // An empty list is a token and a zero count, six bytes. The length has to be given because the
    // literal contains zero bytes and would otherwise end after the first character.
    std::string empty("\x06\x00\x00\x00\x00\x00", 6), many;
    for (int i = 0; i < 1000000; ++i) many += empty;
    // The header is 16 bytes long, so the million lists, 6 MB in all, go between it and the mesh's
    // first token.
    lists.insert(16, many);
    std::string why;
    EXPECT_TRUE(CheckXFile(std::span(reinterpret_cast<const uint8_t*>(lists.data()), lists.size()), why)) << why;

    std::string cut = BinaryTriangle(1);
    // Nine bytes are the closing token (2), the last index (4) and three bytes of the one before
    // it, so the final list announces five numbers and ends inside the fourth.
    cut.resize(cut.size() - 9);
    dir.Write("b.x", cut);
    EXPECT_FALSE(LoadMeshFromX(*d, dir / "b.x", loaded, &error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

}  // namespace
