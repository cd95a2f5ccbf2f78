#include "platform/gfx/xfile.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/gfx/xfile_check.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

struct Collected {
    std::vector<VertexPosNormalTex> vertices;
    std::vector<uint32_t> indices, attributes;
};

// Adds the meshes of one node with its transform applied.
bool CollectNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& global, Collected& out, std::string& why) {
    aiMatrix3x3 normalMatrix(global);
    normalMatrix.Inverse().Transpose();
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        if (node.mMeshes[m] >= scene.mNumMeshes) return why = "a frame names a mesh that is not there", false;
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
        if (out.vertices.size() + mesh.mNumVertices > Mesh::kMaxVertices) return why = "too many vertices", false;
        uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            VertexPosNormalTex vx;
            aiVector3D p = global * mesh.mVertices[v];
            vx.position = {p.x, p.y, p.z};
            if (mesh.mNormals) {
                aiVector3D n = normalMatrix * mesh.mNormals[v];
                n.Normalize();
                vx.normal = {n.x, n.y, n.z};
            }
            if (mesh.mTextureCoords[0]) vx.u = mesh.mTextureCoords[0][v].x, vx.v = mesh.mTextureCoords[0][v].y;
            out.vertices.push_back(vx);
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Polygons become fans around their first corner.
            for (unsigned k = 2; k < face.mNumIndices; ++k) {
                if (out.attributes.size() >= Mesh::kMaxFaces) return why = "too many faces", false;
                for (unsigned c : {0u, k - 1, k}) {
                    if (face.mIndices[c] >= mesh.mNumVertices)
                        return why = "face " + std::to_string(f) + " uses vertex " + std::to_string(face.mIndices[c]) +
                                     "; the mesh has " + std::to_string(mesh.mNumVertices),
                               false;
                    out.indices.push_back(base + face.mIndices[c]);
                }
                out.attributes.push_back(mesh.mMaterialIndex);
            }
        }
    }
    return true;
}

// Every node's meshes with the node transforms applied, parents before children, walked with a
// stack of our own: the depth of the tree is the file's to choose.
bool Collect(const aiScene& scene, Collected& out, std::string& why) {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene.mRootNode, aiMatrix4x4()}};
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        aiMatrix4x4 global = parent * node->mTransformation;
        if (!CollectNode(scene, *node, global, out, why)) return false;
        for (unsigned c = node->mNumChildren; c-- > 0;) pending.emplace_back(node->mChildren[c], global);
    }
    return true;
}

ColorValue Color4(const aiMaterial& m, const char* key, unsigned type, unsigned index, float alpha) {
    aiColor4D c(0, 0, 0, alpha);
    if (m.Get(key, type, index, c) != AI_SUCCESS) return {0, 0, 0, alpha};
    return {c.r, c.g, c.b, c.a};
}

MeshMaterial ConvertMaterial(const aiMaterial& m) {
    MeshMaterial out;
    out.material.diffuse = Color4(m, AI_MATKEY_COLOR_DIFFUSE, 1);
    ColorValue s = Color4(m, AI_MATKEY_COLOR_SPECULAR, 1), e = Color4(m, AI_MATKEY_COLOR_EMISSIVE, 1);
    out.material.specular = {s.r, s.g, s.b, 1};
    out.material.emissive = {e.r, e.g, e.b, 1};
    float power = 0;
    if (m.Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) out.material.power = power;
    // The importer files a texture under a kind guessed from its name; a material of a ".x"
    // file has one texture name, so take the first of any kind.
    for (int type = aiTextureType_DIFFUSE; type <= aiTextureType_UNKNOWN; ++type) {
        aiString path;
        if (m.GetTexture(static_cast<aiTextureType>(type), 0, &path) == AI_SUCCESS) {
            out.textureFilename.assign(path.C_Str(), path.length);
            break;
        }
    }
    return out;
}

}  // namespace

bool LoadMeshFromX(Device& device, std::string_view path, LoadedMesh& out, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!os::ReadFile(os::ResolvePath(path), bytes, &why)) {
        if (error) *error = std::string(path) + ": " + why;
        return false;
    }
    return LoadMeshFromX(device, bytes, path, out, error);
}

bool LoadMeshFromX(Device& device, std::span<const uint8_t> bytes, std::string_view path, LoadedMesh& out,
                   std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string(path) + ": " + why;
        return false;
    };
    std::string why;
    // Our own bounds first: the importer recurses as deep as the frames nest and allocates what
    // the counts say before it reads them.
    if (!CheckXFile(bytes, why)) return fail(why);
    Assimp::Importer importer;
    // The importer turns the file into right-handed coordinates with counter-clockwise faces and
    // texture rows from the bottom; these steps turn it back to the file's own conventions.
    const unsigned steps = aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_FlipUVs;
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), steps, "x");
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
        return fail(importer.GetErrorString());
    Collected c;
    if (!Collect(*scene, c, why)) return fail(why);
    if (c.attributes.empty()) return fail("the file has no faces");
    for (uint32_t attribute : c.attributes)
        if (attribute >= scene->mNumMaterials)
            return fail("a face uses material " + std::to_string(attribute) + "; there are " +
                        std::to_string(scene->mNumMaterials));
    auto mesh = Mesh::Create(device, static_cast<uint32_t>(c.attributes.size()), static_cast<uint32_t>(c.vertices.size()));
    if (!mesh) return fail("the mesh is too large");
    std::copy(c.vertices.begin(), c.vertices.end(), mesh->LockVertices().begin());
    mesh->UnlockVertices();
    std::copy(c.indices.begin(), c.indices.end(), mesh->LockIndices().begin());
    mesh->UnlockIndices();
    std::copy(c.attributes.begin(), c.attributes.end(), mesh->LockAttributes().begin());
    mesh->UnlockAttributes();
    out.materials.clear();
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) out.materials.push_back(ConvertMaterial(*scene->mMaterials[i]));
    out.mesh = std::move(mesh);
    return true;
}

}  // namespace gfx
