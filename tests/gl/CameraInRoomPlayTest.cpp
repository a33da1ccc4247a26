// The third-person eye in the shipped rooms, played through the real game: backing
// into walls, strafing into corners and turning there, looking up and down, the eye
// never sits behind a surface as seen from the insect (rays against the level's
// collision models, so rooms may grow). Every level starts, and restarts, looking
// level with the eye straight behind the insect, and g brings the insect back there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "GameDriver.h"
#include "TestSupport.h"
#include "game/CollisionDetection.h"
#include "game/EyeLimiter.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"
#include "world/obj2load.h"

namespace {

std::string describe(D3Vector v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Watches the eye frame by frame: a world model crossed by the way from the insect
// to the eye means the eye is outside the room or inside a wall.
struct EyeWatch {
  GameDriver& d;
  int frames = 0;
  int behindWalls = 0;
  int fadedInTheClear = 0;  // frames that faded an object with nothing in the way
  std::string first;
  float nearest = 1e9f;  // the eye's closest distance to the insect seen

  explicit EyeWatch(GameDriver& driver) : d(driver) {}

  void check() {
    Camera& c = d.camera();
    D3Vector insect = c.getPosition(), eye = c.get3rdPersonPosition();
    D3Vector way = eye - insect;
    float len = way.length();
    frames += 1;
    nearest = std::min(nearest, len);
    if (!(len > 0)) return;
    way = way * (1 / len);
    float o[3] = {insect.x, insect.y, insect.z}, dir[3] = {way.x, way.y, way.z};
    for (CollisionModel3D* m : d.menu().collision.worldModels) {
      if (!m->rayCollision(o, dir, false, 0, len)) continue;
      if (behindWalls++ == 0)
        first = "insect " + describe(insect) + " eye " + describe(eye) + " at frame " +
                std::to_string(d.frameCount());
      return;
    }
    // Nothing between the eye and the insect, so nothing may be drawn faded.
    if (!d.loader()->fadedObjects.empty()) fadedInTheClear += 1;
  }
  // Frames, each one checked.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      d.frame();
      check();
    }
  }
  // Runs checked frames until the insect has stopped moving (held by a wall).
  void untilStopped(double maxSeconds) {
    D3Vector last = d.camera().getPosition();
    int still = 0;
    for (int i = 0; i < maxSeconds * 50 && still < 10; ++i) {
      run(1);
      D3Vector p = d.camera().getPosition();
      float horizontal = std::hypot(p.x - last.x, p.z - last.z);
      still = horizontal < 0.002f ? still + 1 : 0;
      last = p;
    }
  }
  // Turns in small steps, a checked frame after each.
  void turn(float yaw, float pitch, int steps) {
    for (int i = 0; i < steps; ++i) {
      d.turnBy(yaw / steps, pitch / steps);
      run(1);
    }
  }
};

// The camera looks level the way the insect faces, with the eye behind the insect.
void expectLevelAndBehind(GameDriver& d) {
  Camera& c = d.camera();
  D3Vector v = c.getViewVector(), u = c.getUpVector();
  EXPECT_NEAR(v.y, 0.0f, 1e-4) << "view " << describe(v);
  EXPECT_NEAR(u.y, 1.0f, 1e-4) << "up " << describe(u);
  EXPECT_TRUE(c.thirdPerson);
  D3Vector back = c.get3rdPersonPosition() - c.getPosition();
  ASSERT_GT(back.length(), 0.5f) << "the eye sits on the insect";
  back.normalize();
  EXPECT_NEAR(back.innerProduct(&v), -1.0f, 1e-4) << "eye " << describe(back);
  ASSERT_NE(d.player(), nullptr);
  D3Vector facing = d.player()->getViewingVector();
  EXPECT_GT(facing.innerProduct(&v), 0.999f) << "the insect faces " << describe(facing);
}

class CameraInRoom : public ::testing::TestWithParam<const char*> {
 protected:
  ScratchDir scratch;
  void SetUp() override {
    copyGameData();
    ASSERT_TRUE(GameDriver::unlockAllMissions());
  }
};

