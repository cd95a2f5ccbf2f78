// Our own pass over a ".x" file before the importer sees it: how deep its objects nest, and every
// count and index of its meshes, skin weights and animation keys against the file's size, the
// arrays they point into and a memory ceiling. Nothing here recurses, so no file can exhaust the
// stack, and nothing is allocated by what the file declares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace gfx {

struct XFileLimits {
    size_t maxFileBytes = 32u << 20;
    int maxDepth = 128;  // objects inside objects, frames and meshes alike
    // What the importer would hold for the file, by our estimate from its counts.
    size_t maxMemoryBytes = 96u << 20;
};

// The importer's memory for a file, by its counts: generous per element, so that the estimate
// stays above what it really takes.
struct XFileCounts {
    uint64_t vertices = 0, faces = 0, faceIndices = 0, normals = 0, weights = 0, keys = 0, materials = 0;
    uint64_t EstimatedBytes() const {
        return vertices * 160 + faces * 96 + faceIndices * 16 + normals * 48 + weights * 48 + keys * 96 +
               materials * 1024;
    }
};

// True when the file is a text or binary ".x" file within the limits whose every mesh index points
// into its arrays. False, with the reason, otherwise.
bool CheckXFile(std::span<const uint8_t> data, std::string& why, const XFileLimits& limits = {},
                XFileCounts* counts = nullptr);

}  // namespace gfx
