/*
 * Turns effect text into shader source and holds the parameter values that draws use. ParseEffect
 * fills an EffectDesc, from which BuildGlsl writes the source of one stage. An Effect keeps two
 * value lists in the order of the parameters: setters write the first, and a commit copies it to
 * the second and moves a revision number. Calls run Begin, BeginPass, EndPass, End; BeginPass
 * makes the effect the device's active one and EndPass withdraws it.
 */
#include "platform/gfx/effect.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

constexpr size_t kMaxEffectFileBytes = 1 << 20;

// Accepted define and parameter names are pasted into the GLSL as they are, hence the narrow
// character set.
bool IsIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(s[0])) return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    // Names the generated source uses itself.
    return !s.starts_with("tv_") && !s.starts_with("gl_");
}

// The words are views into `line`, so they live only as long as its text. Counting '\r' as a
// separator keeps it out of the last word when lines end in CRLF.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseParamType(std::string_view word, EffectParamType& out) {
    static const std::pair<std::string_view, EffectParamType> kTypes[] = {
        {"float", EffectParamType::Float},     {"vector", EffectParamType::Vector},
        {"matrix", EffectParamType::Matrix},   {"material", EffectParamType::Material},
        {"texture", EffectParamType::Texture},
    };
    for (const auto& [name, type] : kTypes)
        if (word == name) return out = type, true;
    return false;
}

// "key=value" options of a texture parameter.
bool ParseSamplerOption(std::string_view word, EffectParamDesc& p) {
    size_t eq = word.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "filter" || key == "mip") {
        Filter f;
        // Only `mip` may be "none"; `filter` has to name a real filter.
        if (value == "none" && key == "mip") f = Filter::None;
        else if (value == "point") f = Filter::Point;
        else if (value == "linear") f = Filter::Linear;
        else return false;
        (key == "filter" ? p.filter : p.mipFilter) = f;
        return true;
    }
    if (key == "address") {
        if (value == "wrap") p.address = Address::Wrap;
        else if (value == "mirror") p.address = Address::Mirror;
        else if (value == "clamp") p.address = Address::Clamp;
        else return false;
        return true;
    }
    return false;
}

bool Blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Floats a value of each type takes. A material is four colors of 4 floats plus the power, 17 in
// all, which is also the capacity of Effect::Value::f. Zero marks a type without float data.
uint32_t ValueFloats(EffectParamType type) {
    switch (type) {
        case EffectParamType::Float: return 1;
        case EffectParamType::Vector: return 4;
        case EffectParamType::Matrix: return 16;
        case EffectParamType::Material: return 17;
        case EffectParamType::Texture: return 0;
    }
    return 0;
}

}  // namespace

