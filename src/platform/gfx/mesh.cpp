/*
 * Holds an indexed triangle mesh in CPU vectors and copies it into device buffers when a draw
 * finds them out of date. Edits raise revision_, and DrawSubset and Reach compare it with the
 * revision they last handled, so uploading and measuring are not repeated while nothing changes.
 * Optimize settles the face order first, because the vertex order for the cache follows from it.
 * Upload rebuilds the face runs that DrawSubset walks only when rangesValid_ is false, so a change
 * of vertices alone keeps them.
 */
#include "platform/gfx/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace gfx {

namespace {

constexpr uint32_t kCacheSize = 16;

// Face order for a post-transform vertex cache of kCacheSize entries (the "Tipsify" method):
// fans out from a vertex, then moves to the neighbour that is still in the cache and has the
// fewest faces left. `faces` holds face numbers into `indices`; returns them reordered.
std::vector<uint32_t> CacheOrder(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& faces,
                                 uint32_t vertexCount) {
    // live counts the corners at each vertex not yet emitted, and start is its running sum, so the
    // faces of v sit in adjacency from start[v] up to start[v + 1]. Counts of 2, 0, 3 give starts
    // 0, 2, 2, 5.
    std::vector<uint32_t> live(vertexCount, 0), start(vertexCount + 1, 0), cacheTime(vertexCount, 0);
    for (uint32_t f : faces)
        for (int k = 0; k < 3; ++k) ++live[indices[3 * f + k]];
    for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] = start[v] + live[v];
    std::vector<uint32_t> adjacency(start[vertexCount]), fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < faces.size(); ++i)
        for (int k = 0; k < 3; ++k) adjacency[fill[indices[3 * faces[i] + k]]++] = i;

    std::vector<bool> emitted(faces.size(), false);
    std::vector<uint32_t> order, deadEnd, candidates;
    order.reserve(faces.size());
    // The clock begins one past the cache size, so a vertex with cacheTime 0 has age 17 and counts
    // as not cached.
    uint32_t time = kCacheSize + 1, cursor = 0;
    int64_t fan = faces.empty() ? -1 : indices[3 * faces[0]];
    while (fan >= 0) {
        candidates.clear();
        for (uint32_t a = start[fan]; a < start[fan + 1]; ++a) {
            uint32_t t = adjacency[a];
            if (emitted[t]) continue;
            emitted[t] = true;
            order.push_back(faces[t]);
            for (int k = 0; k < 3; ++k) {
                uint32_t v = indices[3 * faces[t] + k];
                deadEnd.push_back(v);
                candidates.push_back(v);
                --live[v];
                // Only a miss stamps the vertex and advances the clock, as in a first-in first-out
                // cache; a hit does not renew it.
                if (time - cacheTime[v] > kCacheSize) cacheTime[v] = time++;
            }
        }
        fan = -1;
        int64_t best = -1;
        for (uint32_t v : candidates) {
            if (live[v] == 0) continue;
            int64_t priority = 0;
            // Each remaining face can bring in two new vertices, so a vertex scores its age only
            // if it would stay cached to its last face: age 3 with 3 faces left gives 3 + 6 = 9
            // and scores 3, with 7 left it gives 17 and scores 0. The oldest such vertex wins, and
            // a 0 still beats the initial -1.
            if (time - cacheTime[v] + 2 * live[v] <= kCacheSize) priority = time - cacheTime[v];
            if (priority > best) best = priority, fan = v;
        }
        if (fan >= 0) continue;
        // At a dead end the most recently emitted vertex with faces left is taken, as it is the
        // likeliest to be cached still.
        while (!deadEnd.empty() && fan < 0) {
            uint32_t v = deadEnd.back();
            deadEnd.pop_back();
            if (live[v] > 0) fan = v;
        }
        // The cursor never moves back: live counts only fall, so a vertex passed with none left
        // needs no second visit.
        while (fan < 0 && cursor < vertexCount) {
            if (live[cursor] > 0) fan = cursor;
            ++cursor;
        }
    }
    return order;
}

}  // namespace

