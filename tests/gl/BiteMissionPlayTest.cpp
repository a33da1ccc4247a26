// Play-throughs of a small bite mission on the real game objects, with a
// scripted clock and scripted keys: entering through the menus, flying up
// behind a human in bullet time and sucking until the blood goal is met wins;
// flying into the same human without bullet time kills the insect.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "ImageWriter.h"
#include "Md2Builder.h"
#include "TestSupport.h"
#include "game/Controls.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "math/D3Vector.h"
#include "render/MD2Format.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"
#include "world/Objectives.h"

// The fixture level, written into the working folder: an insect, one human (a
// square column 2 wide and 8 tall standing at the origin, facing -z, with a
// force box reaching 2.5 around it and 9 up) and a BLOOD,31 mission on it.
// The insect starts 12 units behind the human at height 4, looking at its back.
namespace bitelevel {

// An axis-aligned box model in model axes (z up) with one two-frame set per name,
// wound clockwise as seen from outside.
void writeBoxModel(const std::string& path, D3Vector lo, D3Vector hi,
                   const std::vector<std::string>& sets) {
  D3Vector corners[8];
  for (int i = 0; i < 8; i++) {
    corners[i] = D3Vector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  }
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  D3Vector centre = (lo + hi) * 0.5f;
  Md2Builder model;
  model.skinWidth = model.skinHeight = 2;
  model.st = {{0, 0}};
  for (const auto& q : quads) {
    int t[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
    for (auto& tri : t) {
      D3Vector a = corners[tri[0]], b = corners[tri[1]], c = corners[tri[2]];
      D3Vector ab = a - b, cb = c - b;
      D3Vector n = D3Vector::crossProduct(&ab, &cb);
      D3Vector out = (a + b + c) * (1.0f / 3) - centre;
      if (n.innerProduct(&out) < 0) std::swap(tri[1], tri[2]);
      md2_triangle_t packed = {};
      for (int k = 0; k < 3; k++) packed.vertex[k] = static_cast<uint16_t>(tri[k]);
      model.tris.push_back(packed);
    }
  }
  for (const std::string& set : sets) {
    for (int frame = 1; frame <= 2; frame++) {
      Md2Frame f;
      f.name = set + "00" + std::to_string(frame);
      const float scale[3] = {(hi.x - lo.x) / 255.0f, (hi.y - lo.y) / 255.0f,
                              (hi.z - lo.z) / 255.0f};
      const float translate[3] = {lo.x, lo.y, lo.z};
      std::copy(scale, scale + 3, f.scale);
      std::copy(translate, translate + 3, f.translate);
      for (int i = 0; i < 8; i++) {
        f.vertices.push_back({static_cast<uint8_t>(i & 1 ? 255 : 0),
                              static_cast<uint8_t>(i & 2 ? 255 : 0),
                              static_cast<uint8_t>(i & 4 ? 255 : 0), 0});
      }
      model.frames.push_back(f);
    }
  }
  model.write(path);
}

// A 2 x 2 grey image.
void writeGreyPng(const std::string& path) {
  const Rgba grey = {128, 128, 128, 255};
  writeImage(path, FIF_PNG, 24, {{grey, grey}, {grey, grey}});
}

const char* mapPath() { return "Data/Level/ztest_bite.txt"; }
const char* missionPath() { return "Data/Mission/ztest_bite.txt"; }

// Writes the models, definitions, texture, map, mission and mission list.
void write() {
  for (const char* d : {"Data/Models", "Data/Textures", "Data/Level", "Data/Mission"}) {
    std::filesystem::create_directories(d);
  }
  writeGreyPng("Data/Textures/grey.png");
  std::vector<std::string> humanSets;
  for (int i = 0; i < 11; i++) humanSets.push_back(std::string("set") + char('a' + i));
  writeBoxModel("Data/Models/ztest_human.md2", D3Vector(-1, -1, 0), D3Vector(1, 1, 8), humanSets);
  writeBoxModel("Data/Models/ztest_insect.md2", D3Vector(-0.15f, -0.05f, -0.05f),
                D3Vector(0.15f, 0.05f, 0.05f), {"fly", "walk", "stand"});
  writeFile("Data/Models/ztest_human.md2.ini",
            "NAME=HUMAN\nTYPE=PSO\nMODEL=Data/Models/ztest_human.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nANIM=10\nLOOPANIM\nFPS=10,10\nFPS=1,10\n"
            "FBMINX==,-2.5\nFBMAXX==,2.5\nFBMINY==,0\nFBMAXY==,9\nFBMINZ==,-2.5\n"
            "FBMAXZ==,2.5\n");
  writeFile("Data/Models/ztest_insect.md2.ini",
            "NAME=INSECT\nTYPE=SO\nMODEL=Data/Models/ztest_insect.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nANIM=2\nLOOPANIM\n");
  writeFile(mapPath(),
            "START\nMODEL=Data/Models/ztest_insect.md2\nISPLAYER\nPOSITION=0,4,12\nEND\n\n"
            "START\nMODEL=Data/Models/ztest_human.md2\nPOSITION=0,0,0\nEND\n");
  writeFile(missionPath(),
            "START\nNAME=Bite test\nMAP=Data/Level/ztest_bite.txt\nLIGHTSET=0\nOBJ=BLOOD,31\n"
            "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nEND\n");
  // A second mission: the insect starts inside the box of a pusher that lifts it
  // at 5 units per second (a low block on the floor, its box a tall shaft).
  writeBoxModel("Data/Models/ztest_vent.md2", D3Vector(-1, -1, 0), D3Vector(1, 1, 1), {"idle"});
  writeFile("Data/Models/ztest_vent.md2.ini",
            "NAME=VENT\nTYPE=PSO\nMODEL=Data/Models/ztest_vent.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nISWORLD\nPFORCE=2\nPFSTRENGTH=5\n"
            "PFDIR=0,1,0\nFBMINX==,-3\nFBMAXX==,3\nFBMINY==,0\nFBMAXY==,40\nFBMINZ==,-3\n"
            "FBMAXZ==,3\n");
  writeFile("Data/Level/ztest_lift.txt",
            "START\nMODEL=Data/Models/ztest_insect.md2\nISPLAYER\nPOSITION=0.5,4,0.5\nEND\n\n"
            "START\nMODEL=Data/Models/ztest_vent.md2\nPOSITION=0,0,0\nEND\n");
  writeFile("Data/Mission/ztest_lift.txt",
            "START\nNAME=Lift test\nMAP=Data/Level/ztest_lift.txt\nLIGHTSET=0\nOBJ=BLOOD,99\n"
            "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nEND\n");
  // A third: the insect starts inside a repellent plug's box, 4 from the plug, and
  // an egg hovers 8 ahead of it (its box reaches 2 up and down: the insect sinks
  // a little while it still walks).
  writeBoxModel("Data/Models/ztest_plug.md2", D3Vector(-0.3f, -0.3f, 0), D3Vector(0.3f, 0.3f, 0.6f),
                {"idle"});
  writeFile("Data/Models/ztest_plug.md2.ini",
            "NAME=ANTIMOS\nTYPE=PSO\nMODEL=Data/Models/ztest_plug.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nISWORLD\nFBMINX==,-3\nFBMAXX==,3\n"
            "FBMINY==,0\nFBMAXY==,9\nFBMINZ==,-3\nFBMAXZ==,3\n");
  writeBoxModel("Data/Models/ztest_egg.md2", D3Vector(-0.2f, -0.2f, -0.3f),
                D3Vector(0.2f, 0.2f, 0.3f), {"idle"});
  writeFile("Data/Models/ztest_egg.md2.ini",
            "NAME=EGG\nTYPE=PSO\nMODEL=Data/Models/ztest_egg.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nISWORLD\nFBMINX==,-1\nFBMAXX==,1\n"
            "FBMINY==,-2\nFBMAXY==,2\nFBMINZ==,-1\nFBMAXZ==,1\n");
  writeFile("Data/Level/ztest_eggs.txt",
            "START\nMODEL=Data/Models/ztest_insect.md2\nISPLAYER\nPOSITION=0,4,4\nEND\n\n"
            "START\nMODEL=Data/Models/ztest_plug.md2\nPOSITION=0,0,4\nEND\n\n"
            "START\nMODEL=Data/Models/ztest_egg.md2\nPOSITION=0,3,-4\nEND\n");
  writeFile("Data/Mission/ztest_eggs.txt",
            "START\nNAME=Egg test\nMAP=Data/Level/ztest_eggs.txt\nLIGHTSET=0\nOBJ=FINDITEM,1\n"
            "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nEND\n");
  // A fourth: a bird ahead of the insect, facing away from it (not straight away:
  // a sound from exactly behind turns nothing).
  writeBoxModel("Data/Models/ztest_bird.md2", D3Vector(-0.5f, -0.5f, -0.2f),
                D3Vector(0.5f, 0.5f, 0.2f), {"fly"});
  writeFile("Data/Models/ztest_bird.md2.ini",
            "NAME=BIRD\nTYPE=PSO\nMODEL=Data/Models/ztest_bird.md2\n"
            "TEXTURE=Data/Textures/grey.png\nSCALE=1\nANIM=0\nLOOPANIM\n");
  writeFile("Data/Level/ztest_bird.txt",
            "START\nMODEL=Data/Models/ztest_insect.md2\nISPLAYER\nPOSITION=3,6,10\nEND\n\n"
            "START\nMODEL=Data/Models/ztest_bird.md2\nPOSITION=0,5,0\nEND\n");
  writeFile("Data/Mission/ztest_bird.txt",
            "START\nNAME=Bird test\nMAP=Data/Level/ztest_bird.txt\nLIGHTSET=0\nOBJ=BLOOD,99\n"
            "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nEND\n");
  writeFile("Data/Mission/mislist.txt", std::string(missionPath()) +
                                            "\nData/Mission/ztest_bird.txt\nData/Mission/"
                                            "ztest_lift.txt\nData/Mission/ztest_eggs.txt");
}

}  // namespace bitelevel

namespace {

// The real game objects driven frame by frame as the shell drives them, in 20 ms
// steps of the scripted clock, with scripted keys.
class MissionPlay : public ::testing::Test {
 protected:
  ScratchDir scratch;
  GameDriver d{20};
  GameMenu* gm = &d.menu();
  Controls& ctrl = d.controls();
  Camera& cam = d.camera();

