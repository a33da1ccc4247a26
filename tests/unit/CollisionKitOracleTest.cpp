// The collision kit against a brute-force reference: random triangle soups
// under random placements, far from and near the origin, for ray, sphere and
// mesh queries. Fixed seeds keep every run identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "KitOracle.h"

using namespace oracle;

namespace {

// The same triangles in two forms and in the same order: world[i] is the triangle that starts at
// corners[9 * i], placed by place. The model must be given that same matrix, or the reference and
// the kit answer for different scenes.
struct Scene {
  std::vector<float> corners;
  Matrix place;
  std::vector<Tri> world;
  std::unique_ptr<CollisionModel3D> model;
};

Scene makeScene(std::mt19937& rng, int n, double offset) {
  Scene s;
  s.corners = randomSoup(rng, n, 5, 1.5f);
  s.place = randomPose(rng, offset);
  s.world = placed(s.corners, s.place);
  s.model.reset(build(s.corners));
  s.model->setTransform(s.place.data());
  return s;
}

V fromFloats(const float* p) { return V{p[0], p[1], p[2]}; }

// Index of the triangle whose model corners are exactly the 9 floats reported
// in model space, or -1; the world report must be that triangle placed.
int findTriangle(const Scene& s, CollisionModel3D* model, const float* world, bool asFirst,
                 double offset) {
  // The model asked may belong to another scene: after a mesh query the first model holds both
  // triangles. The flag asFirst tells which of the two belongs to s, and that one is read into
  // local while the other is dropped.
  float local[9], other[9];
  if (!model->getCollidingTriangles(asFirst ? local : other, asFirst ? other : local, true))
    return -1;
  for (size_t i = 0; i < s.world.size(); ++i) {
    if (!std::equal(local, local + 9, s.corners.begin() + 9 * i)) continue;
    Real tol = 1e-5L + 1e-7L * std::fabs(offset);
    for (int k = 0; k < 3; ++k)
      EXPECT_LT(double(len(s.world[i][k] - fromFloats(world + 3 * k))), double(tol));
    return int(i);
  }
  return -1;
}

// The parameter is the offset handed to the random placements, so each test runs once near the
// origin and again far from it.
class KitOracle : public ::testing::TestWithParam<double> {};

TEST_P(KitOracle, RaysAgreeWithEveryTriangleTested) {
  std::mt19937 rng(1234);
  double offset = GetParam();
  int compared = 0, hits = 0;
  for (int sceneNo = 0; sceneNo < 6; ++sceneNo) {
    Scene s = makeScene(rng, 250, offset);
    std::uniform_real_distribution<float> o(-7, 7), lenDist(0.1f, 8);
    std::normal_distribution<float> g(0, 1);
    for (int q = 0; q < 300; ++q) {
      V local{o(rng), o(rng), o(rng)};
      V start = transformPoint(s.place, local);
      float origin[3] = {float(start.x), float(start.y), float(start.z)};
      float dir[3] = {g(rng), g(rng), g(rng)};
      float dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
      for (float& c : dir) c /= dl;
      float reach = lenDist(rng);
      // Every other query starts far back along the same line: such a segment is cut
      // to the model's box before its triangles are tested.
      if (q % 2) {
        for (int k = 0; k < 3; ++k) origin[k] -= 500 * dir[k];
        reach += 500;
      }
      V p = fromFloats(origin), d = fromFloats(dir), end = p + d * reach;
      bool unsure = false, any = false;
      Real nearest = 2;
      for (const Tri& t : s.world) {
        Real at;
        Answer a = segment(p, end, t, at);
        if (a == kUnsure) unsure = true;
        if (a == kYes) {
          any = true;
          nearest = std::min(nearest, at);
        }
      }
      if (unsure) continue;
      ++compared;
      hits += any;
      for (bool closest : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "scene " << sceneNo << " query " << q << " closest " << closest);
        ASSERT_EQ(s.model->rayCollision(origin, dir, closest, 0, reach), any);
        if (!any) continue;
        float point[3], tri[9];
        ASSERT_TRUE(s.model->getCollisionPoint(point, false));
        ASSERT_TRUE(s.model->getCollidingTriangles(tri, nullptr, false));
        int index = findTriangle(s, s.model.get(), tri, true, offset);
        ASSERT_GE(index, 0);
        Real at;
        EXPECT_EQ(segment(p, end, s.world[index], at), kYes) << "reported triangle is not hit";
        Real along = dot(fromFloats(point) - p, d);
        // A float unit direction is unit only to about 1e-7: over a start 500 back that
        // alone moves a distance along the line by 1e-4.
        Real tol = 1e-5L * (1 + std::fabs(offset)) + 2e-7L * reach;
        EXPECT_NEAR(double(along), double(at * reach), double(tol));
        EXPECT_LT(double(len(fromFloats(point) - (p + d * along))), double(tol));
        if (closest) {
          EXPECT_NEAR(double(along), double(nearest * reach), double(tol));
        }
      }
    }
  }
  EXPECT_GT(compared, 1500);
  EXPECT_GT(hits, compared / 10);  // the soup is dense enough to exercise both answers
  EXPECT_LT(hits, compared * 9 / 10);
}

