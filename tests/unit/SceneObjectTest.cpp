// Scene objects without a window: animation stepping, set switching and stops,
// path following, rotation, facing, placement matrix and collision shapes.
// Sections: animation; paths; rotation; facing and placement; collision shapes; steps of undrawn
// objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Md2Builder.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

// Sets: 0 "idle" frames 0-9, 1 "walk" 10-15, 2 "jump" 16-20 (the model's end).
struct Fixture {
  ScratchDir dir;
  MD2Loader model;
  SceneObject object;
  explicit Fixture(int fps = 10) {
    std::vector<unsigned char> b =
        Md2Builder::moving({{"idle", 10}, {"walk", 6}, {"jump", 5}}).bytes();
    EXPECT_TRUE(model.loadFromMemory(b.data(), b.size()));
    model.calculate_boundingBox(false);
    D3Vector p(0, 0, 0);
    object.init(&model, nullptr, &p, 1.0f);
    object.setAnims(model.animations, static_cast<int>(model.animations.size()));
    for (Animation& a : object.anims) a.fps = fps;
  }
  const Animation& cur() { return object.anims[object.currentAnim]; }
  void step(double dt) { object.performAnimation(true, dt, -1); }
  // Exactly one frame step per call at 10 fps (no carried fraction).
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      object.anims[object.currentAnim].time = 0.0;
      step(0.101);
    }
  }
};

}  // namespace

// ---- animation ----

TEST(SceneObjectAnimation, TenFpsAtFortyMillisecondsStepsOnTheThirdDraw) {
  Fixture f;
  f.object.animate(1, true);
  const double blends[] = {0.4, 0.8, 0.2, 0.6, 1.0, 0.4};
  const int currents[] = {10, 10, 11, 11, 11, 12};
  for (int i = 0; i < 6; ++i) {
    f.step(0.04);
    EXPECT_NEAR(f.cur().blend, blends[i], 1e-9) << i;
    EXPECT_EQ(f.cur().current, currents[i]) << i;
    EXPECT_EQ(f.cur().next, currents[i] + 1) << i;
  }
}

TEST(SceneObjectAnimation, LongOrZeroStepsAndStillSetsDoNotAdvance) {
  struct Case {
    int fps;
    double dt;
  };
  const Case cases[] = {{10, 0.5}, {10, 0.9}, {10, 0.0}, {0, 0.2}, {-5, 0.2}};
  for (const Case& c : cases) {
    Fixture f(c.fps);
    f.object.animate(1, true);
    for (int i = 0; i < 5; ++i) f.step(c.dt);
    EXPECT_EQ(f.cur().current, 10) << c.fps << " " << c.dt;
    EXPECT_EQ(f.cur().next, 11) << c.fps << " " << c.dt;
    EXPECT_EQ(f.cur().blend, 0.0) << c.fps << " " << c.dt;
    EXPECT_TRUE(f.object.isAnimating());
  }
}

TEST(SceneObjectAnimation, LoopingSetWrapsFromItsLastFrameToItsFirst) {
  Fixture f;
  f.object.animate(1, true);
  f.steps(5);
  EXPECT_EQ(f.cur().current, 15);
  EXPECT_EQ(f.cur().next, 10);
  f.steps(1);
  EXPECT_EQ(f.cur().current, 10);
  EXPECT_EQ(f.cur().next, 11);
  f.steps(12);
  EXPECT_EQ(f.cur().current, 10);
  EXPECT_TRUE(f.object.isAnimating());
}

TEST(SceneObjectAnimation, RunOutStopsAtTheNextFrameAndShowsIt) {
  struct Case {
    int set;
    int frozen;  // frame shown after the stop
  };
  // A set inside the model shows the frame after its last; the model's final
  // set shows its own last frame, since the one after it does not exist.
  const Case cases[] = {{1, 16}, {0, 10}, {2, 20}};
  for (const Case& c : cases) {
    Fixture f;
    D3Vector path[] = {D3Vector(5, 0, 0)};
    f.object.translate(path, 1, 1.0f, false);
    f.object.rotate(D3Vector(0, 30, 0));
    f.object.animate(c.set, false);
    const Animation& a = f.cur();
    f.steps(a.last - a.first);
    EXPECT_TRUE(f.object.stopPending) << c.set;
    EXPECT_TRUE(f.object.isAnimating()) << c.set;
    EXPECT_EQ(f.cur().current, a.last) << c.set;
    EXPECT_EQ(f.cur().next, c.frozen) << "blends on into the frame it stops at, set " << c.set;
    EXPECT_FALSE(f.object.isTranslating()) << c.set;
    EXPECT_FALSE(f.object.isRotating()) << c.set;
    f.steps(1);
    EXPECT_FALSE(f.object.isAnimating()) << c.set;
    EXPECT_TRUE(f.object.stopped) << c.set;
    EXPECT_EQ(f.object.frozenFrame, c.frozen) << c.set;
    int cur, next;
    double blend;
    f.object.shownFrames(cur, next, blend);
    EXPECT_EQ(cur, c.frozen);
    EXPECT_EQ(next, c.frozen);
    EXPECT_EQ(blend, 0.0);
  }
}