  // Puts the level's files into the working folder before the game starts.
  virtual void writeData() = 0;

  void SetUp() override {
    writeData();
    d.start();
  }

  void frame() { d.frame(); }
  void key(unsigned char k) { d.press(k); }
  bool saw(const std::string& m) { return d.saw(m); }

  // Start screen, START GAME, the mission's row, loading, then Enter on the briefing.
  void enterMission(const std::string& name) {
    std::string why;
    ASSERT_TRUE(d.startMission(name, &why)) << why;
    ASSERT_EQ(gm->levelLoader->players.size(), 1u);
  }
  SceneObject* player() { return d.player(); }
  MissionLogic* missionLogic() { return d.missionLogic(); }
};

class BiteMissionPlay : public MissionPlay {
 protected:
  void writeData() override { bitelevel::write(); }
  void enter() {
    enterMission("Bite test");
    ASSERT_EQ(gm->levelLoader->otherPushingObjects.size(), 1u);
  }
  PushingSceneObject* human() { return gm->levelLoader->otherPushingObjects[0]; }
};

TEST_F(BiteMissionPlay, BitingAFrozenHumanFromBehindInBulletTimeWinsTheMission) {
  enter();
  EXPECT_FLOAT_EQ(player()->blood, 30.0f);
  // Take off, start bullet time and fly straight at the human's back.
  key(' ');
  key('b');
  key('w');
  ASSERT_EQ(ctrl.getCtrlMode(), 2);
  ASSERT_TRUE(ctrl.bulletTime);
  bool frozeBeforeBite = false;
  int frames = 0;
  for (; frames < 500 && gm->missionStatus == -1; frames++) {
    frame();
    if (human()->bitten && (human()->stopped || human()->stopPending)) frozeBeforeBite = true;
    ASSERT_GT(player()->blood, 0.0f) << "died at frame " << frames;
  }
  EXPECT_EQ(gm->missionStatus, 1) << "after " << frames << " frames";
  EXPECT_TRUE(frozeBeforeBite);
  EXPECT_TRUE(human()->bitten);
  EXPECT_FALSE(human()->reactionFlagA);  // it never noticed the insect
  EXPECT_GT(player()->blood, 31.0f);
  EXPECT_LT(player()->blood, 31.2f);  // the goal ends the mission on the frame it is passed
  EXPECT_TRUE(saw("Mhmmm tasty - enough blood sucked in!"));
  EXPECT_TRUE(ctrl.paused);
  EXPECT_EQ(ctrl.getCtrlMode(), 3);  // the success screen has the menu controls
  // The mission stays won on later frames.
  frame();
  EXPECT_EQ(gm->missionStatus, 1);
}

TEST_F(BiteMissionPlay, APusherLiftsTheInsectAtItsSpeedSlowedByBulletTime) {
  enterMission("Lift test");
  ASSERT_EQ(gm->levelLoader->worldPushingObjects.size(), 1u);
  key(' ');  // take off: no more gravity, nothing held
  frame();
  ASSERT_EQ(ctrl.getCtrlMode(), 2);
  float start = cam.getPosition().y;
  for (int i = 0; i < 10; i++) frame();
  EXPECT_NEAR(cam.getPosition().y - start, 10 * 5 * 0.02f, 1e-3f);
  EXPECT_NEAR(player()->getPosition().y, cam.getPosition().y, 1e-4f);
  key('b');
  start = cam.getPosition().y;
  for (int i = 0; i < 10; i++) frame();
  EXPECT_NEAR(cam.getPosition().y - start, 10 * 5 * 0.002f, 1e-4f);
  EXPECT_NEAR(cam.getPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(cam.getPosition().z, 0.5f, 1e-4f);
  EXPECT_EQ(gm->missionStatus, -1);
}

TEST_F(BiteMissionPlay, APlugMakesTheInsectSickAndTheEggIsFound) {
  enterMission("Egg test");
  ASSERT_EQ(gm->levelLoader->worldPushingObjects.size(), 2u);
  PushingSceneObject* egg = gm->levelLoader->worldPushingObjects[1];
  ASSERT_EQ(egg->creatureKind, 2);
  key(' ');
  frame();
  ASSERT_EQ(ctrl.getCtrlMode(), 2);
  // Hovering in the plug's box: blood drains by the frame time, the message comes once,
  // and the loop takes the sickness (level 20 - 4) for its blur and resets it.
  float blood = player()->blood;
  for (int i = 0; i < 10; i++) {
    frame();
    EXPECT_FALSE(missionLogic()->sick);
    EXPECT_EQ(missionLogic()->sicknessLevel, 1);
  }
  EXPECT_NEAR(blood - player()->blood, 10 * 0.02f, 1e-4f);
  // Still on screen, posted once rather than every frame.
  const std::vector<std::string>& shown = gm->messageMenu->messages;
  EXPECT_EQ(
      std::count(shown.begin(), shown.end(), "Arg, these anti zirpel plugs are making me sick."),
      1);
  // On to the egg.
  key('w');
  int frames = 0;
  for (; frames < 300 && gm->missionStatus == -1; frames++) frame();
  EXPECT_EQ(gm->missionStatus, 1) << "after " << frames << " frames";
  EXPECT_EQ(player()->itemsFound, 1);
  EXPECT_FLOAT_EQ(egg->getPosition().y, -1000.0f);
  EXPECT_TRUE(saw("You have found all objects"));
}

TEST_F(BiteMissionPlay, ABirdHearsTheInsectFlyTurnsAndChasesIt) {
  enterMission("Bird test");
  ASSERT_EQ(gm->levelLoader->otherPushingObjects.size(), 1u);
  PushingSceneObject* bird = gm->levelLoader->otherPushingObjects[0];
  ASSERT_EQ(bird->creatureKind, 1);
  key(' ');  // the buzz of flight carries 25 units
  int frames = 0;
  bool heard = false;
  for (; frames < 100 && !bird->isTranslating(); frames++) {
    frame();
    heard = heard || bird->reactionFlagB;
  }
  ASSERT_TRUE(bird->isTranslating()) << "no chase after " << frames << " frames";
  EXPECT_TRUE(heard);
  EXPECT_GT(frames, 10);  // it had to turn round first
  // Straight at the insect, in three dimensions, at 10 units per second.
  D3Vector target = bird->pathPoints[0];
  D3Vector insect = cam.getPosition();
  EXPECT_NEAR((target - insect).length(), 0.0f, 1e-3f);
  float before = (insect - bird->getPosition()).length();
  for (int i = 0; i < 10; i++) frame();
  float after = (insect - bird->getPosition()).length();
  EXPECT_NEAR(before - after, 10 * 10 * 0.02f, 0.25f);
}

TEST_F(BiteMissionPlay, FlyingIntoAMovingHumanLosesTheMission) {
  enter();
  key(' ');
  key('w');
  ASSERT_EQ(ctrl.getCtrlMode(), 2);
  ASSERT_FALSE(ctrl.bulletTime);
  int frames = 0;
  for (; frames < 500 && gm->missionStatus == -1; frames++) frame();
  EXPECT_EQ(gm->missionStatus, 0) << "after " << frames << " frames";
  EXPECT_EQ(player()->blood, 0.0f);
  EXPECT_FALSE(human()->bitten);
  EXPECT_FALSE(human()->stopped);
  EXPECT_TRUE(ctrl.paused);
  EXPECT_EQ(ctrl.getCtrlMode(), 3);
}

}  // namespace

namespace {

// The shipped campaign's hall: sneak up on foot behind the man the mission names,
// take off into bullet time right behind him and fly into his back.
class ShippedHallPlay : public MissionPlay {
 protected:
  bool left = false, right = false, forward = false;

