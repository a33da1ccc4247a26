// Pushers moving the insect: linear drift, inverse-square gravitation with its
// cap and its end on the centre, repelling, stalled and zero-length frames, and
// the strict force-box boundary.
#include <gtest/gtest.h>

#include <memory>

#include "game/Logic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"

namespace {

// A pusher at `at` whose force box reaches `half` units out on every axis.
std::unique_ptr<PushingSceneObject> makePusher(D3Vector at, float half, int type) {
  auto p = std::make_unique<PushingSceneObject>();
  p->setPosition(at, true);
  p->isWorld = true;
  // Offsets from the pusher's position, the three maxima first and then the three minima. With
  // half = 5 at x = -5 the box spans x from -10 to 0.
  float box[6] = {half, half, half, -half, -half, -half};
  for (int i = 0; i < 6; i++) p->forceBox[i] = box[i];
  p->forceType = type;
  return p;
}

// The Logic works through raw pointers to the camera and the pushers, so all of them live here
// together. Holding each pusher by unique_ptr keeps its address fixed when the vector grows.
struct World {
  Camera cam;
  Logic logic;
  std::vector<std::unique_ptr<PushingSceneObject>> owned;

  // Hands the complete list to init again after each pusher, so a test can add several in turn.
  // The list keeps the order of adding, which matters for linear pushers, and a pointer returned
  // earlier stays valid.
  PushingSceneObject* add(std::unique_ptr<PushingSceneObject> p) {
    owned.push_back(std::move(p));
    std::vector<PushingSceneObject*> list;
    for (auto& o : owned) list.push_back(o.get());
    logic.init(&cam, list, nullptr);
    return owned.back().get();
  }
};

// A tolerance of 0 demands exact equality. A NaN fails at any tolerance, so a division by a zero
// length would show up here.
void expectNear(D3Vector got, D3Vector want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// expectX is the distance drifted from the start at x = 1, not the final coordinate.
struct LinearCase {
  const char* what;
  int type;
  D3Vector direction;
  double dt;
  float expectX;
};

// The drift is strength times frame time: 5 * 0.02 = 0.1 and 5 * 0.099 = 0.495. The limit is
// exclusive, so a frame of exactly 0.1 s already moves nothing.
TEST(LogicForce, LinearPusherDriftsAtItsStrengthUnlessTheFrameStalls) {
  const LinearCase cases[] = {
      {"a 0.02 s frame drifts 0.1", 2, D3Vector(1, 0, 0), 0.02, 0.1f},
      {"just under the stall limit", 2, D3Vector(1, 0, 0), 0.099, 0.495f},
      {"a 0.1 s frame is a stall", 2, D3Vector(1, 0, 0), 0.1, 0.0f},
      {"a long stall", 2, D3Vector(1, 0, 0), 0.5, 0.0f},
      {"direction stored normalised", 2, D3Vector(4, 0, 0), 0.02, 0.1f},
      {"zero direction pushes nothing", 2, D3Vector(0, 0, 0), 0.02, 0.0f},
      {"unknown force type", 3, D3Vector(1, 0, 0), 0.02, 0.0f},
      {"no force type", 0, D3Vector(1, 0, 0), 0.02, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto* p = w.add(makePusher(D3Vector(0, 0, 0), 5, c.type));
    // Setting the pusher up after add works because the Logic reads it through its pointer. The
    // direction (4, 0, 0) must still drift 0.1 and not 0.4.
    p->setForceDirection(c.direction);
    p->forceStrength = 5;
    w.cam.setPosition(D3Vector(1, 1, 1));
    w.logic.pushingForce(c.dt);
    expectNear(w.cam.getPosition(), D3Vector(1 + c.expectX, 1, 1), 1e-5f);
  }
}

TEST(LogicForce, LinearPusherOutsideItsBoxDoesNothing) {
  World w;
  auto* p = w.add(makePusher(D3Vector(0, 0, 0), 5, 2));
  p->setForceDirection(D3Vector(1, 0, 0));
  p->forceStrength = 5;
  w.cam.setPosition(D3Vector(6, 0, 0));
  w.logic.pushingForce(0.02);
  expectNear(w.cam.getPosition(), D3Vector(6, 0, 0), 0);
}

TEST(LogicForce, LaterPushersSeeThePositionEarlierOnesLeft) {
  // The first pusher carries the insect out of the second one's box.
  World w;
  auto* first = w.add(makePusher(D3Vector(0, 0, 0), 5, 2));
  first->setForceDirection(D3Vector(1, 0, 0));
  first->forceStrength = 50;  // 1 unit in a 0.02 s frame
  // This box spans x from -10 to 0, so the start at -0.5 lies in both boxes. The first push of 50
  // * 0.02 = 1 leads to x = 0.5, outside this one; testing the start position instead would add 1
  // to y.
  auto* second = w.add(makePusher(D3Vector(-5, 0, 0), 5, 2));
  second->setForceDirection(D3Vector(0, 1, 0));
  second->forceStrength = 50;
  w.cam.setPosition(D3Vector(-0.5f, 0, 0));
  w.logic.pushingForce(0.02);
  expectNear(w.cam.getPosition(), D3Vector(0.5f, 0, 0), 1e-5f);
}

// distance and expectX are both measured from the pusher's centre, which the test places away from
// the origin.
struct GravityCase {
  const char* what;
  float strength;
  float radius;
  float distance;  // start on +x of the centre
  double dt;
  float expectX;  // where the insect ends on the x axis
};

// The speed is strength * (radius / distance)^2: with 2, 4 and 2 that is 8, or 0.4 in 0.05 s. The
// cap is a replacement value, not a ceiling: 32 becomes 9.5, while 2 / 0.45^2 = 9.88 stays as it
// is. From 0.2 away the capped step of 0.475 would overshoot, so it ends on the centre.
TEST(LogicForce, GravitationFollowsTheInverseSquareWithCapAndCentre) {
  const GravityCase cases[] = {
      {"at the radius the speed is the strength", 2, 4, 4, 0.05, 4 - 2 * 0.05f},
      {"half the radius is four times as fast", 2, 4, 2, 0.05, 2 - 8 * 0.05f},
      {"a factor of 32 is capped at 9.5", 2, 4, 1, 0.05, 1 - 9.5f * 0.05f},
      {"a factor just under 10 is not capped", 2, 2, 0.9f, 0.01f,
       0.9f - (2 / (0.45f * 0.45f)) * 0.01f},
      {"a step past the centre ends on it", 2, 4, 0.2f, 0.05, 0},
      {"repelling pushes away", -2, 4, 2, 0.05, 2 + 8 * 0.05f},
      {"repelling has no cap", -2, 4, 0.5f, 0.01, 0.5f + 128 * 0.01f},
      {"zero radius exerts nothing", 2, 0, 2, 0.05, 2},
      {"a paused frame exerts nothing", 2, 4, 2, 0.0, 2},
      {"a paused frame next to the centre exerts nothing", 2, 4, 0.01f, 0.0, 0.01f},
      {"a stalled frame exerts nothing", 2, 4, 2, 0.1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    auto* p = w.add(makePusher(D3Vector(10, 3, -7), 20, 1));
    p->forceStrength = c.strength;
    p->gravityRadius = c.radius;
    w.cam.setPosition(D3Vector(10 + c.distance, 3, -7));
    w.logic.pushingForce(c.dt);
    expectNear(w.cam.getPosition(), D3Vector(10 + c.expectX, 3, -7), 2e-4f);
  }
}

TEST(LogicForce, GravitationPullsAlongTheLineToTheCentreIn3D) {
  World w;
  auto* p = w.add(makePusher(D3Vector(0, 0, 0), 20, 1));
  p->forceStrength = 2;
  p->gravityRadius = 5;
  D3Vector start(3, 4, 0);  // distance 5: speed 2
  // The result is the displacement for the frame, already multiplied by the time: speed 2 for 0.5
  // s gives length 1 along (-3, -4) / 5. The stall limit belongs to pushingForce, so this long
  // frame still counts here.
  D3Vector f = w.logic.GravitationForce(p, start, 0.5);
  expectNear(f, D3Vector(-0.6f, -0.8f, 0), 1e-5f);
  // Exactly on the centre: no direction, no force.
  expectNear(w.logic.GravitationForce(p, D3Vector(0, 0, 0), 0.05), D3Vector(0, 0, 0), 0);
}

TEST(LogicForce, GravitationUsesTheStartPositionForEveryPusher) {
  // Two equal attractors on opposite sides: the pulls cancel because both are
  // computed from where the insect stood at the start of the frame.
  World w;
  // Each pull is 2 * 0.05 = 0.1. Were the second taken from x = -0.1, its distance would be 4.1
  // and its pull about 0.095, leaving an error far above the tolerance.
  for (float x : {-4.0f, 4.0f}) {
    auto* p = w.add(makePusher(D3Vector(x, 0, 0), 10, 1));
    p->forceStrength = 2;
    p->gravityRadius = 4;
  }
  w.cam.setPosition(D3Vector(0, 0, 0));
  w.logic.pushingForce(0.05);
  expectNear(w.cam.getPosition(), D3Vector(0, 0, 0), 1e-6f);
}

struct BoxCase {
  const char* what;
  D3Vector camera;
  bool inside;
};

TEST(LogicForce, ForceBoxTestIsStrictOnEveryFace) {
  // Box from (1, 2, 3) - (0.5, 1, 1.5) to (1, 2, 3) + (2, 3, 4).
  const BoxCase cases[] = {
      {"centre", D3Vector(2, 3, 4), true},
      {"on max x", D3Vector(3, 3, 4), false},
      {"on min x", D3Vector(0.5f, 3, 4), false},
      {"on max y", D3Vector(2, 5, 4), false},
      {"on min y", D3Vector(2, 1, 4), false},
      {"on max z", D3Vector(2, 3, 7), false},
      {"on min z", D3Vector(2, 3, 1.5f), false},
      {"just inside max x", D3Vector(2.999f, 3, 4), true},
      {"just inside min z", D3Vector(2, 3, 1.501f), true},
      {"beyond max y", D3Vector(2, 6, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // The offsets differ on all six sides, so a swapped axis or a minimum taken for a maximum
    // changes some result. The faces are exactly representable as floats, which makes the
    // on-the-face cases reliable.
    auto* p = w.add(makePusher(D3Vector(1, 2, 3), 0, 2));
    float box[6] = {2, 3, 4, -0.5f, -1, -1.5f};
    for (int i = 0; i < 6; i++) p->forceBox[i] = box[i];
    w.cam.setPosition(c.camera);
    EXPECT_EQ(w.logic.enteredBBox(p), c.inside);
  }
}

// This Logic never had init called. The last three calls have no expectation of their own:
// returning without a crash is what is tested.
TEST(LogicForce, NoCameraOrNoPushersIsHarmless) {
  Logic logic;
  logic.pushingForce(0.02);
  PushingSceneObject p;
  EXPECT_FALSE(logic.enteredBBox(&p));
  logic.enteredBBoxML(&p);
  logic.followPlayer();
  logic.auditoryReaction();
}

}  // namespace
