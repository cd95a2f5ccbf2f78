/*
 * Serialises a mesh as a text-format DirectX .x file, built up in one string. A single Mesh block
 * holds the positions and faces, then nested blocks for normals, texture coordinates and
 * materials. Those per-vertex lists all follow the mesh's vertex order, so one index means the
 * same vertex throughout.
 */
#include "xfile.h"

#include "platform/os/numbers.h"

namespace makedata {

namespace {

std::string F(float v) {
    // Negative zero compares equal to zero, so the assignment replaces it with positive zero.
    if (v == 0) v = 0;  // no "-0.000000"
    return os::FormatC("%.6f", static_cast<double>(v));
}

// The specular power of a material; the renderer keeps the file's power.
const char* Power(std::string_view texture) {
    // The match is exact and case-sensitive; any other name, including an empty one, gets the last
    // value.
    if (texture == "GOLD.JPG" || texture == "RED.JPG") return "40.000000";
    if (texture == "GREEN.JPG" || texture == "BARREL.JPG" || texture == "WINDOW.JPG") return "80.000000";
    return "20.000000";
}

}  // namespace

std::string WriteXFile(const Mesh& mesh, std::string_view name) {
    const auto& verts = mesh.Vertices();
    const auto& faces = mesh.Faces();
    std::string out = "xof 0303txt 0032\n\n";
    out += "Mesh " + std::string(name) + " {\n";
    out += " " + std::to_string(verts.size()) + ";\n";
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vec3& p = verts[i].pos;
        // The format closes each element with its own semicolon, then puts a comma between
        // elements and a second semicolon after the last: two vertices end in ";," and ";;".
        out += " " + F(p.x) + ";" + F(p.y) + ";" + F(p.z) + ";" + (i + 1 < verts.size() ? ",\n" : ";\n");
    }
    auto faceList = [&](std::string& text, const std::string& indent) {
        text += indent + std::to_string(faces.size()) + ";\n";
        for (size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            text += indent + "3;" + std::to_string(f.a) + "," + std::to_string(f.b) + "," + std::to_string(f.c) + ";" +
                    (i + 1 < faces.size() ? ",\n" : ";\n");
        }
    };
    faceList(out, " ");

    out += "\n MeshNormals {\n  " + std::to_string(verts.size()) + ";\n";
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vec3& n = verts[i].normal;
        out += "  " + F(n.x) + ";" + F(n.y) + ";" + F(n.z) + ";" + (i + 1 < verts.size() ? ",\n" : ";\n");
    }
    // Normals are stored one per vertex, so their faces repeat the position indices unchanged.
    faceList(out, "  ");
    out += " }\n";

    out += "\n MeshTextureCoords {\n  " + std::to_string(verts.size()) + ";\n";
    for (size_t i = 0; i < verts.size(); ++i) {
        out += "  " + F(verts[i].u) + ";" + F(verts[i].v) + ";" + (i + 1 < verts.size() ? ",\n" : ";\n");
    }
    out += " }\n";

    const auto& materials = mesh.Materials();
    out += "\n MeshMaterialList {\n  " + std::to_string(materials.size()) + ";\n  " + std::to_string(faces.size()) +
           ";\n";
    for (size_t i = 0; i < faces.size(); ++i) {
        // Each entry is a zero-based index into the materials written below, which must therefore
        // keep the order of the mesh's list.
        out += "  " + std::to_string(faces[i].material) + (i + 1 < faces.size() ? ",\n" : ";\n");
    }
    for (const std::string& texture : materials) {
        out += "\n  Material {\n   1.000000;1.000000;1.000000;1.000000;;\n   " + std::string(Power(texture)) +
               ";\n   0.000000;0.000000;0.000000;;\n   0.000000;0.000000;0.000000;;\n";
        if (!texture.empty()) out += "\n   TextureFilename {\n    \"" + texture + "\";\n   }\n";
        out += "  }\n";
    }
    out += " }\n}\n";
    return out;
}

}  // namespace makedata
