/*
 * Checks the path of an effect from text to use: ParseEffect turns the text into an EffectDesc,
 * BuildGlsl makes a full shader source from one pass of it, and a device creates an effect whose
 * parameters are then set by name. Broken text must be refused with a message that says why. The
 * last tests put the effect files from the source tree through the same parser and hand the
 * generated shaders to an external GLSL compiler.
 */
#include <gtest/gtest.h>

#include "platform/gfx/effect.h"
#include "platform/gfx/headless.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

const char* kSmall =
    "@effect 1\n"
    "# a comment\n"
    "@define SIZE 512.0\n"
    "@param matrix wView\n"
    "@param material material\n"
    "@param texture shadowTexture filter=point mip=none address=clamp\n"
    "@technique RenderShadow\n"
    "@pass\n"
    "@vertex\n"
    "void main() { gl_Position = mul(vec4(inPosition, 1.0), wView); }\n"
    "@fragment\n"
    "#define HALF 0.5\n"
    "void main() { outColor = vec4(HALF); }\n";

TEST(EffectFile, ParsesTechniquesPassesAndParameters) {
    EffectDesc d;
    std::string error;
    ASSERT_TRUE(ParseEffect(kSmall, d, &error)) << error;
    ASSERT_EQ(d.params.size(), 3u);
    EXPECT_EQ(d.params[1].type, EffectParamType::Material);
    const EffectParamDesc* shadow = d.FindParam("shadowTexture");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->filter, Filter::Point);
    EXPECT_EQ(shadow->mipFilter, Filter::None);
    EXPECT_EQ(shadow->address, Address::Clamp);
    EXPECT_EQ(d.params[0].address, Address::Wrap) << "defaults";
    ASSERT_EQ(d.techniques.size(), 1u);
    const EffectPassDesc& pass = d.techniques[0].passes.at(0);
    EXPECT_EQ(pass.vertexLine, 10);
    EXPECT_EQ(pass.fragmentLine, 12);
    EXPECT_NE(pass.fragment.find("#define HALF"), std::string::npos) << "GLSL lines may start with #";

    std::string vs = BuildGlsl(d, pass, ShaderStage::Vertex);
    // A result of 0 from rfind with start 0 means the text begins with this. GLSL allows nothing
    // but comments and white space ahead of #version.
    EXPECT_EQ(vs.rfind("#version 330 core\n", 0), 0u);
    // The defines, uniforms and inputs are not in the pass's own text and have to be generated
    // from the description. The #line directive makes the compiler report errors by the line of
    // the effect file, where the vertex body starts at 10.
    for (const char* part : {"#define SIZE 512.0", "uniform mat4 wView;", "uniform Material material;",
                             "uniform sampler2D shadowTexture;", "in vec3 inPosition;", "#line 10\n"})
        EXPECT_NE(vs.find(part), std::string::npos) << part;
    EXPECT_NE(BuildGlsl(d, pass, ShaderStage::Fragment).find("out vec4 outColor;"), std::string::npos);
}

TEST(EffectFile, RefusesBrokenFiles) {
    // A complete technique, added behind a faulty head so that the fault in the head is the only
    // thing left to complain about. Added twice, it is itself the fault: two techniques named T.
    const std::string pass = "@technique T\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n";
    // Pairs of effect text and a part of the message it must give. The NUL case passes a length of
    // 11, ten characters and the NUL, since the literal would otherwise be cut off there.
    const std::string cases[][2] = {
        {"", "must start"},
        {"@technique T\n", "must start"},
        {"@effect 2\n", "must start"},
        {"@effect 1\n", "no technique"},
        {"@effect 1\nfloat x;\n" + pass, "line 2: text outside"},
        {"@effect 1\n@param vec3 a\n" + pass, "line 2: @param"},
        {"@effect 1\n@param float 1a\n" + pass, "bad parameter name"},
        {"@effect 1\n@param float tv_x\n" + pass, "bad parameter name"},
        {"@effect 1\n@param float a\n@param matrix a\n" + pass, "declared twice"},
        {"@effect 1\n@param float a filter=point\n" + pass, "bad option"},
        {"@effect 1\n@param texture a filter=cubic\n" + pass, "bad option"},
        {"@effect 1\n@pass\n", "must follow a @technique"},
        {"@effect 1\n@technique T\n@vertex\n", "must follow a @pass"},
        {"@effect 1\n@technique T\n", "has no pass"},
        {"@effect 1\n@technique T\n@pass\n@vertex\nvoid main() {}\n", "lacks a vertex or fragment"},
        {"@effect 1\n@technique T\n@pass\n@vertex\n@fragment\nvoid main() {}\n", "lacks a vertex or fragment"},
        {"@effect 1\n@technique T\n@pass\n@vertex\nx\n@vertex\ny\n", "one @vertex body"},
        {"@effect 1\n" + pass + pass, "declared twice"},
        {"@effect 1\n@sampler s\n" + pass, "unknown directive"},
        {std::string("@effect 1\n\0", 11) + pass, "NUL"},
    };
    for (const auto& c : cases) {
        EffectDesc d;
        std::string error;
        EXPECT_FALSE(ParseEffect(c[0], d, &error)) << c[0];
        EXPECT_NE(error.find(c[1]), std::string::npos) << c[0] << " -> " << error;
    }
}

