// Hand-made cases where mesh collision kits are known to fail: rays through
// shared edges and corners, rays in a triangle's plane or starting on it, small
// spheres on large faces, triangle pairs in every corner order and argument
// order, unusable triangles, and the same scenes far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "KitOracle.h"

using namespace oracle;

namespace {

using Model = std::unique_ptr<CollisionModel3D>;
using Corners = std::vector<float>;

// The returned pointer owns what build allocates, so a model lives until the test's scope ends.
// The placement is set after the corners are in: corners are given in model coordinates, while
// queries and most expected answers are in world coordinates.
Model make(const Corners& c, const Matrix& m = identity()) {
  Model model(build(c));
  model->setTransform(m.data());
  return model;
}

Matrix translation(float d) {
  Matrix m = identity();
  // The y shift has the opposite sign, so a query at (x, y, z) must be moved to (x + d, y - d, z +
  // d) to keep its place beside the model. With d = 100 the plane y = 0 lies at y = -100.
  m[12] = d, m[13] = -d, m[14] = d;
  return m;
}

// A flat grid of n x n unit squares in the plane y = 0, two triangles each,
// wound one way or the other.
Corners grid(int n, bool flip) {
  Corners c;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Both triangles of a cell run along the diagonal from (x0, z0) to (x1, z1) and take its
      // ends from the same floats. Neighbours therefore share corners bit for bit, and a ray that
      // slips between them shows a fault of the query, not a gap in the grid.
      float x0 = float(i), x1 = float(i + 1), z0 = float(j), z1 = float(j + 1);
      std::array<float, 9> t1 = {x0, 0, z0, x1, 0, z0, x1, 0, z1};
      std::array<float, 9> t2 = {x0, 0, z0, x1, 0, z1, x0, 0, z1};
      for (auto* t : {&t1, &t2}) {
        // Swapping the first two corners, A B C to B A C, reverses the winding without moving the
        // triangle.
        if (flip) std::swap_ranges(t->begin(), t->begin() + 3, t->begin() + 3);
        c.insert(c.end(), t->begin(), t->end());
      }
    }
  return c;
}

// Floats near 100 are about 0.000008 apart and near 10000 about 0.001 apart. That is why
// tolerances in these tests grow with the offset and why cases with tiny gaps are left out far
// from the origin.
const float kOffsets[] = {0.0f, 100.0f, 10000.0f};

TEST(KitRay, NeverSlipsThroughSharedEdgesOrCorners) {
  for (float offset : kOffsets)
    for (bool flip : {false, true}) {
      // One model serves all the rays of a given offset and winding, so a query must not depend on
      // what the one before it left behind.
      Model m = make(grid(4, flip), translation(offset));
      // Aim at every corner, every edge midpoint and every diagonal midpoint, from above
      // and slanted, in both directions through the plane.
      for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j)
          for (int slant = 0; slant < 3; ++slant)
            for (float side : {1.0f, -1.0f}) {
              // Half steps from 0.5 to 3.5 stay inside the 4 x 4 grid. With i and j both even the
              // target is a grid corner, with one of them odd an edge midpoint, and with both odd
              // the middle of a cell, which lies on its diagonal.
              float tx = 0.5f * float(i), tz = 0.5f * float(j);
              // Each direction has length 1, the slanted ones because 0.6 and 0.8 make a unit
              // vector, so distances along the ray are world units. For slant 1 and side 1 the
              // origin is (tx - 1.2, 1.6, tz) before the offset, the plane is met at distance 2,
              // and the reach of 3 leaves one unit to spare.
              float dir[3] = {slant == 1 ? 0.6f : 0.0f, -side * (slant ? 0.8f : 1.0f),
                              slant == 2 ? -0.6f : 0.0f};
              float origin[3] = {offset + tx - 2 * dir[0], -offset - 2 * dir[1],
                                 offset + tz - 2 * dir[2]};
              SCOPED_TRACE(testing::Message() << "offset " << offset << " flip " << flip << " at "
                                              << tx << "," << tz << " slant " << slant);
              // Any hit will do here, since the grid is flat: whichever of the triangles around
              // the target is reported, the hit point is the same.
              ASSERT_TRUE(m->rayCollision(origin, dir, false, 0, 3));
              float p[3];
              ASSERT_TRUE(m->getCollisionPoint(p, false));
              // The allowance grows from 0.001 at the origin to 0.003 at 10000, about three float
              // steps there.
              EXPECT_NEAR(p[0], offset + tx, 1e-3f + offset * 2e-7f);
              EXPECT_NEAR(p[1], -offset, 1e-3f + offset * 2e-7f);
              EXPECT_NEAR(p[2], offset + tz, 1e-3f + offset * 2e-7f);
            }
    }
}

