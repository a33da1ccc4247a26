// Vector arithmetic, headings and plane depths, and the camera's turns,
// self-levelling and third-person placement.
#include <gtest/gtest.h>

#include <cmath>

#include "math/Camera.h"
#include "math/D3Vector.h"

namespace {

// Checks vector and camera arithmetic against results that can be worked out by hand, mostly with
// directions along the axes. Vectors are compared component by component within a tolerance, and a
// tolerance of 0 demands exact equality. The camera tests turn a fresh camera, then read its view,
// right and up vectors or the angles it keeps, so both records of a turn are covered.
void expectVec(D3Vector v, float x, float y, float z, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

struct HeadingCase {
  D3Vector a, b;
  float expected;
};

TEST(D3Vector, HeadingInAllFourQuadrantsIgnoringHeight) {
  // Angles run from a to b, clockwise seen from above, so -z to -x is 270 and not -90. In the last
  // case (0, 7, -2) and (3, -1, 0) flatten to -z and +x, which gives 90 whatever their lengths.
  std::vector<HeadingCase> cases = {
      {{0, 0, -1}, {0, 0, -1}, 0},   {{0, 0, -1}, {1, 0, 0}, 90},  {{0, 0, -1}, {0, 0, 1}, 180},
      {{0, 0, -1}, {-1, 0, 0}, 270}, {{0, 0, -1}, {1, 0, -1}, 45}, {{0, 0, -1}, {-1, 0, -1}, 315},
      {{1, 0, 0}, {0, 0, 1}, 90},    {{1, 5, 0}, {0, -3, 1}, 90},  // y is flattened away
      {{0, 7, -2}, {3, -1, 0}, 90},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(D3Vector::getAngle0to360(c.a, c.b, 0), c.expected, 1e-3)
        << c.b.x << "," << c.b.y << "," << c.b.z;
}

TEST(D3Vector, HeadingOfAVerticalDirectionIsNotANumber) {
  // Flattening (0, 4, 0) leaves a zero vector, which has no heading; callers must expect NaN.
  EXPECT_TRUE(std::isnan(D3Vector::getAngle0to360({0, 0, -1}, {0, 4, 0}, 0)));
  // The same pair gives 90 when the last argument is 0.
  EXPECT_EQ(D3Vector::getAngle0to360({0, 0, -1}, {1, 0, 0}, 7), 0.0f);
}

TEST(D3Vector, DepthSignsAndScaling) {
  // Depth is measured from the plane through p, positive on the side n points to: (0, 0, 2) - p is
  // (0, 0, -3), and its dot product with n is 3.
  D3Vector p(0, 0, 5), n(0, 0, -1);
  EXPECT_FLOAT_EQ(D3Vector(3, 4, 5).getDepth(p, n), 0.0f);
  EXPECT_FLOAT_EQ(D3Vector(0, 0, 2).getDepth(p, n), 3.0f);   // in front
  EXPECT_FLOAT_EQ(D3Vector(0, 0, 9).getDepth(p, n), -4.0f);  // behind
  // A normal of length 2 scales f and |n|: four times the distance.
  EXPECT_FLOAT_EQ(D3Vector(0, 0, 2).getDepth(p, D3Vector(0, 0, -2)), 12.0f);
}

TEST(D3Vector, OperatorsAndHelpers) {
  D3Vector a(1, 2, 3), b(4, 6, 8);
  expectVec(b - a, 3, 4, 5);
  expectVec(a * -2.0f, -2, -4, -6);
  D3Vector x(1, 0, 0), y(0, 1, 0);
  expectVec(D3Vector::crossProduct(&x, &y), 0, 0, 1);
  D3Vector v;
  v.setXYZL(1, 2, 3, 4.9f);
  // The fraction is cut off towards zero; rounding down would make the second value -5.
  EXPECT_EQ(v.l, 4);
  v.setXYZL(1, 2, 3, -4.9f);
  EXPECT_EQ(v.l, -4);
  D3Vector w(3, 0, 4);
  EXPECT_EQ(w.normalize(), &w);
  EXPECT_FLOAT_EQ(w.length(), 1.0f);
  D3Vector zero;
  // A zero vector must come through unchanged, since dividing by its length would give NaN.
  zero.normalize();
  expectVec(zero, 0, 0, 0, 0);
  // A dot product rounding just above 1 still gives an angle.
  D3Vector u(1.0000001f, 0, 0);
  EXPECT_FALSE(std::isnan(u.getAngle(&x)));
  float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1};  // 90 deg about z, translated
  D3Vector out;
  // The first three elements are the image of the x axis. The translation is left out; with it the
  // result would be (9, 10, 9).
  x.matrixMultVec(&out, m);
  expectVec(out, 0, 1, 0);
}

TEST(Camera, RotationBookkeepingWraps) {
  Camera c;
  c.rotateX(370);
  EXPECT_NEAR(c.getRotation().x, 10, 1e-4);
  Camera d;
  d.rotateX(-10);
  EXPECT_NEAR(d.getRotation().x, 350, 1e-4);
  Camera e;
  e.rotateY(180);
  e.rotateY(180);
  // A full turn stays at 360 and is not reset to 0.
  EXPECT_FLOAT_EQ(e.getRotation().y, 360);
}

TEST(Camera, YawTurnsLeft) {
  Camera c;
  c.rotateY(90);
  expectVec(c.view, -1, 0, 0);
  expectVec(c.right, 0, 0, -1);
}

TEST(Camera, WorldYawKeepsPitch) {
  Camera c;
  c.rotateX(30);
  c.rotate010(90);
  EXPECT_NEAR(c.getRotation().x, 30, 1e-3);
  float s = std::sin(30 * M_PI / 180), co = std::cos(30 * M_PI / 180);
  // The pitched view (0, s, -co) swings round the world's y axis and keeps its height. A turn
  // about the camera's own tilted up vector would end at (-1, 0, 0) and lose the pitch.
  expectVec(c.view, -co, s, 0, 1e-4f);
  EXPECT_NEAR(c.right.y, 0, 1e-5);
}

TEST(Camera, SelfLevellingSnapsSmallRollAndDecaysLargeOne) {
  Camera c;
  c.rotateZ(0.5f);  // right.y about 0.0087: below the threshold
  D3Vector up = c.up, view = c.view;
  c.normalizeView(normalizingSpeed);
  EXPECT_EQ(c.right.y, 0.0f);
  // Clearing right.y shortens the vector slightly, so it has to be brought back to unit length.
  EXPECT_FLOAT_EQ(c.right.length(), 1.0f);
  expectVec(c.up, up.x, up.y, up.z, 0);
  expectVec(c.view, view.x, view.y, view.z, 0);

  Camera r;
  r.rotateZ(20);
  // For a unit right vector, right.y is the sine of the roll.
  float before = std::asin(r.right.y) * 180 / M_PI;
  r.normalizeView(normalizingSpeed);
  float after = std::asin(r.right.y) * 180 / M_PI;
  // One call removes half a percent of the roll: 20 degrees become 19.9.
  EXPECT_NEAR(after, before * (1 - 0.005f), 1e-3);
}

TEST(Camera, ThirdPersonPositionAndViewVector) {
  Camera c(D3Vector(1, 2, 3), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
  c.setThirdPersonView(false, 4);
  expectVec(c.get3rdPersonPosition(), 1, 2, 3);
  c.setThirdPersonView(true, 4);
  // Four units back against the view direction: z goes from 3 to 3 + 4 = 7.
  expectVec(c.get3rdPersonPosition(), 1, 2, 7);
  c.view = D3Vector(0, 3, 4);
  expectVec(c.getViewVector(), 0, 0.6f, 0.8f);
  // The getter normalizes the stored view itself, not just the returned copy.
  expectVec(c.view, 0, 0.6f, 0.8f);
}

}  // namespace