TEST(SceneObjectAnimation, NextSetOfZeroOrOutOfRangeMeansNone) {
  for (int next : {0, 7, -3}) {
    Fixture f;
    f.object.animate(1, false);
    f.object.setNextAnimation(next, true);
    EXPECT_EQ(f.object.nextAnim, 0) << next;
    f.steps(6);
    EXPECT_FALSE(f.object.isAnimating()) << next;
    EXPECT_EQ(f.object.currentAnim, 1) << next;
  }
}

TEST(SceneObjectAnimation, RunningOutSwitchesIntoTheNextSet) {
  Fixture f;
  f.object.animate(1, false);
  f.object.setNextAnimation(2, true);
  f.steps(5);  // current 15, next 16 ran past the set: switch
  EXPECT_EQ(f.object.currentAnim, 2);
  EXPECT_TRUE(f.object.loopAnim);
  EXPECT_EQ(f.object.nextAnim, -1);
  EXPECT_FALSE(f.object.nextAnimLoop);
  EXPECT_EQ(f.cur().current, 15);  // blends from the old set's frame ...
  EXPECT_EQ(f.cur().next, 16);     // ... into the new set's first
  f.steps(1);
  EXPECT_EQ(f.cur().current, 16);
  EXPECT_EQ(f.cur().next, 17);
  f.steps(4);
  EXPECT_EQ(f.cur().current, 20);
  EXPECT_EQ(f.cur().next, 16);  // the new set loops
  EXPECT_TRUE(f.object.isAnimating());
}

TEST(SceneObjectAnimation, UnknownSetPlaysSetZeroAndRestartKeepsFrames) {
  for (int set : {3, 99, -1}) {
    Fixture f;
    f.object.animate(set, false);
    EXPECT_EQ(f.object.currentAnim, 0) << set;
    EXPECT_EQ(f.cur().current, 0);
    EXPECT_EQ(f.cur().next, 1);
  }
  Fixture f;
  f.object.animate(0, false);
  f.steps(2);
  f.object.stopAnimating();
  f.object.restartAnimation();
  EXPECT_TRUE(f.object.loopAnim);
  EXPECT_EQ(f.cur().current, 2);
}

TEST(SceneObjectAnimation, ExternalStopWaitsForAFrameStepThenFreezes) {
  Fixture f;
  f.object.animate(0, true);
  f.steps(3);  // current 3, next 4
  f.object.stopAnimationAtNextFrame();
  EXPECT_EQ(f.object.frozenFrame, 4);
  f.step(0.02);  // no frame step yet
  EXPECT_TRUE(f.object.isAnimating());
  f.steps(1);
  EXPECT_FALSE(f.object.isAnimating());
  EXPECT_EQ(f.object.frozenFrame, 4);
  EXPECT_EQ(f.cur().blend, 0.0);
}

// ---- paths ----

TEST(SceneObjectPath, ReachPassAndLoop) {
  struct Case {
    const char* what;
    std::vector<D3Vector> points;
    float speed;
    bool loop;
    int draws;
    bool stillTranslating;
    float minX, maxX;  // where the object ends up
  };
  const std::vector<Case> cases = {
      {"reaches within the distance", {D3Vector(1, 0, 0)}, 1.0f, false, 40, false, 0.9f, 1.0f},
      {"passes and stops behind", {D3Vector(1, 0, 0)}, 15.0f, false, 10, false, 1.49f, 1.51f},
      {"two points without loop",
       {D3Vector(1, 0, 0), D3Vector(1, 0, 1)},
       2.0f,
       false,
       60,
       false,
       0.9f,
       1.1f},
      {"two points with loop",
       {D3Vector(0, 0, 0), D3Vector(1, 0, 0)},
       2.0f,
       true,
       400,
       true,
       -0.2f,
       1.2f},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::vector<D3Vector> pts = c.points;
    f.object.translate(pts.data(), static_cast<int>(pts.size()), c.speed, c.loop);
    pts[0] = D3Vector(100, 100, 100);  // the object keeps its own copy
    for (int i = 0; i < c.draws; ++i) f.object.performTranslation(0.05);
    EXPECT_EQ(f.object.isTranslating(), c.stillTranslating) << c.what;
    EXPECT_GE(f.object.position.x, c.minX) << c.what;
    EXPECT_LE(f.object.position.x, c.maxX) << c.what;
  }
}