TEST(KitRay, NeverSlipsThroughAnUnevenTerrain) {
  // A height field with irregular corners: a segment from far above to far below any
  // point of its domain must meet it, including at the shared edges and corners.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> h(-1, 1), jitter(-0.3f, 0.3f), u(0, 1);
  const int n = 12;
  std::vector<V> vert((n + 1) * (n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      bool rim = i == 0 || j == 0 || i == n || j == n;
      // Rim vertices stay on the whole-number square, so the domain is exactly 0 to n in x and z,
      // which the rim check in the query loop relies on. The braces also fix the order of the
      // random draws as x, height, z.
      vert[i * (n + 1) + j] = V{i + (rim ? 0 : jitter(rng)), h(rng), j + (rim ? 0 : jitter(rng))};
    }
  Corners c;
  auto add = [&](int a, int b, int d) {
    for (int k : {a, b, d})
      c.insert(c.end(), {float(vert[k].x), float(vert[k].y), float(vert[k].z)});
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Vertices lie in rows of n + 1, so the next i is 13 places on. Cell (0, 0) has vertices 0,
      // 13, 1 and 14, and its triangles (0, 13, 14) and (0, 14, 1) share the edge from 0 to 14.
      int v00 = i * (n + 1) + j, v10 = v00 + n + 1, v01 = v00 + 1, v11 = v10 + 1;
      add(v00, v10, v11);
      add(v00, v11, v01);
    }
  std::vector<std::array<int, 2>> edges;
  // Each entry is a triangle and the corner its edge starts from: 288 triangles give 864 entries.
  // An edge inside the field is listed twice, once for each triangle beside it.
  for (size_t t = 0; t < c.size() / 9; ++t)
    for (int k = 0; k < 3; ++k) edges.push_back({int(t), k});
  for (float offset : kOffsets) {
    Matrix place = pose(0.9, 0.2, -0.3, 0.1, offset, -offset, offset);
    Model m = make(c, place);
    int missed = 0;
    for (int q = 0; q < 4000; ++q) {
      // A point on an edge (or a corner) of some triangle, placed in the world.
      auto e = edges[rng() % edges.size()];
      const float* a = &c[9 * e[0] + 3 * e[1]];
      const float* b = &c[9 * e[0] + 3 * ((e[1] + 1) % 3)];
      // Every fifth query takes s = 0 and so aims at the corner itself; the others aim somewhere
      // along the edge.
      float s = q % 5 == 0 ? 0.0f : u(rng);
      V local{a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
      // On the border there is no second triangle to catch a segment that rounding pushes
      // outwards, so a miss there would prove nothing.
      if (std::min({local.x, local.z, n - local.x, n - local.z}) < 0.01L) continue;  // the rim
      V target = transformPoint(place, local);
      // Subtracting the placed origin removes the translation and leaves a pure direction. It
      // leans at most 0.09 sideways for each unit down in the model, so the segment is steep but
      // seldom parallel to an axis.
      V down = transformPoint(place, V{0.3f * jitter(rng), -1, 0.3f * jitter(rng)}) -
               transformPoint(place, V{0, 0, 0});
      down = down * (1 / len(down));
      float origin[3] = {float(target.x - down.x * 5), float(target.y - down.y * 5),
                         float(target.z - down.z * 5)};
      float dir[3] = {float(down.x), float(down.y), float(down.z)};
      float rev[3] = {-dir[0], -dir[1], -dir[2]};
      float back[3] = {float(target.x + down.x * 5), float(target.y + down.y * 5),
                       float(target.z + down.z * 5)};
      // The target is the middle of a 10 unit segment and the heights stay within -1 to 1, so both
      // ends are well clear of the terrain. Misses are counted rather than asserted one by one, so
      // a failure tells how many of the casts slipped through.
      missed += !m->rayCollision(origin, dir, false, 0, 10);
      missed += !m->rayCollision(back, rev, false, 0, 10);
    }
    EXPECT_EQ(missed, 0) << "offset " << offset;
  }
}

// The origin, direction and expected point are given for the unplaced triangle, and the test adds
// the offset. The reach is a distance along dir, and the point is read only for a hit, so rows
// that miss leave it empty.
struct RayCase {
  const char* name;
  float origin[3], dir[3], reach;
  bool hit;
  float point[3];  // expected hit point when `hit`
};

// One triangle in the plane y = 0: (0,0,0), (4,0,0), (0,0,4).
const RayCase kRayCases[] = {
    {"in the plane, crossing", {-1, 0, 1}, {1, 0, 0}, 10, true, {0, 0, 1}},
    {"in the plane, starting inside", {1, 0, 1}, {1, 0, 0}, 10, true, {1, 0, 1}},
    {"in the plane, passing beside", {-1, 0, 5}, {1, 0, 0}, 10, false, {}},
    {"in the plane, stopping short", {-3, 0, 1}, {1, 0, 0}, 2, false, {}},
    {"in the plane, along an edge", {-2, 0, 0}, {1, 0, 0}, 10, true, {0, 0, 0}},
    {"starting on the face, leaving", {1, 0, 1}, {0, 1, 0}, 1, true, {1, 0, 1}},
    {"starting on the face, entering", {1, 0, 1}, {0, -1, 0}, 1, true, {1, 0, 1}},
    {"ending on the face", {1, 1, 1}, {0, -1, 0}, 1, true, {1, 0, 1}},
    {"ending just short", {1, 1, 1}, {0, -1, 0}, 0.999f, false, {}},
    {"segment beyond the start", {1, 1, 1}, {0, 1, 0}, 5, false, {}},
    {"through a corner", {0, 1, 0}, {0, -1, 0}, 2, true, {0, 0, 0}},
    {"just past a corner", {-0.001f, 1, 0}, {0, -1, 0}, 2, false, {}},
    {"through the long edge", {2, 1, 2}, {0, -1, 0}, 2, true, {2, 0, 2}},
    {"just past the long edge", {2.001f, 1, 2.001f}, {0, -1, 0}, 2, false, {}},
    {"zero direction on the face", {1, 0, 1}, {0, 0, 0}, 1, false, {}},
    {"not-a-number direction", {1, 1, 1}, {NAN, -1, 0}, 2, false, {}},
};

TEST(KitRay, HandlesPlanarStartingAndBoundaryCases) {
  const Corners tri = {0, 0, 0, 4, 0, 0, 0, 0, 4};
  for (float offset : kOffsets)
    for (int order = 0; order < 2; ++order) {
      Corners c = tri;
      if (order) std::swap_ranges(c.begin(), c.begin() + 3, c.begin() + 3);
      Model m = make(c, translation(offset));
      for (const RayCase& rc : kRayCases) {
        SCOPED_TRACE(testing::Message() << rc.name << " offset " << offset << " order " << order);
        // The choice goes by words in the row's name, so a new row with "just" or "short" in its
        // name runs only at offset 0. "Stopping short" is left out this way too, although its gap
        // is a whole unit.
        if (offset != 0 && (std::strstr(rc.name, "just") || std::strstr(rc.name, "short")))
          continue;  // a thousandth is below float resolution at 10^4
        float o[3] = {rc.origin[0] + offset, rc.origin[1] - offset, rc.origin[2] + offset};
        // With a single triangle the first hit found is also the closest, so both modes must give
        // the same answer and the same point.
        for (bool closest : {false, true}) {
          ASSERT_EQ(m->rayCollision(o, rc.dir, closest, 0, rc.reach), rc.hit);
          if (!rc.hit) {
            float p[3];
            EXPECT_FALSE(m->getCollisionPoint(p, false)) << "a failed test leaves no point";
            continue;
          }
          float p[3];
          ASSERT_TRUE(m->getCollisionPoint(p, false));
          EXPECT_NEAR(p[0], rc.point[0] + offset, 1e-4f + offset * 2e-7f);
          EXPECT_NEAR(p[1], rc.point[1] - offset, 1e-4f + offset * 2e-7f);
          EXPECT_NEAR(p[2], rc.point[2] + offset, 1e-4f + offset * 2e-7f);
          EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        }
      }
    }
}

TEST(KitRay, ClosestReportsTheNearerOfTwoWalls) {
  // The wall at z = 3 comes first in the list and the one at z = 1 second, so a query that merely
  // kept the first triangle it found could not pass.
  Corners walls = {-5, -5, 3, 5, -5, 3, 0, 5, 3, -5, -5, 1, 5, -5, 1, 0, 5, 1};
  Model m = make(walls);
  float o[3] = {0, 0, 0}, d[3] = {0, 0, 1}, p[3];
  ASSERT_TRUE(m->rayCollision(o, d, true, 0, 10));
  ASSERT_TRUE(m->getCollisionPoint(p, false));
  EXPECT_FLOAT_EQ(p[2], 1);
  ASSERT_TRUE(m->rayCollision(o, d, true, 2, 10));  // segment starts past the first wall
  ASSERT_TRUE(m->getCollisionPoint(p, false));
  EXPECT_FLOAT_EQ(p[2], 3);
}

// Centres are given for the unplaced face. Touching counts as a hit: the row for it uses 0.125,
// which a float holds exactly, also at offset 100, where the centre's y becomes -99.875.
struct SphereCase {
  const char* name;
  float centre[3], radius;
  bool hit;
};

// A face 2000 units across in the plane y = 0, centred on the origin.
const SphereCase kSphereCases[] = {
    {"resting on the middle of the face", {0, 0.1f, 0}, 0.14f, true},
    {"just above the face", {0, 0.15f, 0}, 0.14f, false},
    {"below the face", {3, -0.13f, -2}, 0.14f, true},
    {"touching exactly", {0, 0.125f, 0}, 0.125f, true},
    {"far out on the face", {700, 0.05f, -700}, 0.14f, true},
    {"beside the face near a corner", {1000.1f, 0, 1000.1f}, 0.14f, false},
    {"over a corner", {1000.05f, 0, 1000.05f}, 0.14f, true},
    {"tiny radius on the face", {5, 0, 5}, 1e-4f, true},
    {"negative radius", {0, 0, 0}, -1, false},
    {"not-a-number centre", {NAN, 0, 0}, 1, false},
};

TEST(KitSphere, SmallSpheresTouchLargeFaces) {
  const Corners face = {-1000, 0, -1000, 1000, 0, -1000, 1000,  0, 1000,
                        -1000, 0, -1000, 1000, 0, 1000,  -1000, 0, 1000};
  // The sphere beside the corner is 0.1414 away with a radius of 0.14. That gap of 0.0014 is
  // little more than one float step at 10000, so the rounding of the centre could decide the
  // answer there.
  for (float offset : {0.0f, 100.0f})
    for (int order = 0; order < 2; ++order) {
      Corners c = face;
      if (order)
        for (int t = 0; t < 2; ++t)
          std::swap_ranges(c.begin() + 9 * t, c.begin() + 9 * t + 3, c.begin() + 9 * t + 3);
      Model m = make(c, translation(offset));
      for (const SphereCase& sc : kSphereCases) {
        SCOPED_TRACE(testing::Message() << sc.name << " offset " << offset << " order " << order);
        float centre[3] = {sc.centre[0] + offset, sc.centre[1] - offset, sc.centre[2] + offset};
        ASSERT_EQ(m->sphereCollision(centre, sc.radius), sc.hit);
        float p[3], t[9];
        // The point and the triangle must be available exactly when the sphere hit. As one model
        // runs through the whole table, a miss after a hit also proves that the older result is
        // dropped.
        ASSERT_EQ(m->getCollisionPoint(p, false), sc.hit);
        ASSERT_EQ(m->getCollidingTriangles(t, nullptr, false), sc.hit);
        if (!sc.hit) continue;
        EXPECT_NEAR(p[1], -offset, 1e-4f);  // the contact lies on the face
        for (float v : t) EXPECT_TRUE(std::isfinite(v));
      }
    }
}

TEST(KitSphere, ReportsTheTouchedTriangleNotANeighbour) {
  // A floor and a wall meeting along x = 5; the wall's corners all have x = 5.
  Corners c = {-5, 0, -5, 5, 0, -5, 5, 0, 5,                               // floor
               5,  0, -5, 5, 5, -5, 5, 5, 5, 5, 0, -5, 5, 5, 5, 5, 0, 5};  // wall
  Model m = make(c);
  // A floor triangle has a corner at x = -5, so it can never pass for a wall one.
  auto onWall = [](const float* t) { return t[0] == 5 && t[3] == 5 && t[6] == 5; };
  // In the last two rows both surfaces are within the radius of 0.14. At (4.95, 0.1, 1) the wall
  // is 0.05 away and the floor 0.1; at (4.9, 0.05, -1) it is the other way round.
  struct {
    float centre[3];
    bool wall;
  } cases[] = {
      {{4.9f, 2, 0}, true},        // only the wall is near
      {{0, 0.1f, 0}, false},       // only the floor
      {{4.95f, 0.1f, 1}, true},    // both: the wall is nearer
      {{4.9f, 0.05f, -1}, false},  // both: the floor is nearer
  };
  for (auto& k : cases) {
    float t[9];
    ASSERT_TRUE(m->sphereCollision(k.centre, 0.14f));
    ASSERT_TRUE(m->getCollidingTriangles(t, nullptr, false));
    EXPECT_EQ(onWall(t), k.wall) << k.centre[0] << "," << k.centre[1] << "," << k.centre[2];
  }
}

struct PairCase {
  const char* name;
  std::array<float, 9> a, b;
  bool hit;
};

const PairCase kPairCases[] = {
    {"crossing through", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {1, 1, -1, 1, 1, 1, 3, -2, 0}, true},
    {"corner resting on the face", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {1, 1, 0, 1, 1, 2, 2, 2, 3}, true},
    {"corner just above the face",
     {0, 0, 0, 4, 0, 0, 0, 4, 0},
     {1, 1, 0.001f, 1, 1, 2, 2, 2, 3},
     false},
    {"edges crossing at a point", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {2, -1, 0, 2, 1, 0, 2, 0, 3}, true},
    {"edge on edge, apart",
     {0, 0, 0, 4, 0, 0, 0, 4, 0},
     {2, -1, 0.01f, 2, 1, 0.01f, 2, 0, 3},
     false},
    {"sharing a whole edge", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {0, 0, 0, 4, 0, 0, 2, -3, 1}, true},
    {"sharing a corner only", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {4, 0, 0, 6, 1, 1, 6, -1, 1}, true},
    {"coplanar overlapping", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {1, 1, 0, 5, 1, 0, 1, 5, 0}, true},
    {"coplanar, one inside the other",
     {0, 0, 0, 4, 0, 0, 0, 4, 0},
     {0.5f, 0.5f, 0, 1, 0.5f, 0, 0.5f, 1, 0},
     true},
    {"coplanar, apart", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {3, 3, 0, 5, 3, 0, 3, 5, 0}, false},
    {"coplanar, touching edges", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {2, 2, 0, 4, 4, 0, 0, 5, 0}, true},
    {"parallel planes", {0, 0, 0, 4, 0, 0, 0, 4, 0}, {0, 0, 1, 4, 0, 1, 0, 4, 1}, false},
    {"near miss beside an edge",
     {0, 0, 0, 4, 0, 0, 0, 4, 0},
     {2.01f, 2.01f, -1, 2.01f, 2.01f, 1, 5, 5, 0},
     false},
};

// Every one of the six orders of a triangle's corners.
std::array<float, 9> permuted(const std::array<float, 9>& t, int p) {
  // The first three orders are rotations, which keep the winding; the last three reverse it. For p
  // = 1 the result starts with corner 1, then 2, then 0.
  static const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1},
                                   {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  std::array<float, 9> out;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) out[3 * k + c] = t[3 * orders[p][k] + c];
  return out;
}

TEST(KitMesh, TrianglePairsInEveryOrder) {
  for (float offset : kOffsets)
    for (const PairCase& pc : kPairCases) {
      // The rows with gaps of 0.01 stay in at 10000, where that is still about ten float steps.
      if (offset != 0 && std::strstr(pc.name, "just")) continue;  // below float resolution there
      for (int pa = 0; pa < 6; ++pa)
        for (int pb = 0; pb < 6; ++pb) {
          // Each row runs through 36 combinations of corner orders, each asked both ways round, so
          // the answer may not depend on which triangle or which corner comes first.
          auto a = permuted(pc.a, pa), b = permuted(pc.b, pb);
          Model ma = make(Corners(a.begin(), a.end()), translation(offset));
          Model mb = make(Corners(b.begin(), b.end()), translation(offset));
          SCOPED_TRACE(testing::Message()
                       << pc.name << " offset " << offset << " orders " << pa << pb);
          ASSERT_EQ(ma->collision(mb.get()), pc.hit);
          ASSERT_EQ(mb->collision(ma.get()), pc.hit);
        }
    }
}

TEST(KitMesh, UsesTheOtherPlacementWhenGiven) {
  Corners box = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  Model a = make(box), b = make(box, translation(50));
  EXPECT_FALSE(a->collision(b.get()));
  Matrix near = identity();
  near[12] = 0.5f, near[13] = 0.25f, near[14] = -0.25f;
  // The matrix stands in for b's own placement in this one call. It puts b's second triangle in
  // the plane x = 0.5, where it cuts a's first triangle for y between 0.25 and 0.5. The next call
  // uses b's own placement at (50, -50, 50) again and must miss.
  EXPECT_TRUE(a->collision(b.get(), -1, 0, near.data()));
  EXPECT_FALSE(a->collision(b.get())) << "the given placement does not stick";
}

TEST(KitModel, UnusableTrianglesNeverHideUsableOnes) {
  const float nan = NAN;
  Corners bad = {
      0,   0, 0, 1,     1, 1, 2, 2, 2,  // collinear
      1,   0, 1, 1,     0, 1, 1, 0, 1,  // a point
      nan, 0, 0, 1,     0, 0, 0, 0, 1,  // not a number
      0,   0, 0, 1e30f, 0, 0, 0, 0, INFINITY,
  };
  Corners good = {-3, 0, -3, 3, 0, -3, 0, 0, 3};
  // The usable triangle goes once before and once after the four unusable ones, so neither a stop
  // at the first bad triangle nor a shifted index stays hidden.
  for (int goodFirst = 0; goodFirst < 2; ++goodFirst) {
    Corners c = goodFirst ? good : bad;
    // Both ends of the inserted range must come from the same vector, so the condition is the same
    // in both places.
    c.insert(c.end(), (goodFirst ? bad : good).begin(), (goodFirst ? bad : good).end());
    Model m = make(c);
    float t[9], p[3];
    float centre[3] = {1, 0.05f, 1};
    ASSERT_TRUE(m->sphereCollision(centre, 0.14f));
    ASSERT_TRUE(m->getCollidingTriangles(t, nullptr, false));
    EXPECT_TRUE(std::equal(t, t + 9, good.begin()));
    // At z = 1 the usable triangle spans x from -1 to 1, so this ray meets it exactly on an edge.
    // The sphere above and the probe below are aimed at the same point (1, 0, 1).
    float o[3] = {1, 1, 1}, d[3] = {0, -1, 0};
    ASSERT_TRUE(m->rayCollision(o, d, false, 0, 2));
    ASSERT_TRUE(m->getCollidingTriangles(t, nullptr, false));
    EXPECT_TRUE(std::equal(t, t + 9, good.begin()));
    ASSERT_TRUE(m->getCollisionPoint(p, false));
    EXPECT_FLOAT_EQ(p[1], 0);
    Model probe = make({1, -1, 1, 1, 1, 1, 1.5f, 0, 0});
    ASSERT_TRUE(m->collision(probe.get()));
    ASSERT_TRUE(m->getCollidingTriangles(t, nullptr, false));
    EXPECT_TRUE(std::equal(t, t + 9, good.begin()));
  }
}

TEST(KitModel, BuildsOverTrianglesWhoseCentresAlmostCoincide) {
  // A box whose thickness is the smallest normal float, as a flat model's bounding
  // record gives: the tree must still build and answer.
  const float t = 1.1754944e-38f;
  Corners c;
  // The 18 triangles have their centres in only three places, six at each, and within a place the
  // heights differ by no more than t. A split by centre position has next to nothing to go by
  // there.
  for (int i = 0; i < 6; ++i) {
    float y = (i % 2) ? t : 0;
    c.insert(c.end(), {-1, y, -1, 1, y, -1, 1, y, 1, -1, y, -1, 1, y, 1, -1, y, 1});
    c.insert(c.end(), {-1, 0, -1, -1, t, -1, 1, t, -1});
  }
  Model m = make(c);
  float centre[3] = {0.5f, 0.1f, 0.5f};
  EXPECT_TRUE(m->sphereCollision(centre, 0.14f));
  float o[3] = {0, 1, 0}, d[3] = {0, -1, 0};
  EXPECT_TRUE(m->rayCollision(o, d, false, 0, 2));
  // A model always meets itself, since each triangle touches its own copy.
  EXPECT_TRUE(m->collision(m.get()));
}

TEST(KitModel, AnswersNothingUntilReadyOrWhenFlattened) {
  float centre[3] = {0, 0, 0}, o[3] = {0, 1, 0}, d[3] = {0, -1, 0}, p[3], t[9];
  // This model gets its triangle but is not finished the way build does it. The triangle covers
  // the origin, so both queries would hit if it were already in use.
  Model unfinished(newCollisionModel3D(false));
  unfinished->addTriangle(-1, 0, -1, 1, 0, -1, 0, 0, 1);
  EXPECT_FALSE(unfinished->sphereCollision(centre, 1));
  EXPECT_FALSE(unfinished->rayCollision(o, d, false, 0, 2));
  Model empty = make({});
  EXPECT_FALSE(empty->sphereCollision(centre, 1));
  EXPECT_FALSE(empty->getCollisionPoint(p, false));
  EXPECT_FALSE(empty->getCollidingTriangles(t, nullptr, false));
  Model m = make({-1, 0, -1, 1, 0, -1, 0, 0, 1});
  m->addTriangle(-9, 5, -9, 9, 5, -9, 0, 5, 9);  // too late: ignored
  // The sphere is centred on the late triangle's plane, inside its outline, so it would hit if
  // that triangle had been taken in.
  float high[3] = {0, 5, 0};
  EXPECT_FALSE(m->sphereCollision(high, 0.5f));
  EXPECT_TRUE(m->sphereCollision(centre, 0.5f));
  Matrix flat = identity();
  // The triangle already lies in y = 0, so its world corners do not move. Only the matrix loses
  // its inverse, and the sphere that hit a moment ago must now miss.
  flat[5] = 0;  // squashes every y
  m->setTransform(flat.data());
  EXPECT_FALSE(m->sphereCollision(centre, 0.5f));
  EXPECT_FALSE(m->collision(m.get()));
}

TEST(KitModel, ReportsInModelCoordinatesOnRequest) {
  Corners c = {0, 0, 0, 4, 0, 0, 0, 0, 4};
  Matrix m = pose(0.8, 0.1, 0.5, -0.3, 10, 20, 30);
  Model model = make(c, m);
  V local{1, 0, 1};
  // Subtracting the placed point leaves the model's up direction as it is turned in the world. The
  // sphere's centre goes 0.1 along it, so the nearest point of the triangle is (1, 0, 1) in model
  // coordinates.
  V w = transformPoint(m, local), up = transformPoint(m, V{1, 1, 1}) - w;
  float centre[3] = {float(w.x + up.x * 0.1), float(w.y + up.y * 0.1), float(w.z + up.z * 0.1)};
  ASSERT_TRUE(model->sphereCollision(centre, 0.14f));
  float t[9], p[3];
  ASSERT_TRUE(model->getCollidingTriangles(t, nullptr, true));
  // Corners in model coordinates must come back as the very floats that were given, not placed
  // into the world and back, so the comparison is exact.
  EXPECT_TRUE(std::equal(t, t + 9, c.begin()));
  ASSERT_TRUE(model->getCollisionPoint(p, true));
  EXPECT_NEAR(p[0], 1, 1e-4);
  EXPECT_NEAR(p[1], 0, 1e-4);
  EXPECT_NEAR(p[2], 1, 1e-4);
  // The same result is read a second time in world coordinates without a new query: reading it
  // must not use it up.
  ASSERT_TRUE(model->getCollisionPoint(p, false));
  EXPECT_NEAR(p[0], float(w.x), 1e-4);
  EXPECT_NEAR(p[1], float(w.y), 1e-4);
  EXPECT_NEAR(p[2], float(w.z), 1e-4);
}

}  // namespace