TEST_P(KitOracle, SpheresAgreeAndReportTheNearestTriangle) {
  std::mt19937 rng(99);
  double offset = GetParam();
  int compared = 0, hits = 0;
  for (int sceneNo = 0; sceneNo < 6; ++sceneNo) {
    Scene s = makeScene(rng, 250, offset);
    std::uniform_real_distribution<float> o(-6.5f, 6.5f), rad(0.02f, 1.2f);
    for (int q = 0; q < 300; ++q) {
      V c = transformPoint(s.place, V{o(rng), o(rng), o(rng)});
      float centre[3] = {float(c.x), float(c.y), float(c.z)};
      float r = rad(rng);
      V cc = fromFloats(centre);
      Real nearest = 1e30L;
      for (const Tri& t : s.world) nearest = std::min(nearest, distance(cc, t));
      Real tol = 1e-5L * (1 + std::fabs(offset));
      // A sphere that nearly touches is left out, since rounding may tip it either way. The band
      // is 0.00001 wide at the origin and about 0.1 at offset 10000.
      if (std::fabs(nearest - r) < tol) continue;
      ++compared;
      bool expected = nearest < r;
      hits += expected;
      SCOPED_TRACE(testing::Message() << "scene " << sceneNo << " query " << q);
      ASSERT_EQ(s.model->sphereCollision(centre, r), expected);
      if (!expected) continue;
      float tri[9], point[3];
      ASSERT_TRUE(s.model->getCollidingTriangles(tri, nullptr, false));
      ASSERT_TRUE(s.model->getCollisionPoint(point, false));
      int index = findTriangle(s, s.model.get(), tri, true, offset);
      ASSERT_GE(index, 0);
      // The triangle is compared by its distance and not by its index, so two equally near
      // triangles are both accepted. The point must then lie at that distance from the centre and
      // also on the reported triangle.
      EXPECT_NEAR(double(distance(cc, s.world[index])), double(nearest), double(tol));
      EXPECT_NEAR(double(len(fromFloats(point) - cc)), double(nearest), double(tol));
      EXPECT_LT(double(distance(fromFloats(point), s.world[index])), double(tol));
    }
  }
  EXPECT_GT(compared, 1500);
  EXPECT_GT(hits, compared / 5);
  EXPECT_LT(hits, compared * 9 / 10);
}