std::unique_ptr<Mesh> Mesh::Create(Device& device, uint32_t faceCount, uint32_t vertexCount) {
    // The face limit keeps three times a face number within 32 bits, which the index arithmetic in
    // this class relies on.
    if (faceCount == 0 || vertexCount == 0 || faceCount > kMaxFaces || vertexCount > kMaxVertices) return nullptr;
    return std::unique_ptr<Mesh>(new Mesh(device, faceCount, vertexCount));
}

Mesh::Mesh(Device& device, uint32_t faceCount, uint32_t vertexCount)
    : device_(device), vertices_(vertexCount), indices_(size_t(faceCount) * 3, 0), attributes_(faceCount, 0) {}

void Mesh::ComputeNormals() {
    for (auto& v : vertices_) v.normal = {0, 0, 0};
    uint32_t n = VertexCount();
    for (uint32_t f = 0; f < FaceCount(); ++f) {
        const uint32_t* i = &indices_[3 * f];
        // Callers can write any index, so a face that points past the vertices is skipped rather
        // than read.
        if (i[0] >= n || i[1] >= n || i[2] >= n) continue;
        math::Vec3 p[3] = {vertices_[i[0]].position, vertices_[i[1]].position, vertices_[i[2]].position};
        math::Vec3 normal = math::Cross(p[1] - p[0], p[2] - p[0]);
        if (math::Length(normal) == 0.0f) continue;
        normal = math::Normalize(normal);
        for (int k = 0; k < 3; ++k) {
            math::Vec3 a = math::Normalize(p[(k + 1) % 3] - p[k]), b = math::Normalize(p[(k + 2) % 3] - p[k]);
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN.
            float angle = std::acos(std::clamp(math::Dot(a, b), -1.0f, 1.0f));
            vertices_[i[k]].normal += normal * angle;
        }
    }
    for (auto& v : vertices_) v.normal = math::Normalize(v.normal);
    ++revision_;
}

