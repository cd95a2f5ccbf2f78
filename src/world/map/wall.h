// One obstacle of the map: a closed ground polygon extruded from its elevation up by its height,
// with a wall texture on the sides and a roof texture on top.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "world/map/map_file.h"
#include "world/map/map_graphics.h"

class Wall {
public:
    // A wall raised above this height lets tanks and shots pass beneath it.
    static constexpr float kRaisedElevation = 0.01f;

    // Copies the record (at least 3 points), orients the points counter-clockwise, places the
    // wall in the map of side mapSize and builds its mesh.
    Wall(const WallRecord& record, const MapTexture* roofTexture, const MapTexture* wallTexture, float mapSize);

    int PointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<WallPoint>& Points() const { return points_; }
    float Height() const { return height_; }
    float Elevation() const { return elevation_; }
    float CentreX() const { return centreX_; }
    float CentreZ() const { return centreZ_; }
    // Every point lies strictly inside (-S/2, S/2) in both axes.
    bool Inside() const { return inside_; }
    const math::Vec3& BoxMin() const { return boxMin_; }
    const math::Vec3& BoxMax() const { return boxMax_; }
    const MapTexture* RoofTexture() const { return roofTexture_; }
    const MapTexture* WallTexture() const { return wallTexture_; }
    const std::string& RoofTextureName() const { return roofTextureName_; }
    const std::string& WallTextureName() const { return wallTextureName_; }
    bool IsSelected() const { return selected_; }
    void Select() { selected_ = true; }
    void Deselect() { selected_ = false; }
    const MeshGeometry& Mesh() const { return mesh_; }
    // The wall as a file record.
    WallRecord Record() const;

    // Reverses the points when the first three run clockwise.
    void MakeCounterClockwise();
    // Moves the wall, brings a wall that lies wholly beyond an edge of the map back inside and
    // rebuilds the mesh.
    void Place(float dx, float dz, float mapSize);
    void BuildMesh();

    // The level editor's edits. Each keeps the points counter-clockwise and rebuilds the mesh.
    // Mirror about the vertical line (FlipX) or the horizontal line (FlipZ) through the centre.
    void FlipX();
    void FlipZ();
    // Mirror about the diagonal through the centre: each point's offsets from it change axes.
    void SwapAxes();
    // Among the points after the first, the one with the smallest x (the first on ties), at
    // height 0; (999999, 0, 0) for a wall of fewer than two points.
    math::Vec3 LeftmostPoint() const;
    void SetHeight(float height) {
        height_ = height;
        BuildMesh();
    }
    void SetElevation(float elevation) {
        elevation_ = elevation;
        BuildMesh();
    }
    void SetTextures(const MapTexture* roofTexture, const std::string& roofName, const MapTexture* wallTexture,
                     const std::string& wallName);

    // The point lies in the polygon (edges included), judged by its fan of triangles from point 0.
    bool Contains(float x, float z) const;
    // The point lies in the wall or, on a wrap-around map, in one of its images. A raised wall
    // never collides unless forced.
    bool Collides(float x, float z, float mapSize, bool wrapAround, bool force) const;

    // Whether the wall shifted by (ox, oz) is to be drawn in the view rectangle.
    bool IsVisibleAt(float minX, float minZ, float maxX, float maxZ, float ox, float oz) const;
    // The offsets at which the wall and, on a wrap-around map, its images are drawn, in drawing
    // order; returns how many of `out` were filled.
    int VisibleOffsets(float minX, float minZ, float maxX, float maxZ, float mapSize, bool wrapAround,
                       std::array<math::Vec3, 9>& out) const;

private:
    // The box and the inside flag from the points as they are now, then the points turned
    // counter-clockwise and the mesh rebuilt.
    void Reshape();
    void UpdateBox();

    const MapTexture* roofTexture_;
    const MapTexture* wallTexture_;
    MeshGeometry mesh_;
    math::Vec3 boxMin_{0, 9999, 0};
    math::Vec3 boxMax_{0, -9999, 0};
    std::vector<WallPoint> points_;
    float height_;
    float elevation_;
    float centreX_ = 0, centreZ_ = 0;
    bool inside_ = true;
    float placedMapSize_ = 0;  // the map size of the last Place
    bool selected_ = false;
    std::string roofTextureName_;
    std::string wallTextureName_;
};
