/*
 * Parses the text form of a .x file into one XMesh and rejects whatever departs from the expected
 * layout. ReadXFile checks the header, then hands a single Lexer to ReadMesh, whose helpers pull
 * tokens from it in strict file order. The lexer's position is the state they share, so each
 * helper must consume exactly its own part, separators included. Errors are thrown where they are
 * found and caught in ReadXFile, which adds the line the lexer had reached.
 */
#include "xreader.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "platform/os/numbers.h"

namespace makedata {

namespace {

// Tokens of the text format: words, numbers, quoted strings and the marks { } ; ,
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Marks come back as one character, and a quoted string keeps both its quotes so that callers
    // can tell it from a bare word. The end of the text throws, so a loop waiting for "}" cannot
    // run forever.
    std::string Next() {
        Skip();
        if (pos_ >= text_.size()) throw std::runtime_error("unexpected end of file");
        char c = text_[pos_];
        if (c == '{' || c == '}' || c == ';' || c == ',') return std::string(1, text_[pos_++]);
        if (c == '"') {
            size_t end = text_.find('"', pos_ + 1);
            if (end == std::string_view::npos) throw std::runtime_error("unterminated string");
            std::string s(text_.substr(pos_, end + 1 - pos_));
            pos_ = end + 1;
            return s;
        }
        size_t start = pos_;
        // Blanks and marks are ruled out above, so a word has at least one character and the
        // position moves on. "12;" gives "12" and leaves the ";" for the next call.
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               std::string_view("{};,\"").find(text_[pos_]) == std::string_view::npos) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }
    void Expect(std::string_view token) {
        std::string t = Next();
        if (t != token) throw std::runtime_error("expected '" + std::string(token) + "' but found '" + t + "'");
    }
    bool AtEnd() {
        Skip();
        return pos_ >= text_.size();
    }
    // After a rejected token the position is just behind it, so an error names the line where that
    // token ends.
    size_t Line() const {
        size_t line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        return line;
    }

private:
    void Skip() {
        while (pos_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            } else if (text_[pos_] == '#' || text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }
    std::string_view text_;
    size_t pos_ = 0;
};

float Float(Lexer& lex) {
    std::string t = lex.Next();
    float v = 0;
    if (!os::ParseFloat(t, v) || !std::isfinite(v)) throw std::runtime_error("expected a number but found '" + t + "'");
    return v;
}

// The limit itself is allowed, unlike in Index. The sign is tested before the cast because a
// negative value would become a huge size_t.
uint32_t Count(Lexer& lex, size_t limit) {
    std::string t = lex.Next();
    int v = 0;
    if (!os::ParseInt(t, v) || v < 0 || static_cast<size_t>(v) > limit) {
        throw std::runtime_error("expected a count but found '" + t + "'");
    }
    return static_cast<uint32_t>(v);
}

// An index into an array of `count` items.
uint32_t Index(Lexer& lex, size_t count) {
    std::string t = lex.Next();
    int v = 0;
    if (!os::ParseInt(t, v) || v < 0 || static_cast<size_t>(v) >= count) {
        throw std::runtime_error("index '" + t + "' out of range");
    }
    return static_cast<uint32_t>(v);
}

// "a;" then "," between items and ";" after the last.
void Separator(Lexer& lex, bool last) { lex.Expect(last ? ";" : ","); }

// Two vectors look like "0;0;1;,0;1;0;;". With n = 0 nothing is consumed, not even a closing ";".
// The vector grows as items arrive, so a count larger than the data ends in a parse error, not in
// a huge allocation up front.
std::vector<Vec3> Vectors(Lexer& lex, uint32_t n) {
    std::vector<Vec3> out;
    for (uint32_t i = 0; i < n; ++i) {
        Vec3 v;
        v.x = Float(lex), lex.Expect(";");
        v.y = Float(lex), lex.Expect(";");
        v.z = Float(lex), lex.Expect(";");
        Separator(lex, i + 1 == n);
        out.push_back(v);
    }
    return out;
}

// With four vertices, "2;3;0,1,2;,3;2,1,3;;" reads as two triangles.
std::vector<std::array<uint32_t, 3>> Faces(Lexer& lex, size_t vertexCount) {
    uint32_t n = Count(lex, 10'000'000);
    lex.Expect(";");
    std::vector<std::array<uint32_t, 3>> out;
    for (uint32_t i = 0; i < n; ++i) {
        if (Count(lex, 3) != 3) throw std::runtime_error("only triangles are written");
        lex.Expect(";");
        std::array<uint32_t, 3> f{};
        for (int k = 0; k < 3; ++k) {
            f[k] = Index(lex, vertexCount);
            lex.Expect(k < 2 ? "," : ";");
        }
        Separator(lex, i + 1 == n);
        out.push_back(f);
    }
    return out;
}

void ReadMesh(Lexer& lex, XMesh& m) {
    lex.Expect("Mesh");
    std::string name = lex.Next();
    // The mesh's name is optional: a token other than "{" is taken as the name, and the brace must
    // follow.
    if (name != "{") lex.Expect("{");
    uint32_t nv = Count(lex, 10'000'000);
    lex.Expect(";");
    m.positions = Vectors(lex, nv);
    m.faces = Faces(lex, nv);
    // The flags tell a missing block from an empty one, which the size checks at the end cannot do
    // for a mesh without vertices or faces.
    bool haveMaterials = false, haveNormals = false, haveUvs = false;
    for (std::string t = lex.Next(); t != "}"; t = lex.Next()) {
        lex.Expect("{");
        if (t == "MeshNormals") {
            uint32_t n = Count(lex, 10'000'000);
            lex.Expect(";");
            m.normals = Vectors(lex, n);
            // These indices point into the normals, so their bound is n, not nv.
            m.normalFaces = Faces(lex, n);
            lex.Expect("}");
            haveNormals = true;
        } else if (t == "MeshTextureCoords") {
            uint32_t n = Count(lex, 10'000'000);
            lex.Expect(";");
            for (uint32_t i = 0; i < n; ++i) {
                Vec2 uv;
                uv.x = Float(lex), lex.Expect(";");
                uv.y = Float(lex), lex.Expect(";");
                Separator(lex, i + 1 == n);
                m.uvs.push_back(uv);
            }
            lex.Expect("}");
            haveUvs = true;
        } else if (t == "MeshMaterialList") {
            uint32_t nm = Count(lex, 1000);
            lex.Expect(";");
            uint32_t nf = Count(lex, 10'000'000);
            lex.Expect(";");
            for (uint32_t i = 0; i < nf; ++i) {
                m.faceMaterials.push_back(static_cast<int>(Index(lex, nm)));
                Separator(lex, i + 1 == nf);
            }
            for (uint32_t i = 0; i < nm; ++i) {
                lex.Expect("Material");
                lex.Expect("{");
                // The numbers are checked and dropped. A colour closes with an extra ";", as in
                // "1;1;1;1;;", while the power has just its own.
                for (int k = 0; k < 4; ++k) Float(lex), lex.Expect(";");  // diffuse
                lex.Expect(";");
                Float(lex), lex.Expect(";");  // power
                for (int c = 0; c < 2; ++c) {  // specular, emissive
                    for (int k = 0; k < 3; ++k) Float(lex), lex.Expect(";");
                    lex.Expect(";");
                }
                std::string texture;
                // The texture is optional, and the last one wins if there are several. Each
                // material adds one entry, possibly empty, so that the values in faceMaterials
                // index textures directly.
                for (std::string tt = lex.Next(); tt != "}"; tt = lex.Next()) {
                    if (tt != "TextureFilename") throw std::runtime_error("unexpected '" + tt + "' in a material");
                    lex.Expect("{");
                    std::string s = lex.Next();
                    if (s.size() < 2 || s.front() != '"') throw std::runtime_error("expected a file name");
                    texture = s.substr(1, s.size() - 2);
                    lex.Expect(";");
                    lex.Expect("}");
                }
                m.textures.push_back(texture);
            }
            lex.Expect("}");
            haveMaterials = true;
        } else {
            throw std::runtime_error("unexpected block '" + t + "'");
        }
    }
    if (!haveNormals || !haveUvs || !haveMaterials) throw std::runtime_error("normals, coordinates or materials missing");
    // Normals and coordinates run parallel to positions, and normalFaces and faceMaterials to
    // faces, so one index must fit each group.
    if (m.normals.size() != m.positions.size() || m.uvs.size() != m.positions.size() ||
        m.normalFaces.size() != m.faces.size() || m.faceMaterials.size() != m.faces.size()) {
        throw std::runtime_error("counts of the mesh's parts differ");
    }
}

}  // namespace

// On failure `out` may hold a partly read mesh; on success `error` is left alone.
bool ReadXFile(std::string_view text, XMesh& out, std::string& error) {
    Lexer lex(text);
    try {
        if (text.substr(0, 16) != "xof 0303txt 0032") throw std::runtime_error("not a text .x file");
        lex.Next(), lex.Next(), lex.Next();  // the header's three words
        // ReadMesh appends to some of the vectors, so leftovers from an earlier read would spoil
        // the counts.
        out = XMesh{};
        ReadMesh(lex, out);
        if (!lex.AtEnd()) throw std::runtime_error("text after the mesh");
    } catch (const std::exception& e) {
        error = "line " + std::to_string(lex.Line()) + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace makedata
