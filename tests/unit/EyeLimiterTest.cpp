// The third-person eye against a few walls built with our collision kit: a wall
// between the insect and the eye pulls the eye in front of it with a margin, a
// slanted wall is kept clear of the eye too, and once the way is clear the eye
// eases back out over about a second, while a wall coming back pulls it in at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "collision/include/CollisionModel3D.h"
#include "game/CollisionDetection.h"
#include "game/EyeLimiter.h"
#include "math/Camera.h"
#include "render/SceneObject.h"

namespace {

// World models made straight from kit triangles, placed where they are given.
struct Walls {
  CollisionDetection cd;
  std::vector<std::unique_ptr<SceneObject>> owners;

  ~Walls() { cd.clear(); }

  // A parallelogram from corner c along edges u and v.
  void quad(D3Vector c, D3Vector u, D3Vector v) {
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    D3Vector b = c + u, d = c + v, e = c + u + v;
    CollisionModel3D* m = newCollisionModel3D(false);
    m->setTriangleNumber(2);
    m->addTriangle(c.x, c.y, c.z, b.x, b.y, b.z, e.x, e.y, e.z);
    m->addTriangle(c.x, c.y, c.z, e.x, e.y, e.z, d.x, d.y, d.z);
    m->finalize();
    m->setTransform(identity);
    cd.worldModels.push_back(m);
    owners.push_back(std::make_unique<SceneObject>());
    cd.worldModelObjects.push_back(owners.back().get());
  }
  // A wall across the z axis at z = at, 10 wide and high round the insect.
  void acrossZ(float at) { quad(D3Vector(-5, -4, at), D3Vector(10, 0, 0), D3Vector(0, 10, 0)); }

  // True when the straight way from a to b meets a wall.
  bool crossed(D3Vector a, D3Vector b) {
    D3Vector d = b - a;
    float len = d.length();
    if (!(len > 0)) return false;
    d = d * (1 / len);
    float o[3] = {a.x, a.y, a.z}, dir[3] = {d.x, d.y, d.z};
    for (CollisionModel3D* m : cd.worldModels)
      if (m->rayCollision(o, dir, false, 0, len)) return true;
    return false;
  }
  // True when a wall comes within r of p.
  bool touches(D3Vector p, float r) {
    float c[3] = {p.x, p.y, p.z};
    for (CollisionModel3D* m : cd.worldModels)
      if (m->sphereCollision(c, r)) return true;
    return false;
  }
};

// The insect at (0, 1, 0) looking along -z with the eye 1 unit behind it, at +z.
struct Viewer {
  Camera cam;
  EyeLimiter eye;
  Viewer() {
    cam.resetCamera(D3Vector(0, 1, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
    cam.setThirdPersonView(true, 1.0f);
  }
  float frame(Walls& w, double dt = 0.02) {
    eye.update(&cam, &w.cd, dt);
    return cam.eyeDistance();
  }
};

TEST(EyeLimiter, AWallBehindTheInsectBringsTheEyeInFrontOfItWithAMargin) {
  struct Case {
    const char* what;
    float wall;      // z of the wall behind the insect
    float distance;  // the eye's distance behind the insect
  } cases[] = {
      {"far beyond the eye", 3.0f, 1.0f},
      {"half way", 0.6f, 0.6f - EyeLimiter::kMargin},
      {"just beyond the eye, inside the margin", 1.05f, 1.05f - EyeLimiter::kMargin},
      {"at the insect's back", 0.1f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walls w;
    w.acrossZ(c.wall);
    Viewer v;
    EXPECT_NEAR(v.frame(w), c.distance, 1e-3);
    D3Vector eye = v.cam.get3rdPersonPosition();
    EXPECT_NEAR(eye.z, 0.0f + c.distance, 1e-3);
    EXPECT_FALSE(w.crossed(v.cam.getPosition(), eye));
    if (c.distance > 0) {
      EXPECT_FALSE(w.touches(eye, EyeLimiter::kRadius * 0.99f));
    }
  }
}

TEST(EyeLimiter, AWallTheSightLineMissesButTheEyeWouldGrazeKeepsTheEyeClear) {
  // Slanted along the sight line: 0.3 beside the insect, 0.05 beside the wanted eye,
  // and meeting the line only beyond the eye's reach.
  Walls w;
  w.quad(D3Vector(0.3f, -4, 0), D3Vector(0, 10, 0), D3Vector(-0.25f, 0, 1));
  Viewer v;
  ASSERT_TRUE(w.touches(D3Vector(0, 1, 1), EyeLimiter::kRadius));
  float d = v.frame(w);
  EXPECT_LT(d, 0.71f);  // where the wall is 0.12 away
  EXPECT_GT(d, 0.5f);   // no further in than the step-in needs
  EXPECT_FALSE(w.touches(v.cam.get3rdPersonPosition(), EyeLimiter::kRadius * 0.99f));
}

TEST(EyeLimiter, TheEyeEasesBackOutOverASecondAndComesInAtOnce) {
  Walls w;
  w.acrossZ(0.5f);  // behind the insect
  Viewer v;
  const float in = v.frame(w);
  ASSERT_NEAR(in, 0.5f - EyeLimiter::kMargin, 1e-3);
  // Turned round: the eye is now toward -z, where nothing stands.
  v.cam.rotate010(180);
  float last = in;
  double t = 0;
  while (t < 0.5 - 1e-9) {
    float d = v.frame(w);
    t += 0.02;
    EXPECT_GT(d, last) << t;
    EXPECT_LE(d - last, 0.02f + 1e-5f) << "out by at most the full distance per second";
    last = d;
  }
  EXPECT_LT(last, 1.0f) << "not all the way out after half a second";
  while (t < 1.0 - 1e-9) {
    v.frame(w);
    t += 0.02;
  }
  EXPECT_FLOAT_EQ(v.frame(w), 1.0f);
  // Turned back to the wall: in front of it in the same frame.
  v.cam.rotate010(180);
  EXPECT_NEAR(v.frame(w), in, 1e-3);
  EXPECT_FALSE(w.crossed(v.cam.getPosition(), v.cam.get3rdPersonPosition()));
}

TEST(EyeLimiter, AFreshStartTakesTheFreeDistanceAtOnce) {
  Walls w;
  w.acrossZ(0.5f);
  Viewer v;
  v.frame(w);
  v.cam.rotate010(180);
  v.eye.reset();
  EXPECT_FLOAT_EQ(v.frame(w), 1.0f);
}

TEST(EyeLimiter, WithoutThirdPersonViewOrWallsNothingIsLimited) {
  Walls none;
  Viewer v;
  EXPECT_FLOAT_EQ(v.frame(none), 1.0f);
  Walls w;
  w.acrossZ(0.5f);
  v.frame(w);
  v.cam.setThirdPersonView(false, 1.0f);
  v.frame(w);
  EXPECT_LT(v.cam.eyeDistanceLimit, 0.0f);
  EXPECT_FLOAT_EQ(v.cam.eyeDistance(), 0.0f);
  // Back in third person the eye starts at the free distance, not from the insect.
  v.cam.setThirdPersonView(true, 1.0f);
  v.cam.rotate010(180);
  EXPECT_FLOAT_EQ(v.frame(w), 1.0f);
}

}  // namespace