TEST(SceneObjectPath, LoopRunsBackAndForthForEver) {
  Fixture f;
  D3Vector pts[] = {D3Vector(0, 0, 0), D3Vector(2, 0, 0)};
  f.object.translate(pts, 2, 4.0f, true);
  int turns = 0;
  float lastX = 0.0f;
  int lastSign = 0;
  for (int i = 0; i < 2000; ++i) {
    f.object.performTranslation(0.05);
    float dx = f.object.position.x - lastX;
    int s = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    if (s != 0 && lastSign != 0 && s != lastSign) ++turns;
    if (s != 0) lastSign = s;
    lastX = f.object.position.x;
    ASSERT_GE(lastX, -0.3f);
    ASSERT_LE(lastX, 2.3f);
  }
  EXPECT_GT(turns, 50);
  EXPECT_TRUE(f.object.isTranslating());
}

TEST(SceneObjectPath, LongFramesMakeNoStepAndEmptyPathsAreIgnored) {
  Fixture f;
  D3Vector pts[] = {D3Vector(5, 0, 0)};
  f.object.translate(pts, 1, 1.0f, false);
  for (double dt : {0.1, 0.3, 1.0}) f.object.performTranslation(dt);
  EXPECT_EQ(f.object.position.x, 0.0f);
  EXPECT_TRUE(f.object.translatedThisFrame);
  f.object.performTranslation(0.05);
  EXPECT_NEAR(f.object.position.x, 0.05f, 1e-6f);
  f.object.translate(pts, 0, 1.0f, true);
  EXPECT_FALSE(f.object.isTranslating());
  EXPECT_TRUE(f.object.pathPoints.empty());
}

// ---- rotation ----

TEST(SceneObjectRotation, QuarterTurnPerSecondStaysInRange) {
  Fixture f;
  f.object.rotate(D3Vector(0, 90, 0));
  for (int i = 0; i < 20; ++i) f.object.advanceRotation(0.05);
  EXPECT_NEAR(f.object.angles[1], 90.0, 1e-9);
  for (int i = 0; i < 100; ++i) {
    f.object.advanceRotation(0.05);
    ASSERT_GE(f.object.angles[1], 0.0);
    ASSERT_LE(f.object.angles[1], 360.0);
  }
  EXPECT_NEAR(f.object.angles[1], 90.0 * 6 - 360.0, 1e-9);
  f.object.rotate(D3Vector(-2000, 5000, 0));
  f.object.advanceRotation(0.3);
  EXPECT_GE(f.object.angles[0], 0.0);
  EXPECT_LE(f.object.angles[0], 360.0);
  EXPECT_GE(f.object.angles[1], 0.0);
  EXPECT_LE(f.object.angles[1], 360.0);
  f.object.stopRotating();
  double y = f.object.angles[1];
  f.object.advanceRotation(1.0);
  EXPECT_EQ(f.object.angles[1], y);
}

// ---- facing and placement ----