TEST(EffectFile, ParameterValuesAreTyped) {
    auto dev = CreateHeadlessDevice();
    EffectDesc d;
    ASSERT_TRUE(ParseEffect(kSmall, d));
    auto e = dev->CreateEffect(d);
    Material m;
    m.power = 20;
    m.diffuse = {1, 0, 0, 1};
    EXPECT_TRUE(e->SetValue("material", &m, sizeof m));
    // Values follows the order of declaration, so the material is at 1. Its 16 colour floats come
    // first, with the first diffuse component at 0, and power follows at 16.
    EXPECT_EQ(e->Values()[1].f[16], 20.0f);
    EXPECT_EQ(e->Values()[1].f[0], 1.0f);
    // 17 floats of 4 bytes make 68, so 64 would leave out power. A size that does not match is
    // refused, not copied in part.
    EXPECT_FALSE(e->SetValue("material", &m, 64)) << "a material is 68 bytes";
    EXPECT_FALSE(e->SetMatrix("material", math::Mat4::Identity()));
    EXPECT_FALSE(e->SetVector("lightDir", {0, 0, 1, 0})) << "not declared";
    EXPECT_FALSE(e->SetTexture("wView", nullptr));
    EXPECT_TRUE(e->SetMatrix("wView", math::Translation(1, 2, 3)));
    // Four floats a row put the start of the fourth row at 3 * 4 = 12, which holds the x of the
    // translation.
    EXPECT_EQ(e->Values()[0].f[12], 1.0f) << "row-major: the translation is the fourth row";
    EXPECT_FALSE(e->SetTechnique("RenderScene"));
    // The refused name leaves the choice as it was, and with no technique chosen yet that is the
    // first one in the file.
    EXPECT_EQ(e->Technique(), "RenderShadow");
}

TEST(EffectFile, MissingOrBrokenFilesFailCleanly) {
    auto dev = CreateHeadlessDevice();
    tvtest::TempDir dir;
    std::string error;
    EXPECT_EQ(CreateEffectFromFile(*dev, dir / "SM512.fxo", &error), nullptr);
    // The message has to name the file, as the caller gets nothing but a null effect.
    EXPECT_NE(error.find("SM512.fxo"), std::string::npos);
    dir.Write("SM256.fxo", "@effect 1\n@technique RenderScene\n");
    EXPECT_EQ(CreateEffectFromFile(*dev, dir / "SM256.fxo", &error), nullptr);
    EXPECT_NE(error.find("has no pass"), std::string::npos) << error;
    dir.Write("ok.fxo", kSmall);
    EXPECT_NE(CreateEffectFromFile(*dev, dir / "ok.fxo", &error), nullptr) << error;
}

// Joined to the path as adjacent string literals, so the build must define TV_SOURCE_DIR as a
// quoted string.
const std::string kShipped = TV_SOURCE_DIR "/tools/make-data/effects/";

TEST(ShippedEffects, HaveBothTechniquesAndEveryParameter) {
    std::string first;
    for (const char* size : {"256", "512", "2048"}) {
        std::string text, error;
        ASSERT_TRUE(os::ReadTextFile(kShipped + "SM" + size + ".fxo", text, &error)) << error;
        EffectDesc d;
        ASSERT_TRUE(ParseEffect(text, d, &error)) << size << ": " << error;
        EXPECT_NE(d.FindTechnique("RenderScene"), nullptr);
        EXPECT_NE(d.FindTechnique("RenderShadow"), nullptr);
        for (const char* p :
             {"wView", "lightPos", "lightDir", "camProj", "lightProj", "shadowTexture", "material", "sceneTexture"})
            EXPECT_NE(d.FindParam(p), nullptr) << size << ": " << p;
        EXPECT_EQ(d.FindParam("material")->type, EffectParamType::Material);
        EXPECT_EQ(d.FindParam("shadowTexture")->type, EffectParamType::Texture);
        bool sized = false;
        // The define has to agree with the size in the file's name, written as a GLSL float:
        // SM512.fxo needs SHADOW_MAP_SIZE with the text 512.0.
        for (const auto& [name, value] : d.defines) sized |= name == "SHADOW_MAP_SIZE" && value == std::string(size) + ".0";
        EXPECT_TRUE(sized) << size;
    }
}

// Each stage of each shipped effect compiles as GLSL 3.30 (checked by the reference compiler).
TEST(ShippedEffects, CompileAsGlsl) {
    tvtest::TempDir dir;
    for (const char* size : {"256", "512", "2048"}) {
        std::string text;
        ASSERT_TRUE(os::ReadTextFile(kShipped + "SM" + size + ".fxo", text));
        EffectDesc d;
        ASSERT_TRUE(ParseEffect(text, d));
        for (const auto& t : d.techniques)
            for (const auto& p : t.passes)
                for (auto [stage, ext] : {std::pair{ShaderStage::Vertex, ".vert"}, {ShaderStage::Fragment, ".frag"}}) {
                    // glslangValidator takes the shader stage from the extension, .vert or .frag.
                    // The same names come up again for the next size, which does no harm because a
                    // file is compiled right after it is written.
                    std::string file = dir.Write(t.name + ext, BuildGlsl(d, p, stage));
                    EXPECT_EQ(os::RunProcess("glslangValidator", {file}), 0) << size << " " << t.name << ext;
                }
    }
}

}  // namespace
