// Creatures noticing the insect: sight range and field of view per kind, the
// turn toward it, the chase (humans stay on their floor, birds fly), hearing by
// how the insect moves, the bullet-time freeze and thaw, and the fixed-seed
// choice of the chase sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "game/Logic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/Animation.h"
#include "render/SceneObject.h"

namespace {

const float kDeg = 0.017453292519943295f;

// One creature at the origin facing -z (y angle 0), a player model and the camera.
struct Scene {
  Camera cam;
  Logic logic;
  SceneObject player;
  PushingSceneObject creature;
  std::vector<Animation> sets = std::vector<Animation>(11);

  explicit Scene(int kind) {
    creature.creatureKind = kind;
    creature.setPosition(D3Vector(0, 0, 0), true);
    float box[6] = {1.5f, 8, 1.5f, -1.5f, 0, -1.5f};
    for (int i = 0; i < 6; i++) creature.forceBox[i] = box[i];
    std::vector<Animation*> list;
    for (int i = 0; i < 11; i++) {
      sets[i].fps = 10;
      sets[i].first = sets[i].current = i * 2;
      sets[i].last = i * 2 + 1;
      list.push_back(&sets[i]);
    }
    creature.setAnims(list, 11);
    creature.animate(10, true);
    player.isPlayer = true;
    logic.init(&cam, {}, &player);
    logic.setHumans({&creature});
  }
  // Puts the insect (camera and player model) at p, moving as noiseState says.
  void insectAt(D3Vector p, int noiseState) {
    cam.setPosition(p);
    player.setPosition(p, true);
    player.noiseState = noiseState;
  }
  void frame() {
    logic.followPlayer();
    logic.auditoryReaction();
  }
};

// A point `dist` away from the origin, `deg` degrees counter-clockwise (seen from
// above) from the creature's facing direction -z, at height y.
D3Vector around(float dist, float deg, float y) {
  return D3Vector(-dist * std::sin(deg * kDeg), y, -dist * std::cos(deg * kDeg));
}

struct SightCase {
  const char* what;
  int kind;
  float dist, deg, height;
  int noiseState;
  bool chases;
  float turnSpeed;  // expected y rotation speed when it turns, 0 when it does not
};

TEST(LogicCreature, SightAndHearingDecideWhetherItTurnsOrChases) {
  const SightCase cases[] = {
      {"human, 20 ahead, 5 degrees off", 0, 20, 5, 3, 0, true, 0},
      {"human, 20 ahead, 5 degrees the other way", 0, 20, -5, 3, 0, true, 0},
      {"human, 40 ahead is out of sight", 0, 40, 0, 3, 0, false, 0},
      {"human, 29 ahead is in sight", 0, 29, 0, 0, 0, true, 0},
      {"human, 20 ahead-left turns left", 0, 20, 30, 0, 0, false, 150},
      {"human, 20 ahead-right turns right", 0, 20, -30, 0, 0, false, -150},
      {"human, 20 off at 60 degrees is outside its field of view", 0, 20, 60, 0, 0, false, 0},
      {"human, 20 behind, silent", 0, 20, 165, 0, 0, false, 0},
      {"human, 20 behind, walking", 0, 20, 165, 0, 1, false, 0},
      {"human, 20 behind, flying is heard", 0, 20, 165, 0, 4, false, 150},
      {"human, 20 behind-right, flying is heard", 0, 20, -165, 0, 4, false, -150},
      {"human, 26 behind, flying is too far", 0, 26, 165, 0, 4, false, 0},
      {"human, 0.9 behind, walking is heard", 0, 0.9f, 165, 0, 1, false, 150},
      {"human, 1.1 behind, walking is too far", 0, 1.1f, 165, 0, 1, false, 0},
      {"human, 0.5 behind, other noise is not heard", 0, 0.5f, 165, 0, 2, false, 0},
      {"bird, 34 ahead is in sight", 1, 34, 0, 5, 0, true, 0},
      {"bird, 20 at 80 degrees turns", 1, 20, 80, 0, 0, false, 230},
      {"bird, 20 at -80 degrees turns", 1, 20, -80, 0, 0, false, -230},
      {"bird, 36 ahead is out of sight", 1, 36, 0, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s(c.kind);
    s.insectAt(around(c.dist, c.deg, c.height), c.noiseState);
    s.frame();
    EXPECT_EQ(s.creature.isTranslating(), c.chases);
    EXPECT_EQ(s.creature.isRotating(), c.turnSpeed != 0);
    if (c.turnSpeed != 0) {
      EXPECT_FLOAT_EQ(s.creature.rotationSpeed.y, c.turnSpeed);
    }
    if (c.chases || (c.turnSpeed != 0 && c.noiseState == 0)) {
      EXPECT_TRUE(s.creature.reactionFlagA);
      EXPECT_EQ(s.creature.currentAnim, 1);  // walking
    } else {
      EXPECT_FALSE(s.creature.reactionFlagA);
    }
    EXPECT_EQ(s.creature.reactionFlagB, c.noiseState != 0 && c.turnSpeed != 0);
  }
}

TEST(LogicCreature, HumanChasesOnItsOwnFloorAndBirdFliesStraightAtTheInsect) {
  struct Case {
    int kind;
    float speed;
    float targetY;
  } cases[] = {{0, 8, 0}, {1, 10, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Scene s(c.kind);
    D3Vector at = around(20, 5, 4);
    s.insectAt(at, 0);
    s.frame();
    ASSERT_TRUE(s.creature.isTranslating());
    ASSERT_EQ(s.creature.pathPoints.size(), 1u);
    EXPECT_FLOAT_EQ(s.creature.pathSpeed, c.speed);
    EXPECT_FALSE(s.creature.pathLoop);
    EXPECT_FLOAT_EQ(s.creature.pathPoints[0].x, at.x);
    EXPECT_FLOAT_EQ(s.creature.pathPoints[0].y, c.targetY);
    EXPECT_FLOAT_EQ(s.creature.pathPoints[0].z, at.z);
    // Walking there at the chase speed: 0.05 s covers speed * 0.05 toward the target.
    s.creature.performTranslation(0.05);
    D3Vector moved = s.creature.getPosition();
    EXPECT_NEAR(moved.length(), c.speed * 0.05f, 1e-4f);
  }
}

TEST(LogicCreature, TurningStopsOnceItFacesTheInsectAndTheChaseStartsNextFrame) {
  Scene s(0);
  s.insectAt(around(20, 40, 0), 0);
  s.frame();
  ASSERT_TRUE(s.creature.isRotating());
  // Half-way round it keeps turning.
  s.creature.angles[1] = 20;
  s.frame();
  EXPECT_TRUE(s.creature.isRotating());
  EXPECT_FALSE(s.creature.isTranslating());
  // Within the tolerance it stands still, facing the insect...
  s.creature.angles[1] = 35;
  s.frame();
  EXPECT_FALSE(s.creature.isRotating());
  EXPECT_FALSE(s.creature.isTranslating());
  EXPECT_TRUE(s.creature.reactionFlagA);
  // ...and sets off in the next frame.
  s.frame();
  EXPECT_TRUE(s.creature.isTranslating());
}

TEST(LogicCreature, LosingSightEndsTheTurnAndWindsTheWalkDown) {
  Scene s(0);
  s.insectAt(around(20, 40, 0), 0);
  s.frame();
  ASSERT_TRUE(s.creature.isRotating());
  ASSERT_EQ(s.creature.currentAnim, 1);
  s.insectAt(around(31, 40, 0), 0);
  s.frame();
  EXPECT_FALSE(s.creature.isRotating());
  EXPECT_FALSE(s.creature.reactionFlagA);
  EXPECT_FALSE(s.creature.loopAnim);
  EXPECT_EQ(s.creature.nextAnim, 6);  // end of a walk
  // Standing still, it settles into idling instead.
  s.creature.animate(10, true);
  s.frame();
  EXPECT_FALSE(s.creature.loopAnim);
  EXPECT_EQ(s.creature.nextAnim, 10);
}

TEST(LogicCreature, InsectStraightAboveCausesNoTurn) {
  Scene s(0);
  s.insectAt(D3Vector(0, 6, 0), 4);
  s.frame();
  EXPECT_FALSE(s.creature.isRotating());
  EXPECT_FALSE(s.creature.isTranslating());
}

// A flying insect behind a creature, within hearing but out of sight, turns it round;
// in Zirpel Time it does not (the slowed world has no time to react), and a turn that
// hearing had started stops when Zirpel Time begins. What it sees still counts.
TEST(LogicCreature, NothingNewIsHeardInZirpelTime) {
  const struct {
    const char* what;
    bool bulletTime;
    D3Vector insect;
    bool turns;
  } cases[] = {
      {"heard behind it", false, around(10, 160, 1), true},
      {"behind it in Zirpel Time", true, around(10, 160, 1), false},
      {"seen in front of it in Zirpel Time", true, around(10, 30, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s(0);
    s.logic.bulletTimeActive = c.bulletTime;
    s.insectAt(c.insect, 4);
    s.frame();
    EXPECT_EQ(s.creature.isRotating() || s.creature.isTranslating(), c.turns);
  }
  // Turning toward a sound, then Zirpel Time starts: the turn stops.
  Scene s(0);
  s.insectAt(around(10, 160, 1), 4);
  s.frame();
  ASSERT_TRUE(s.creature.isRotating());
  s.logic.bulletTimeActive = true;
  s.frame();
  EXPECT_FALSE(s.creature.isRotating());
}

TEST(LogicCreature, BulletTimeFreezesAnUnawareCreatureAndItsEndThawsIt) {
  struct Case {
    const char* what;
    bool bulletTime;
    D3Vector insect;
    bool freezes;
  } cases[] = {
      {"behind it, inside its box, in bullet time", true, D3Vector(0, 1, 1), true},
      {"behind it, inside its box, no bullet time", false, D3Vector(0, 1, 1), false},
      {"behind it, on the box face", true, D3Vector(0, 1, 1.5f), false},
      {"in front of it: it chases and cannot be frozen", true, D3Vector(0, 1, -1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s(0);
    s.logic.bulletTimeActive = c.bulletTime;
    s.insectAt(c.insect, 4);
    s.frame();
    EXPECT_EQ(s.creature.stopPending, c.freezes);
    if (c.freezes) {
      EXPECT_FALSE(s.creature.isRotating());
      EXPECT_FALSE(s.creature.isTranslating());
      EXPECT_FALSE(s.creature.reactionFlagB);  // a freezing creature hears nothing
    }
  }
}

TEST(LogicCreature, FrozenCreaturesComeBackWhenBulletTimeEnds) {
  Scene s(0);
  s.logic.bulletTimeActive = true;
  s.insectAt(D3Vector(0, 1, 1), 4);
  s.frame();
  ASSERT_TRUE(s.creature.stopPending);
  // The frame step completed the stop: frozen.
  s.creature.stopPending = false;
  s.creature.stopped = true;
  s.creature.animating = false;
  s.frame();
  EXPECT_TRUE(s.creature.stopped);  // still bullet time: stays frozen
  s.logic.bulletTimeActive = false;
  s.frame();
  EXPECT_FALSE(s.creature.stopped);
  EXPECT_TRUE(s.creature.animating);
  EXPECT_TRUE(s.creature.loopAnim);
}

TEST(LogicCreature, ChaseSoundChoicesRepeatInEveryRun) {
  auto run = []() {
    Scene s(0);
    std::vector<int> choices;
    for (int i = 0; i < 16; i++) {
      s.creature.stopTranslating();
      s.creature.reactionFlagA = false;
      s.insectAt(around(20, 0, 0), 0);
      s.logic.followPlayer();
      choices.push_back(s.logic.lastSoundChoice);
    }
    return choices;
  };
  std::vector<int> first = run();
  srand(12345);  // whatever happened before, a new level logic starts from its own seed
  std::vector<int> second = run();
  EXPECT_EQ(first, second);
  int ones = 0;
  for (int c : first) {
    EXPECT_TRUE(c == 0 || c == 1);
    ones += c;
  }
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, 16);
}

// Birds call now and then on their own; humans never do, and a frozen bird waits.
TEST(LogicCreature, BirdsCallEveryFewSecondsOfWorldTime) {
  const struct {
    const char* what;
    int kind;
    bool frozen;
    bool counts;
  } cases[] = {
      {"bird", 1, false, true}, {"human", 0, false, false}, {"frozen bird", 1, true, false}};
  for (const auto& c : cases) {
    Scene s(c.kind);
    s.creature.stopped = c.frozen;
    ASSERT_EQ(s.logic.callTimers.size(), 1u) << c.what;
    const double first = s.logic.callTimers[0];
    EXPECT_GT(first, 0) << c.what;
    EXPECT_LT(first, 4) << c.what;  // the first call comes soon after the start
    s.logic.creatureCalls(0.5);
    EXPECT_DOUBLE_EQ(s.logic.callTimers[0], c.counts ? first - 0.5 : first) << c.what;
    if (!c.counts) continue;
    // Each call sets the next one 4 to 7 s ahead.
    for (int i = 0; i < 20; ++i) {
      s.logic.creatureCalls(s.logic.callTimers[0] + 0.01);
      EXPECT_GE(s.logic.callTimers[0], 4.0) << c.what;
      EXPECT_LE(s.logic.callTimers[0], 7.0) << c.what;
    }
  }
}

}  // namespace