// The facing direction, and the direction the placement turns the model's
// front (model -x) into: both must agree, so creatures face where they walk.
TEST(SceneObjectPlacement, ViewingVectorMatchesTheDrawnFront) {
  struct Case {
    double yaw;
    float x, z;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {{0, 0, -1},   {90, -1, 0},  {180, 0, 1}, {270, 1, 0},
                        {45, -h, -h}, {135, -h, h}, {225, h, h}, {315, h, -h}};
  for (const Case& c : cases) {
    Fixture f;
    f.object.angles[1] = c.yaw;
    D3Vector v = f.object.getViewingVector();
    EXPECT_NEAR(v.x, c.x, 1e-5f) << c.yaw;
    EXPECT_NEAR(v.y, 0.0f, 1e-6f) << c.yaw;
    EXPECT_NEAR(v.z, c.z, 1e-5f) << c.yaw;
    float m[16];
    f.object.placementMatrix(m);
    // Column-major: the image of model (-1, 0, 0) is minus the first column.
    EXPECT_NEAR(-m[0], c.x, 1e-5f) << c.yaw;
    EXPECT_NEAR(-m[1], 0.0f, 1e-5f) << c.yaw;
    EXPECT_NEAR(-m[2], c.z, 1e-5f) << c.yaw;
  }
}

TEST(SceneObjectPlacement, ModelAxesTurnIntoWorldAxesAndPositionIsTheOrigin) {
  Fixture f;
  f.object.setPosition(D3Vector(3, 4, 5), true);
  float* m = f.object.getModelviewMatrix();  // no window: the placement alone
  // model x -> world z, model y -> world x, model z -> world y
  const float expected[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 3, 4, 5, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
  f.object.rotOnceYSet = true;
  f.object.rotOnceY = 90.0f;
  f.object.placementMatrix(m);
  EXPECT_NEAR(m[0], 1.0f, 1e-6f);  // model x turned from world z to world x
  EXPECT_NEAR(m[2], 0.0f, 1e-6f);
  EXPECT_NEAR(m[12], 3.0f, 1e-6f);
}

// ---- collision shapes ----

TEST(SceneObjectShapes, SphereCylinderAndBoxFollowThePosition) {
  // One frame spanning world x 0..2 (model y), world y 0..4 (model z), world z 0..6 (model x).
  Md2Builder b;
  Md2Frame fr;
  fr.name = "box001";
  fr.vertices = {{0, 0, 0, 0}, {6, 2, 4, 0}, {3, 1, 2, 0}};
  b.frames = {fr, fr};
  b.frames[1].name = "box002";
  b.frames[1].vertices[1] = {12, 2, 4, 0};
  b.st = {{0, 0}};
  b.tris = {{{0, 1, 2}, {0, 0, 0}}};
  std::vector<unsigned char> bytes = b.bytes();
  MD2Loader m;
  ASSERT_TRUE(m.loadFromMemory(bytes.data(), bytes.size()));
  m.calculate_boundingBox(false);
  SceneObject o;
  D3Vector p(10, 0, 0);
  o.init(&m, nullptr, &p, 1.0f);
  m.bboxes[0] = m.calcBBoxForFrame(0);  // the box of frame 0 alone: 2 x 4 x 6

  o.setCollisionMode(0, -1);
  EXPECT_FLOAT_EQ(o.sphere.radius, 3.0f);
  EXPECT_FLOAT_EQ(o.sphere.center.x, 11.0f);
  EXPECT_FLOAT_EQ(o.sphere.center.y, 2.0f);
  EXPECT_FLOAT_EQ(o.sphere.center.z, 3.0f);
  o.setPosition(D3Vector(0, 1, 0), false);
  float* s = o.getCollisionObject();
  EXPECT_FLOAT_EQ(s[0], 3.0f);
  EXPECT_FLOAT_EQ(s[1], 1.0f);
  EXPECT_FLOAT_EQ(s[2], 3.0f);
  EXPECT_FLOAT_EQ(s[3], 3.0f);

  o.setCollisionMode(0, 1);  // frame 1 is 2 x 4 x 12
  EXPECT_FLOAT_EQ(o.sphere.radius, 6.0f);
  o.setCollisionMode(0, 40);  // frames beyond the model read as its last
  EXPECT_FLOAT_EQ(o.sphere.radius, 6.0f);

  o.setCollisionMode(1, -1);
  float* c = o.getCollisionObject();
  EXPECT_FLOAT_EQ(c[0], 3.0f);
  EXPECT_FLOAT_EQ(o.cylinderMinY, 1.0f);
  EXPECT_FLOAT_EQ(o.cylinderMaxY, 5.0f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);

  o.scale = 2.0f;
  o.setCollisionMode(2, -1);
  o.setPosition(D3Vector(1, 1, 1), false);
  float* bx = o.getCollisionObject();
  const float expected[6] = {5, 9, 13, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(bx[i], expected[i]) << i;
  BoundingBox half = o.getBBox(0, 0.5f);
  EXPECT_FLOAT_EQ(half.maxZ, 7.0f);
  EXPECT_EQ(o.getCollisionMode(), 2);
}

// ---- steps of undrawn objects ----

// A creature culled from the picture is stepped without a draw: it must turn,
// follow its path and animate exactly as far as a drawn one, and carry its sound
// and last position along.
TEST(SceneObjectUndrawn, StepsTurnPathAndAnimationAsADrawWould) {
  Fixture f;
  f.object.animate(1, true);
  int firstFrame = f.cur().current;
  D3Vector to(1, 0, 0);
  f.object.translate(&to, 1, 1.0f, false);
  f.object.rotate(D3Vector(0, 90, 0));
  for (int i = 0; i < 10; ++i) f.object.advanceUndrawn(0.05);
  EXPECT_NEAR(f.object.angles[1], 45.0, 1e-6);
  EXPECT_NEAR(f.object.position.x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(f.object.lastPosition.x, f.object.position.x);
  EXPECT_EQ(f.cur().current, firstFrame + 5);  // 10 fps for half a second
  // A paused world (no time step) changes nothing.
  f.object.lastPosition = D3Vector(-1, 0, 0);
  f.object.advanceUndrawn(0.0);
  EXPECT_NEAR(f.object.angles[1], 45.0, 1e-6);
  EXPECT_NEAR(f.object.position.x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(f.object.lastPosition.x, -1.0f);
}