const EffectParamDesc* EffectDesc::FindParam(std::string_view name) const {
    for (const auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

const EffectTechniqueDesc* EffectDesc::FindTechnique(std::string_view name) const {
    for (const auto& t : techniques)
        if (t.name == name) return &t;
    return nullptr;
}

// Works line by line: a directive changes the state, and other lines go to the open body, if there
// is one. `out` is written only on success, so a failed parse leaves the caller's description as
// it was.
bool ParseEffect(std::string_view text, EffectDesc& out, std::string* error) {
    EffectDesc desc;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    if (text.size() > kMaxEffectFileBytes) return fail("the file is too large");
    if (text.find('\0') != std::string_view::npos) return fail("the file holds a NUL byte");

    bool header = false;
    std::string* body = nullptr;  // the GLSL body being read
    // `body` and `pass` point into vectors inside `desc` that can move their elements when they
    // grow. They stay valid because each directive clears `body`, @technique clears `pass`, and
    // @pass sets it anew.
    EffectPassDesc* pass = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without '\n', `end` is the text size, so this steps past it and ends the
        // loop.
        pos = end + 1;
        ++lineNo;

        // Only an '@' in the first column makes a directive; an indented one is ordinary text.
        if (!line.starts_with("@")) {
            if (body) {
                // Lines are kept whole, blank ones and those starting with '#' included, so the
                // body's line count matches the file and GLSL preprocessor lines survive.
                body->append(line);
                body->push_back('\n');
                continue;
            }
            std::string_view t = line;
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
            // Outside a body, '#' starts a comment. Such lines may even precede @effect, because
            // the header test looks at directives only.
            if (Blank(t) || t.starts_with("#")) continue;
            return fail("text outside a shader body");
        }
        std::vector<std::string_view> w = Words(line);
        // The line starts with '@', so there is at least one word.
        std::string_view dir = w[0];
        body = nullptr;
        if (!header) {
            if (dir != "@effect" || w.size() != 2 || w[1] != "1") return fail("the file must start with \"@effect 1\"");
            header = true;
            continue;
        }
        if (dir == "@define") {
            if (w.size() < 3 || !IsIdentifier(w[1])) return fail("@define needs a name and a value");
            std::string value;
            // Words are joined by single spaces, so runs of blanks inside a value shrink to one.
            for (size_t i = 2; i < w.size(); ++i) value += (i > 2 ? " " : "") + std::string(w[i]);
            desc.defines.emplace_back(std::string(w[1]), value);
        } else if (dir == "@param") {
            EffectParamDesc p;
            if (w.size() < 3 || !ParseParamType(w[1], p.type)) return fail("@param needs a type and a name");
            if (!IsIdentifier(w[2])) return fail("bad parameter name \"" + std::string(w[2]) + "\"");
            p.name = w[2];
            if (desc.FindParam(p.name)) return fail("parameter \"" + p.name + "\" declared twice");
            for (size_t i = 3; i < w.size(); ++i)
                if (p.type != EffectParamType::Texture || !ParseSamplerOption(w[i], p))
                    return fail("bad option \"" + std::string(w[i]) + "\"");
            desc.params.push_back(std::move(p));
        } else if (dir == "@technique") {
            if (w.size() != 2 || !IsIdentifier(w[1])) return fail("@technique needs a name");
            if (desc.FindTechnique(w[1])) return fail("technique \"" + std::string(w[1]) + "\" declared twice");
            desc.techniques.push_back({std::string(w[1]), {}});
            pass = nullptr;
        } else if (dir == "@pass") {
            if (w.size() != 1 || desc.techniques.empty()) return fail("@pass must follow a @technique");
            pass = &desc.techniques.back().passes.emplace_back();
        } else if (dir == "@vertex" || dir == "@fragment") {
            if (w.size() != 1 || !pass) return fail(std::string(dir) + " must follow a @pass");
            bool vertex = dir == "@vertex";
            int& first = vertex ? pass->vertexLine : pass->fragmentLine;
            if (first != 0) return fail("a pass has one " + std::string(dir) + " body");
            first = lineNo + 1;
            body = vertex ? &pass->vertex : &pass->fragment;
        } else {
            return fail("unknown directive \"" + std::string(dir) + "\"");
        }
    }
    if (!header) return fail("the file must start with \"@effect 1\"");
    if (desc.techniques.empty()) return fail("the effect has no technique");
    // Bodies may come in either order, so a missing one shows only after the whole text is read.
    for (const auto& t : desc.techniques) {
        if (t.passes.empty()) return fail("technique \"" + t.name + "\" has no pass");
        for (const auto& p : t.passes)
            if (Blank(p.vertex) || Blank(p.fragment))
                return fail("a pass of technique \"" + t.name + "\" lacks a vertex or fragment body");
    }
    out = std::move(desc);
    return true;
}

std::string BuildGlsl(const EffectDesc& desc, const EffectPassDesc& pass, ShaderStage stage) {
    std::string s = "#version 330 core\n";
    // The defines precede all the other generated text, so they are replaced in the struct,
    // uniforms and helpers as well as in the body.
    for (const auto& [name, value] : desc.defines) s += "#define " + name + " " + value + "\n";
    s += "struct Material { vec4 diffuse; vec4 ambient; vec4 specular; vec4 emissive; float power; };\n";
    for (const auto& p : desc.params) {
        // Indexed by the value of EffectParamType, so the order here must follow the enum.
        static const char* kTypes[] = {"float", "vec4", "mat4", "Material", "sampler2D"};
        s += "uniform " + std::string(kTypes[static_cast<int>(p.type)]) + " " + p.name + ";\n";
    }
    // m * v equals the row vector v times the transpose of m, so this gives row-vector results
    // when the matrix's rows are loaded as GLSL columns.
    s += "vec4 mul(vec4 v, mat4 m) { return m * v; }\n";
    s += "vec3 mul(vec3 v, mat3 m) { return m * v; }\n";
    bool vertex = stage == ShaderStage::Vertex;
    if (vertex) {
        s += "layout(location = 0) in vec3 inPosition;\n";
        s += "layout(location = 1) in vec3 inNormal;\n";
        s += "layout(location = 2) in vec2 inTexCoord;\n";
        s += "uniform vec4 tv_ClipFix;\n";
        // Renames the body's own main, so that the main appended below can call it and then adjust
        // its result.
        s += "#define main tv_main\n";
    } else {
        s += "layout(location = 0) out vec4 outColor;\n";
    }
    // Numbers the body's lines as in the effect file, so compiler messages about the body point
    // there and not into the generated text.
    s += "#line " + std::to_string(vertex ? pass.vertexLine : pass.fragmentLine) + "\n";
    s += vertex ? pass.vertex : pass.fragment;
    if (vertex) {
        // Without this the wrapper below would be renamed too.
        s += "#undef main\n";
        // Depth goes from the range 0..w to OpenGL's -w..w: with w = 2, z = 0 gives -2 and z = 2
        // gives 2. The x and y offsets are multiplied by w so that they are constant shifts after
        // the perspective divide.
        s += "void main() {\n"
             "    tv_main();\n"
             "    vec4 p = gl_Position;\n"
             "    gl_Position = vec4(p.x + tv_ClipFix.x * p.w, tv_ClipFix.z * p.y + tv_ClipFix.y * p.w,\n"
             "                       2.0 * p.z - p.w, p.w);\n"
             "}\n";
    }
    return s;
}

Effect::Effect(Device& device, EffectDesc desc)
    : Resource(device, Pool::Managed, false), desc_(std::move(desc)) {
    values_.resize(desc_.params.size());
    // Both lists start equal, so a first commit with nothing set leaves the revision alone.
    committed_ = values_;
    if (!desc_.techniques.empty()) technique_ = 0;
    device.AddEffect(this);
}

Effect::~Effect() {
    if (Device* d = GetDevice()) d->RemoveEffect(this);
}

bool Effect::SetTechnique(std::string_view name) {
    for (size_t i = 0; i < desc_.techniques.size(); ++i)
        if (desc_.techniques[i].name == name) return technique_ = static_cast<int>(i), true;
    return false;
}

// Returns a reference, so the case without a technique needs a string that outlives the call.
const std::string& Effect::Technique() const {
    static const std::string kNone;
    return technique_ < 0 ? kNone : desc_.techniques[technique_].name;
}

uint32_t Effect::Begin() {
    if (technique_ < 0) return 0;
    begun_ = true;
    return static_cast<uint32_t>(desc_.techniques[technique_].passes.size());
}

bool Effect::BeginPass(uint32_t pass) {
    // `begun_` implies a valid `technique_`: Begin sets it only when there is one, and nothing
    // puts the index back to -1.
    if (!begun_ || pass >= desc_.techniques[technique_].passes.size()) return false;
    activePass_ = static_cast<int>(pass);
    // Committed before the device learns of the effect, so the values are current once it is
    // active.
    Commit();
    if (Device* d = GetDevice()) d->SetActiveEffect(this);
    return true;
}

void Effect::CommitChanges() {
    // Outside a pass the set values simply wait for the next BeginPass.
    if (activePass_ < 0) return;
    Commit();
}

void Effect::Commit() {
    // Bit for bit, so that a change of sign of a zero still reaches the program.
    bool same = true;
    // Textures compare by address, so new contents in the same texture do not count as a change. A
    // NaN with the same bits counts as equal, whereas a float comparison would move the revision
    // at every commit.
    for (size_t i = 0; i < values_.size() && same; ++i)
        same = values_[i].texture == committed_[i].texture &&
               std::memcmp(values_[i].f.data(), committed_[i].f.data(), sizeof values_[i].f) == 0;
    if (same) return;
    committed_ = values_;
    ++commitRevision_;
}

void Effect::EndPass() {
    activePass_ = -1;
    Device* d = GetDevice();
    // Another effect may have become active since; only this effect's own registration is removed.
    if (d && d->ActiveEffect() == this) d->SetActiveEffect(nullptr);
}

void Effect::End() {
    if (activePass_ >= 0) EndPass();
    begun_ = false;
}

// The parser refuses duplicate names, so the first match decides, and a wrong type gives -1 at
// once.
int Effect::Find(std::string_view name, EffectParamType type) const {
    for (size_t i = 0; i < desc_.params.size(); ++i)
        if (desc_.params[i].name == name) return desc_.params[i].type == type ? static_cast<int>(i) : -1;
    return -1;
}

// These setters rely on SetValue's size test as their type test: 4, 16, 64 and 68 bytes each fit
// just one parameter type.
bool Effect::SetFloat(std::string_view name, float value) { return SetValue(name, &value, sizeof value); }
bool Effect::SetVector(std::string_view name, const math::Vec4& value) { return SetValue(name, &value, sizeof value); }
bool Effect::SetMatrix(std::string_view name, const math::Mat4& value) { return SetValue(name, value.Data(), 64); }
bool Effect::SetMaterial(std::string_view name, const Material& value) { return SetValue(name, &value, sizeof value); }

bool Effect::SetValue(std::string_view name, const void* data, size_t size) {
    for (size_t i = 0; i < desc_.params.size(); ++i) {
        if (desc_.params[i].name != name) continue;
        uint32_t floats = ValueFloats(desc_.params[i].type);
        if (floats == 0 || size != floats * sizeof(float)) return false;
        // Floats beyond the type's size are never written and stay zero, which lets Commit compare
        // the whole array.
        std::memcpy(values_[i].f.data(), data, size);
        return true;
    }
    return false;
}

bool Effect::SetTexture(std::string_view name, const Texture* texture) {
    int i = Find(name, EffectParamType::Texture);
    if (i < 0) return false;
    // Only the address is kept, so ForgetTexture has to run before the texture goes away.
    values_[i].texture = texture;
    return true;
}

// Clears both lists. An old address left in the committed list could equal that of a texture
// created later, and Commit would then miss the change.
void Effect::ForgetTexture(const Texture* texture) {
    for (auto* list : {&values_, &committed_})
        for (auto& v : *list)
            if (v.texture == texture) v.texture = nullptr;
}

std::unique_ptr<Effect> CreateEffectFromFile(Device& device, std::string_view path, std::string* error) {
    std::string resolved = os::ResolvePath(path), text, why;
    if (!os::ReadTextFile(resolved, text, &why)) {
        if (error) *error = "cannot read " + std::string(path) + ": " + why;
        return nullptr;
    }
    EffectDesc desc;
    if (!ParseEffect(text, desc, &why)) {
        if (error) *error = std::string(path) + ": " + why;
        return nullptr;
    }
    auto effect = device.CreateEffect(desc, &why);
    if (!effect && error) *error = std::string(path) + ": " + why;
    return effect;
}

}  // namespace gfx
