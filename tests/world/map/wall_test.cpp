/*
 * Checks a Wall made from a polygon in the x-z plane: its stored points, its place on the map, its
 * collision test, its mesh and its visibility. Each test builds its walls from a WallRecord and
 * passes the map size S to the constructor, the map running from -S/2 to S/2 on both axes. Three
 * of the tests run through tables of cases, whose names are printed when a check fails. The two
 * pointers are the roof and side textures, left null where only geometry matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/map/wall.h"

namespace {

// The defaults give a wall that stands on the ground and is 5 high. Elevation matters beyond
// drawing, because Collides ignores a raised wall unless it is forced.
WallRecord Record(std::vector<WallPoint> points, float elevation = 0, float height = 5) {
    WallRecord r;
    r.points = std::move(points);
    r.elevation = elevation;
    r.height = height;
    return r;
}

// A concave dart that is a fan from its first point: the corner (4, 4) points inwards.
const std::vector<WallPoint> kDart{{0, 0}, {10, 0}, {4, 4}, {0, 10}};

TEST(Wall, OrientsItsPointsCounterClockwise) {
    // Taken as (x, z), these points turn clockwise: the cross product of (0, 4) and (4, 0) is 0*0
    // - 4*4 = -16. The wall reverses the whole list, so the record's first point ends up last,
    // whereas the square below is already counter-clockwise and keeps its order.
    Wall clockwise(Record({{0, 0}, {0, 4}, {4, 0}}), nullptr, nullptr, 200);
    EXPECT_EQ(clockwise.Points(), (std::vector<WallPoint>{{4, 0}, {0, 4}, {0, 0}}));
    Wall square(Record({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), nullptr, nullptr, 200);
    EXPECT_EQ(square.Points(), (std::vector<WallPoint>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_TRUE(clockwise.Contains(1, 1));
}

// A wall moves by a full map size only when no part of it lies strictly inside. At S = 200 the
// edge is at 100: x from 101 to 105 becomes -99 to -95, and a wall starting exactly at 100 moves
// too, but one from 95 to 105 stays. Inside() is expected to be false even for the walls brought
// back, not just for the one left across the seam.
TEST(Wall, PlacementBringsAWallWhollyBeyondAnEdgeBackInside) {
    struct Case {
        const char* name;
        std::vector<WallPoint> points;
        float dx, dz;
        float firstX, firstZ, centreX, boxMinX, boxMaxZ;
        bool inside;
    } cases[] = {
        {"inside, moved", {{0, 0}, {4, 0}, {4, 4}}, 10, -10, 10, -10, 12.666667f, 10, -6, true},
        {"spanning the seam", {{95, 0}, {105, 0}, {105, 10}, {95, 10}}, 0, 0, 95, 0, 100, 95, 10, false},
        {"wholly right of the map", {{101, 0}, {105, 0}, {105, 4}}, 0, 0, -99, 0, -96.333333f, -99, 4, false},
        {"moved wholly below the map", {{0, 0}, {4, 0}, {4, 4}}, 0, -104, 0, 96, 2.666667f, 0, 100, false},
        {"touching the edge from outside", {{100, 0}, {104, 0}, {104, 4}}, 0, 0, -100, 0, -97.333333f, -100, 4, false},
    };
    for (const Case& c : cases) {
        Wall wall(Record(c.points), nullptr, nullptr, 200);
        // Rows with no offset skip Place, so they show that the constructor already brings a wall
        // back. In the fourth row z = 0 - 104 = -104 and the wall's top reaches exactly -100, so
        // 200 is added and the first point lands at 96.
        if (c.dx || c.dz) wall.Place(c.dx, c.dz, 200);
        EXPECT_FLOAT_EQ(wall.Points()[0].x, c.firstX) << c.name;
        EXPECT_FLOAT_EQ(wall.Points()[0].z, c.firstZ) << c.name;
        EXPECT_NEAR(wall.CentreX(), c.centreX, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(wall.BoxMin().x, c.boxMinX) << c.name;
        EXPECT_FLOAT_EQ(wall.BoxMax().z, c.boxMaxZ) << c.name;
        EXPECT_EQ(wall.Inside(), c.inside) << c.name;
    }
}

// Borders count as hits, and with wrap on, a point is also tried against the wall's images. For
// the wall from 95 to 105, x = -99 becomes -99 + 200 = 101 and hits, while -94 becomes 106 and
// misses. A wall at elevation 0.01 still collides; one at 0.5 does so only with force.
TEST(Wall, CollidesWithConvexAndConcaveWallsAcrossTheBorder) {
    std::vector<WallPoint> dartAcross;  // x from 5 to 15 on a map of size 20: across the seam at 10
    // Shifting the dart by 5 lets it straddle the seam without being moved back. The point (-8, 1)
    // becomes x = 12, or (7, 1) in the dart's own coordinates, below the slanted edge at z = 2.
    // The point (-9, 4) becomes (6, 4), above that edge at z = 2.67, so it is in the notch
    // although the bounding box contains it.
    for (WallPoint p : kDart) dartAcross.push_back({p.x + 5, p.z});
    struct Case {
        const char* name;
        std::vector<WallPoint> points;
        float elevation, S;
        float x, z;
        bool wrap, force, expected;
    } cases[] = {
        {"inside the square", {{95, 0}, {105, 0}, {105, 10}, {95, 10}}, 0, 200, 97, 5, false, false, true},
        {"on an edge", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, 200, 4, 2, false, false, true},
        {"on a corner", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, 200, 4, 4, false, false, true},
        {"just outside the box", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0, 200, 4.001f, 2, false, false, false},
        {"through the +S image", {{95, 0}, {105, 0}, {105, 10}, {95, 10}}, 0, 200, -99, 5, true, false, true},
        {"image on a map that does not wrap", {{95, 0}, {105, 0}, {105, 10}, {95, 10}}, 0, 200, -99, 5, false, false, false},
        {"beyond the image", {{95, 0}, {105, 0}, {105, 10}, {95, 10}}, 0, 200, -94, 5, true, false, false},
        {"dart body", kDart, 0, 200, 2, 2, false, false, true},
        {"dart's inward corner", kDart, 0, 200, 4, 4, false, false, true},
        {"dart notch, inside its box", kDart, 0, 200, 6, 4, false, false, false},
        {"dart across the seam, through its image", dartAcross, 0, 20, -8, 1, true, false, true},
        {"dart across the seam, notch of its image", dartAcross, 0, 20, -9, 4, true, false, false},
        {"dart across the seam, no wrap", dartAcross, 0, 20, -8, 1, false, false, false},
        {"raised 0.5", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.5f, 200, 2, 2, false, false, false},
        {"raised 0.5, forced", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.5f, 200, 2, 2, false, true, true},
        {"at 0.01 still on the ground", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.01f, 200, 2, 2, false, false, true},
    };
    for (const Case& c : cases) {
        Wall wall(Record(c.points, c.elevation), nullptr, nullptr, c.S);
        EXPECT_EQ(wall.Collides(c.x, c.z, c.S, c.wrap, c.force), c.expected) << c.name;
    }
}

// The roof is a fan of n - 2 triangles and each of the n edges adds a quad of two, giving 3n - 2
// faces. Vertices are not shared between faces of different normals or between roof triangles: 3(n
// - 2) + 4n = 7n - 6. For n = 5 that is 13 faces and 29 vertices.
TEST(Wall, MeshHasARoofFanAndOneQuadPerEdge) {
    MapTexture roof, side;
    for (int n : {3, 4, 5, 20}) {
        std::vector<WallPoint> points;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * float(i) / float(n);
            // The angle grows with i, so the points are already counter-clockwise. The ring is
            // centred on the origin, which lets the side check below use a vertex's own position
            // as the outward direction.
            points.push_back({10 * std::cos(a), 10 * std::sin(a)});
        }
        Wall wall(Record(points, 1, 4), &roof, &side, 200);
        const MeshGeometry& mesh = wall.Mesh();
        EXPECT_EQ(mesh.FaceCount(), size_t(3 * n - 2)) << n;
        EXPECT_EQ(mesh.vertices.size(), size_t(7 * n - 6)) << n;
        ASSERT_EQ(mesh.subsets.size(), 2u) << n;
        EXPECT_EQ(mesh.subsets[0].texture, &roof);
        EXPECT_EQ(mesh.subsets[0].faceCount, uint32_t(n - 2));
        EXPECT_EQ(mesh.subsets[1].texture, &side);
        for (size_t f = 0; f < mesh.FaceCount(); ++f) {
            const MeshVertex& v = mesh.vertices[mesh.indices[3 * f]];
            // Roof faces come first in the index list, matching the order of the subsets. Their
            // height is elevation plus height, 1 + 4 = 5.
            bool isRoof = f < size_t(n - 2);
            if (isRoof) {
                EXPECT_EQ(v.position.y, 5) << n;
                EXPECT_NEAR(v.normal.y, 1, 1e-6) << n;
            } else {
                // A side faces away from the wall's centre.
                EXPECT_NEAR(v.normal.y, 0, 1e-6) << n;
                EXPECT_GT(v.normal.x * v.position.x + v.normal.z * v.position.z, 0) << n;
            }
        }
    }
    // When roof and sides share one texture, the two subsets merge into one that covers the whole
    // mesh.
    Wall same(Record(kDart), &roof, &roof, 200);
    ASSERT_EQ(same.Mesh().subsets.size(), 1u);
    EXPECT_EQ(same.Mesh().subsets[0].faceCount, same.Mesh().FaceCount());
}

TEST(Wall, RoofTextureMapsTheUnitSquareOrStretchesOverTheExtent) {
    // Returns the first vertex at the given place and roof height, so it relies on roof vertices
    // coming before side vertices at the same spot. The result (-1, -1) means that none was found
    // and cannot equal an expected value.
    auto roofUv = [](const Wall& wall, float x, float z) {
        for (const MeshVertex& v : wall.Mesh().vertices)
            if (v.position.y == wall.Elevation() + wall.Height() && v.position.x == x && v.position.z == z)
                return std::pair(v.u, v.v);
        return std::pair(-1.0f, -1.0f);
    };
    Wall four(Record({{0, 0}, {8, 0}, {8, 2}, {0, 2}}), nullptr, nullptr, 200);
    EXPECT_EQ(roofUv(four, 0, 0), std::pair(0.0f, 0.0f));
    EXPECT_EQ(roofUv(four, 8, 0), std::pair(1.0f, 0.0f));
    EXPECT_EQ(roofUv(four, 8, 2), std::pair(1.0f, 1.0f));
    EXPECT_EQ(roofUv(four, 0, 2), std::pair(0.0f, 1.0f));
    // With five points the coordinates are a share of the extent, here 8 in x and 4 in z. The
    // point (8, 2) therefore gets (8/8, 2/4) = (1, 0.5).
    Wall five(Record({{0, 0}, {8, 0}, {8, 2}, {4, 4}, {0, 2}}), nullptr, nullptr, 200);
    EXPECT_EQ(roofUv(five, 8, 2), std::pair(1.0f, 0.5f));
    EXPECT_EQ(roofUv(five, 4, 4), std::pair(0.5f, 1.0f));
    // Five points on one line give a wall without area; its texture coordinates stay numbers.
    Wall flat(Record({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}), nullptr, nullptr, 200);
    // The extent in x is 0 here, so a plain division by it would give 0/0, which is not a number.
    for (const MeshVertex& v : flat.Mesh().vertices) EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));
}

// The cases cover separate ways to meet the view: a corner inside it, an edge crossing it, or a
// wall around it with neither. The slanted edges decide at the view corner (10, 10), where x + z =
// 20: the edge with x + z = 18 cuts the view and the one with 22 misses it, although the bounding
// boxes overlap in both.
TEST(Wall, IsDrawnWhenItMeetsTheViewRectangle) {
    struct Case {
        const char* name;
        std::vector<WallPoint> points;
        bool expected;
    } cases[] = {
        {"a corner in view", {{5, 5}, {20, 5}, {20, 20}}, true},
        {"a corner on the border", {{10, 0}, {20, 0}, {20, 3}}, true},
        {"edges across the left and right borders", {{-20, -2}, {20, -2}, {20, 2}, {-20, 2}}, true},
        {"edges across the top and bottom borders", {{-2, -20}, {2, -20}, {2, 20}, {-2, 20}}, true},
        {"an edge across a corner of the view", {{4, 14}, {14, 4}, {14, 14}}, true},
        {"an edge passing a corner of the view", {{8, 14}, {14, 8}, {14, 14}}, false},
        {"enclosing the whole view", {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, true},
        {"beside the view", {{20, 0}, {30, 0}, {30, 5}}, false},
        {"enclosing a point beside the view", {{11, -50}, {50, -50}, {50, 50}, {11, 50}}, false},
    };
    for (const Case& c : cases) {
        // The huge map keeps the seam far away, so no wall is shifted before the check.
        Wall wall(Record(c.points), nullptr, nullptr, 1e9f);
        EXPECT_EQ(wall.IsVisibleAt(-10, -10, 10, 10, 0, 0), c.expected) << c.name;
    }

    // Near the seam of a wrap-around map only the image beyond it is in view.
    Wall nearSeam(Record({{-49, -2}, {-47, -2}, {-47, 2}}), nullptr, nullptr, 100);
    std::array<math::Vec3, 9> offsets;
    // VisibleOffsets returns how many images are in view and writes their shifts to the front of
    // the array. Adding 100 puts x at 51 to 53, within the view from 45 to 55.
    ASSERT_EQ(nearSeam.VisibleOffsets(45, -5, 55, 5, 100, true, offsets), 1);
    EXPECT_EQ(offsets[0], math::Vec3(100, 0, 0));
    EXPECT_EQ(nearSeam.VisibleOffsets(45, -5, 55, 5, 100, false, offsets), 0);
    EXPECT_EQ(nearSeam.VisibleOffsets(-50, -5, -40, 5, 100, true, offsets), 1);
    EXPECT_EQ(offsets[0], math::Vec3(0, 0, 0));
}

}  // namespace