  void writeData() override { copyGameData(); }
  void hold(bool& flag, bool on, int glutKey, unsigned char letter) {
    if (flag == on) return;
    flag = on;
    if (letter) {
      if (on) d.press(letter);
      if (!on) d.release(letter);
    } else {
      if (on) d.pressSpecial(glutKey);
      if (!on) d.releaseSpecial(glutKey);
    }
  }
  // Degrees from the view to the target in the horizontal plane, positive to the left.
  float headingError(D3Vector target) {
    D3Vector v = cam.getViewVector();
    D3Vector to = target - cam.getPosition();
    v.y = 0;
    to.y = 0;
    return static_cast<float>(std::atan2(v.z * to.x - v.x * to.z, v.x * to.x + v.z * to.z) *
                              57.29578);
  }
  float flatDistance(D3Vector target) {
    D3Vector to = target - cam.getPosition();
    to.y = 0;
    return to.length();
  }
  // One frame of a pilot that turns with the arrow keys toward the target and
  // holds w while `go` and the target is farther than `near`.
  void steer(D3Vector target, bool go, float near) {
    float err = headingError(target);
    hold(left, err > 0.5f, GLUT_KEY_LEFT, 0);
    hold(right, err < -0.5f, GLUT_KEY_RIGHT, 0);
    hold(forward, go && flatDistance(target) > near, 0, 'w');
    frame();
  }
  void releaseAll() {
    hold(left, false, GLUT_KEY_LEFT, 0);
    hold(right, false, GLUT_KEY_RIGHT, 0);
    hold(forward, false, 0, 'w');
  }
};

TEST_F(ShippedHallPlay, TheManIsBittenFromBehindInBulletTime) {
  ASSERT_TRUE(std::filesystem::exists("Data/Level/level3.txt"));
  frame();
  for (mis& m : gm->mission->missions) m.unlocked = true;
  enterMission("Tiled Hall");
  ASSERT_EQ(gm->mission->missions[gm->missionIndex].map, "Data/Level/level3.txt");
  const Objectives& goals = gm->mission->missions[gm->missionIndex].objectives;
  ASSERT_EQ(goals.biteTargets.size(), 1u);
  PushingSceneObject* man = nullptr;
  for (PushingSceneObject* p : gm->levelLoader->otherPushingObjects) {
    if (p->id == goals.biteTargets[0]) man = p;
  }
  ASSERT_NE(man, nullptr);
  ASSERT_EQ(man->creatureKind, 0);
  // A point one unit behind his force box, against the way he faces.
  D3Vector back = man->getViewingVector() * -1.0f;
  float* box = man->getForceBox();
  D3Vector at = man->getPosition();
  float reach = 1e9f;
  if (back.x > 1e-4f) reach = std::min(reach, (box[0] - at.x) / back.x);
  if (back.x < -1e-4f) reach = std::min(reach, (box[3] - at.x) / back.x);
  if (back.z > 1e-4f) reach = std::min(reach, (box[2] - at.z) / back.z);
  if (back.z < -1e-4f) reach = std::min(reach, (box[5] - at.z) / back.z);
  D3Vector behind = at + back * (reach + 1.0f);

  int frames = 0;
  for (; frames < 1500 && flatDistance(behind) > 0.3f; frames++) steer(behind, true, 0.25f);
  releaseAll();
  ASSERT_LE(flatDistance(behind), 0.3f)
      << "stuck at " << cam.getPosition().x << ", " << cam.getPosition().z << " after " << frames;
  ASSERT_EQ(gm->missionStatus, -1);
  EXPECT_FALSE(man->reactionFlagA);  // walking softly behind him: unnoticed
  for (int i = 0; i < 200 && std::fabs(headingError(man->getPosition())) > 0.5f; i++) {
    steer(man->getPosition(), false, 0);
  }
  releaseAll();

  key(' ');
  key('b');
  ASSERT_EQ(ctrl.getCtrlMode(), 2);
  ASSERT_TRUE(ctrl.bulletTime);
  for (frames = 0; frames < 400 && gm->missionStatus == -1; frames++) {
    steer(man->getPosition(), true, 0);
  }
  EXPECT_EQ(gm->missionStatus, 1) << "after " << frames << " frames";
  EXPECT_TRUE(man->bitten);
  EXPECT_TRUE(man->stopped || man->stopPending);
  EXPECT_FALSE(man->reactionFlagA);
  EXPECT_TRUE(saw("Good job - you have sucked them all!"));
  EXPECT_GT(player()->blood, 0.0f);
}

}  // namespace