bool Mesh::Optimize(uint32_t flags) {
    uint32_t vertexCount = VertexCount(), faceCount = FaceCount();
    // Everything below uses the indices as subscripts without checking them again.
    for (uint32_t i : indices_)
        if (i >= vertexCount) return false;

    // Cache ordering works on one attribute at a time, so it needs the sort too, and the attribute
    // table is then built for either flag.
    bool sort = flags & (kOptimizeAttrSort | kOptimizeVertexCache);
    std::vector<uint32_t> faces(faceCount);
    std::iota(faces.begin(), faces.end(), 0u);
    if (sort)
        std::stable_sort(faces.begin(), faces.end(), [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
    if (flags & kOptimizeVertexCache) {
        std::vector<uint32_t> ordered, group;
        for (size_t i = 0; i < faces.size();) {
            size_t j = i;
            while (j < faces.size() && attributes_[faces[j]] == attributes_[faces[i]]) ++j;
            group.assign(faces.begin() + i, faces.begin() + j);
            std::vector<uint32_t> g = CacheOrder(indices_, group, vertexCount);
            ordered.insert(ordered.end(), g.begin(), g.end());
            i = j;
        }
        faces = std::move(ordered);
    }

    std::vector<uint32_t> newIndices(indices_.size()), newAttributes(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        std::memcpy(&newIndices[3 * f], &indices_[3 * faces[f]], 12);
        newAttributes[f] = attributes_[faces[f]];
    }

    // Vertex order: by first use for the cache, otherwise as before; unused ones last or dropped.
    std::vector<uint32_t> remap(vertexCount, UINT32_MAX), order;
    // order maps new to old and remap old to new, with UINT32_MAX for a vertex not placed yet.
    // Indices 5, 2, 5 make order {5, 2}, remap[5] = 0 and remap[2] = 1.
    order.reserve(vertexCount);
    if (flags & kOptimizeVertexCache) {
        for (uint32_t i : newIndices)
            if (remap[i] == UINT32_MAX) remap[i] = static_cast<uint32_t>(order.size()), order.push_back(i);
    } else if (flags & kOptimizeCompact) {
        std::vector<bool> used(vertexCount, false);
        for (uint32_t i : newIndices) used[i] = true;
        for (uint32_t v = 0; v < vertexCount; ++v)
            if (used[v]) remap[v] = static_cast<uint32_t>(order.size()), order.push_back(v);
    }
    // With neither cache ordering nor compacting, no vertex has a place yet and this loop keeps
    // the old order.
    if (!(flags & kOptimizeCompact))
        for (uint32_t v = 0; v < vertexCount; ++v)
            if (remap[v] == UINT32_MAX) remap[v] = static_cast<uint32_t>(order.size()), order.push_back(v);
    std::vector<VertexPosNormalTex> newVertices(order.size());
    for (size_t k = 0; k < order.size(); ++k) newVertices[k] = vertices_[order[k]];
    for (uint32_t& i : newIndices) i = remap[i];
    vertices_ = std::move(newVertices);
    indices_ = std::move(newIndices);
    attributes_ = std::move(newAttributes);

    table_.clear();
    if (sort) {
        for (uint32_t f = 0; f < faceCount;) {
            AttributeRange r{attributes_[f], f, 0, UINT32_MAX, 0};
            uint32_t hi = 0;
            for (; f < faceCount && attributes_[f] == r.attribute; ++f, ++r.faceCount)
                for (int k = 0; k < 3; ++k) {
                    r.vertexStart = std::min(r.vertexStart, indices_[3 * f + k]);
                    hi = std::max(hi, indices_[3 * f + k]);
                }
            // hi is the last index used, hence the + 1: indices 4 to 9 give 6 vertices, counting
            // those in between that this subset may not use.
            r.vertexCount = hi - r.vertexStart + 1;
            table_.push_back(r);
        }
    }
    ++revision_;
    rangesValid_ = false;
    return true;
}

float Mesh::Reach() const {
    if (reachRevision_ != revision_) {
        float squared = 0;
        for (const VertexPosNormalTex& v : vertices_)
            squared = std::max(squared, v.position.x * v.position.x + v.position.y * v.position.y +
                                            v.position.z * v.position.z);
        reach_ = std::sqrt(squared);
        reachRevision_ = revision_;
    }
    return reach_;
}

bool Mesh::Upload() {
    uint32_t n = VertexCount();
    for (uint32_t i : indices_)
        if (i >= n) return false;
    if (!vertexBuffer_ || vertexBuffer_->Size() != n * sizeof(VertexPosNormalTex))
        vertexBuffer_ = device_.CreateVertexBuffer(n * sizeof(VertexPosNormalTex), kUsageWriteOnly, Pool::Managed);
    if (!indexBuffer_ || indexBuffer_->Count() != indices_.size())
        indexBuffer_ = device_.CreateIndexBuffer(static_cast<uint32_t>(indices_.size()), kUsageWriteOnly, Pool::Managed);
    if (!vertexBuffer_ || !indexBuffer_) return false;
    void* v = vertexBuffer_->Lock(0, 0);
    void* i = indexBuffer_->Lock(0, 0);
    if (!v || !i) return false;
    std::memcpy(v, vertices_.data(), vertices_.size() * sizeof(VertexPosNormalTex));
    std::memcpy(i, indices_.data(), indices_.size() * 4);
    vertexBuffer_->Unlock();
    indexBuffer_->Unlock();
    // A subset whose faces are not adjacent gets several runs: attributes 0, 0, 1, 0 become (0, 0,
    // 2), (1, 2, 1), (0, 3, 1).
    if (!rangesValid_) {
        runs_.clear();
        for (uint32_t f = 0; f < FaceCount(); ++f) {
            if (!runs_.empty() && runs_.back().attribute == attributes_[f] &&
                runs_.back().faceStart + runs_.back().faceCount == f)
                ++runs_.back().faceCount;
            else
                runs_.push_back({attributes_[f], f, 1});
        }
        rangesValid_ = true;
    }
    // Set only once everything is copied, so after a failed upload the next draw tries again.
    uploaded_ = revision_;
    return true;
}

bool Mesh::DrawSubset(uint32_t attribute) {
    if (uploaded_ != revision_ && !Upload()) return false;
    device_.SetStreamSource(vertexBuffer_.get(), 0, sizeof(VertexPosNormalTex));
    device_.SetVertexFormat(kFormatPosNormalTex);
    device_.SetIndices(indexBuffer_.get());
    bool ok = true;
    // The draw call stands before && ok, so a failed run does not stop the later ones.
    for (const Run& r : runs_)
        if (r.attribute == attribute)
            ok = device_.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, r.faceStart * 3, r.faceCount) && ok;
    return ok;
}

}  // namespace gfx