TEST_P(CameraInRoom, BackingIntoWallsAndTurningInCornersNeverPutsTheEyeBehindAWall) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission(GetParam(), &why)) << why;
  expectLevelAndBehind(d);
  EyeWatch eye(d);
  const float full = d.controls().camDistance;

  // Back on foot until a wall holds the insect, then sideways into the corner.
  d.press('s');
  eye.untilStopped(12);
  d.release('s');
  EXPECT_LT(eye.nearest, full - 0.1f) << "the eye never came in front of the wall behind";
  d.press('d');
  eye.untilStopped(12);
  d.release('d');
  // Round in the corner, and looking up (the eye sinks toward the floor) and down.
  eye.turn(360, 0, 36);
  eye.turn(0, 50, 10);
  eye.turn(-180, 0, 18);
  eye.turn(0, -100, 20);
  eye.turn(0, 50, 10);
  // In flight: back into the wall at speed, then round again.
  d.tap(' ');
  ASSERT_EQ(d.ctrlMode(), Controls::kFly);
  d.mouseDown(0);
  eye.run(40);  // climb
  d.mouseUp(0);
  d.press('s');
  eye.untilStopped(8);
  eye.turn(-360, 0, 24);
  d.release('s');
  // A clear way again: the eye goes back out to its full distance.
  eye.turn(180, 0, 12);
  d.press('w');
  eye.run(30);
  d.release('w');
  eye.run(60);

  EXPECT_GT(eye.frames, 200);
  EXPECT_EQ(eye.behindWalls, 0) << "first at " << eye.first;
  EXPECT_EQ(eye.fadedInTheClear, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedRooms, CameraInRoom,
                         ::testing::Values("Living Room", "Bedroom", "Tiled Hall", "Garden Room"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

class LevelStart : public ::testing::Test {
 protected:
  ScratchDir scratch;
  void SetUp() override {
    copyGameData();
    ASSERT_TRUE(GameDriver::unlockAllMissions());
  }
  // Leaves the camera looking steeply down and turned, as a player might end a level.
  static void lookAway(GameDriver& d) {
    d.turnBy(70, -60);
    d.frames(5);
    ASSERT_LT(d.camera().getViewVector().y, -0.5f);
  }
};

TEST_F(LevelStart, RestartAndTheNextLevelStartLevelBehindTheInsect) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Living Room", &why)) << why;
  const D3Vector start = d.camera().getPosition();

  // Lost while looking down: RESTART.
  lookAway(d);
  d.missionLogic()->objectives.failed = true;
  ASSERT_TRUE(d.runUntil([&] { return d.menu().gameOverShown; }, 10));
  d.run(0.5);  // the screen takes a choice only after half a second
  d.chooseItem(1);
  ASSERT_TRUE(d.beginLevel(&why)) << why;
  {
    SCOPED_TRACE("restart");
    expectLevelAndBehind(d);
    D3Vector p = d.camera().getPosition();
    EXPECT_NEAR(p.x, start.x, 1e-4);
    EXPECT_NEAR(p.z, start.z, 1e-4);
  }

  // Won while looking down: START NEXT LEVEL opens the Kitchen.
  lookAway(d);
  Objectives& o = d.missionLogic()->objectives;
  o.hasObjectives = o.locationsDone = o.biteDone = o.itemsDone = o.bloodDone = true;
  o.bloodGoal = o.bite = false;
  ASSERT_TRUE(d.runUntil([&] { return d.menu().successShown; }, 10));
  d.run(0.5);  // the screen takes a choice only after half a second
  d.chooseItem(1);
  ASSERT_TRUE(d.beginLevel(&why)) << why;
  ASSERT_NE(d.currentMission(), nullptr);
  EXPECT_EQ(d.currentMission()->name, "Kitchen");
  SCOPED_TRACE("next level");
  expectLevelAndBehind(d);
}

// Where the map puts the player, read from its block.
D3Vector mapStart(GameDriver& d) {
  for (const obj2load& r : d.loader()->levelObjects)
    if (r.isPlayer) return D3Vector(r.position[0], r.position[1], r.position[2]);
  ADD_FAILURE() << "no player block";
  return D3Vector();
}

TEST_F(LevelStart, GBringsTheInsectBackToWhereTheLevelStartedIt) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Tiled Hall", &why)) << why;
  const D3Vector start = mapStart(d);
  const float yaw = d.camera().getRotation().y;
  struct Case {
    const char* how;
    bool fly;
    float drop;  // walking gravity lowers the insect once as g places it
  } cases[] = {{"on foot", false, 0.2f}, {"in flight", true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.fly) d.tap(' ');
    d.turnBy(80, c.fly ? 30 : -20);
    d.hold('w', 1.5);
    D3Vector away = d.camera().getPosition() - start;
    ASSERT_GT(away.length(), 2.0f) << "the insect did not move off";
    d.press('g');
    d.release('g');
    D3Vector p = d.camera().getPosition();
    EXPECT_NEAR(p.x, start.x, 1e-4);
    EXPECT_NEAR(p.y, start.y - c.drop, 1e-4);
    EXPECT_NEAR(p.z, start.z, 1e-4);
    EXPECT_FLOAT_EQ(d.camera().getRotation().y, yaw);
    EXPECT_NEAR(d.player()->position.x, start.x, 1e-4);
    EXPECT_NEAR(d.player()->position.z, start.z, 1e-4);
    d.frames(3);
    expectLevelAndBehind(d);
    if (c.fly) d.tap(' ');
  }
}

}  // namespace