TEST_P(KitOracle, MeshPairsAgreeWithEveryTrianglePair) {
  std::mt19937 rng(7);
  double offset = GetParam();
  int compared = 0, hits = 0;
  for (int q = 0; q < 150; ++q) {
    Scene a = makeScene(rng, 40, offset);
    Scene b;
    b.corners = randomSoup(rng, 40, 2.5f, 1.2f);
    std::uniform_real_distribution<double> shift(-8, 8);
    Matrix m = randomPose(rng, offset);
    // The extra shift of up to 8 units on each axis makes some pairs overlap and others stay
    // apart. The rounded matrix goes to the reference and the kit alike.
    m[12] += float(shift(rng)), m[13] += float(shift(rng)), m[14] += float(shift(rng));
    b.place = m;
    b.world = placed(b.corners, b.place);
    b.model.reset(build(b.corners));
    b.model->setTransform(b.place.data());
    bool unsure = false, any = false;
    for (const Tri& ta : a.world)
      for (const Tri& tb : b.world) {
        Answer r = trianglePair(ta, tb);
        if (r == kUnsure) unsure = true;
        if (r == kYes) any = true;
      }
    if (unsure) continue;
    ++compared;
    hits += any;
    SCOPED_TRACE(testing::Message() << "pair " << q);
    for (int order = 0; order < 2; ++order) {
      // The pair is asked both ways round. The result sits in the model that was asked, so both
      // triangles are read from first, the first output being its own and the second that of the
      // other scene.
      Scene& first = order ? b : a;
      Scene& second = order ? a : b;
      ASSERT_EQ(first.model->collision(second.model.get(), -1, 0, nullptr), any);
      if (!any) continue;
      float t1[9], t2[9], point[3];
      ASSERT_TRUE(first.model->getCollidingTriangles(t1, t2, false));
      ASSERT_TRUE(first.model->getCollisionPoint(point, false));
      int i1 = findTriangle(first, first.model.get(), t1, true, offset);
      int i2 = findTriangle(second, first.model.get(), t2, false, offset);
      ASSERT_GE(i1, 0);
      ASSERT_GE(i2, 0);
      EXPECT_EQ(trianglePair(first.world[i1], second.world[i2]), kYes);
      Real tol = 1e-4L * (1 + std::fabs(offset));
      EXPECT_LT(double(distance(fromFloats(point), first.world[i1])), double(tol));
      EXPECT_LT(double(distance(fromFloats(point), second.world[i2])), double(tol));
    }
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(hits, compared / 5);
  EXPECT_LT(hits, compared * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Translations, KitOracle, ::testing::Values(0.0, 100.0, 10000.0));

}  // namespace

namespace {

// Placements that stretch unevenly (a scaled model) turn spheres into ellipsoids in
// model coordinates: the kit must still answer in world terms.
TEST(KitOracleStretched, SpheresAndRaysAgreeUnderUnevenScale) {
  std::mt19937 rng(31);
  int compared = 0, hits = 0;
  for (int sceneNo = 0; sceneNo < 4; ++sceneNo) {
    Scene s;
    s.corners = randomSoup(rng, 200, 5, 1.5f);
    Matrix m = randomPose(rng, 10);
    const float stretch[3] = {0.5f, 2.0f, 1.3f};
    // Scaling whole columns stretches the model along its own axes before it is turned. A world
    // sphere of radius 1 then has half axes of 2, 0.5 and about 0.77 in model coordinates.
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) m[col * 4 + row] *= stretch[col];
    s.place = m;
    s.world = placed(s.corners, s.place);
    s.model.reset(build(s.corners));
    s.model->setTransform(s.place.data());
    std::uniform_real_distribution<float> o(-8, 8), rad(0.05f, 1.0f);
    std::normal_distribution<float> g(0, 1);
    for (int q = 0; q < 300; ++q) {
      V c = transformPoint(s.place, V{o(rng), o(rng), o(rng)});
      float centre[3] = {float(c.x), float(c.y), float(c.z)}, r = rad(rng);
      V cc = fromFloats(centre);
      Real nearest = 1e30L;
      for (const Tri& t : s.world) nearest = std::min(nearest, distance(cc, t));
      // A sphere too close to call is only passed over, not the whole round: the ray below starts
      // from the same centre and is still checked.
      if (std::fabs(nearest - r) > 1e-4L) {
        ++compared;
        hits += nearest < r;
        ASSERT_EQ(s.model->sphereCollision(centre, r), nearest < r) << sceneNo << " " << q;
        float p[3];
        if (nearest < r) {
          ASSERT_TRUE(s.model->getCollisionPoint(p, false));
          EXPECT_NEAR(double(len(fromFloats(p) - cc)), double(nearest), 1e-4);
        }
      }
      float dir[3] = {g(rng), g(rng), g(rng)};
      float dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
      for (float& k : dir) k /= dl;
      V end = cc + fromFloats(dir) * 6;
      bool unsure = false, any = false;
      for (const Tri& t : s.world) {
        Real at;
        Answer a = segment(cc, end, t, at);
        unsure |= a == kUnsure;
        any |= a == kYes;
      }
      if (!unsure) {
        EXPECT_EQ(s.model->rayCollision(centre, dir, false, 0, 6), any);
      }
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(hits, compared / 10);
}

}  // namespace
