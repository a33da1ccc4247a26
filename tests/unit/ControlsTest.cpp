// Controls driven headless with a real camera and a scene object as the insect,
// with exact frame times: flight speed and field of view, banking, pitch limit,
// pause and bullet time, pointer warping, held keys across mode changes, the
// editor's held keys and step turns, reset poses and walking gravity.
// Sections: flight: speed, field of view, banking and pitch; pause and bullet time; the pointer;
// held keys across modes, walking and reset; the editor; free camera, full screen and the mode
// table.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/Platform.h"
#include "game/Controls.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  Camera cam;
  Controls c{640, 480, &cam};
  SceneObject insect;

  void SetUp() override {
    Platform::setWindowSize(640, 480);
    Platform::setModifiers(0);
  }
  // Enters a mode as the game does and hands the insect over.
  void enter(int mode) {
    c.setCtrlMode(mode);
    c.ctrlModel(&insect);
  }
  void press(unsigned char key) { c.keyboard(key, 0, 0); }
  void release(unsigned char key) { c.keyboardUp(key, 0, 0); }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) c.idlefunc(dt);
  }
  // Degrees of the camera's view above the horizon.
  double elevation() { return std::asin(cam.getViewVector().y) * 180.0 / M_PI; }
};

// ---- flight: speed, field of view, banking and pitch ----

TEST_F(ControlsTest, HoldingForwardInFlightWidensTheViewWithTheSpeed) {
  enter(Controls::kFly);
  press('w');
  // 0.05 s frames from rest: speed fraction, field of view after that many frames.
  struct Row {
    int frames;
    float speed;
    float fov;
  };
  const Row rows[] = {{1, 0.05f, 45.0f},
                      {2, 0.10f, 49.5f},
                      {3, 0.15f, 54.0f},
                      {11, 0.55f, 90.0f},
                      {20, 1.0f, 90.0f}};
  int done = 0;
  for (const Row& r : rows) {
    frames(r.frames - done, 0.05);
    done = r.frames;
    EXPECT_NEAR(insect.flySpeed, r.speed, 1e-4) << "after " << r.frames << " frames";
    EXPECT_NEAR(c.getPerspective(), r.fov, 1e-3) << "after " << r.frames << " frames";
  }
  EXPECT_TRUE(c.getReshape());
  // Flying along -z at full speed: 10 units per second.
  const float z = cam.getPosition().z;
  frames(1, 0.1);
  EXPECT_NEAR(cam.getPosition().z, z - 1.0f, 1e-4);
}

TEST_F(ControlsTest, ReleasingForwardGlidesAtHalfSpeedWhileTheViewNarrows) {
  enter(Controls::kFly);
  press('w');
  frames(20, 0.05);  // full speed, 90 degrees
  release('w');
  float z = cam.getPosition().z;
  // First coasting frame: the formula overshoots 90 and is held there.
  frames(1, 0.1);
  EXPECT_NEAR(c.getPerspective(), 90.0f, 1e-3);
  EXPECT_NEAR(insect.flySpeed, 0.55f, 1e-4);
  EXPECT_NEAR(cam.getPosition().z, z - 0.55f * 0.5f * 10.0f * 0.1f, 1e-4);
  z = cam.getPosition().z;
  frames(1, 0.1);
  EXPECT_NEAR(c.getPerspective(), (0.45f - 0.05f) * 90.0f + 45.0f, 1e-3);
  EXPECT_NEAR(cam.getPosition().z, z - 0.45f * 0.5f * 10.0f * 0.1f, 1e-4);
  // Back at the normal view the insect stops.
  frames(10, 0.1);
  EXPECT_FLOAT_EQ(c.getPerspective(), 45.0f);
  EXPECT_FLOAT_EQ(insect.flySpeed, 0.0f);
  z = cam.getPosition().z;
  frames(3, 0.1);
  EXPECT_FLOAT_EQ(cam.getPosition().z, z);
}

TEST_F(ControlsTest, LandingAtFullSpeedWidensPastNinetyThenRelaxesInAboutASecond) {
  enter(Controls::kFly);
  press('w');
  frames(20, 0.05);
  release('w');
  press(' ');
  ASSERT_EQ(c.getCtrlMode(), Controls::kWalk);
  frames(1, 0.02);
  EXPECT_NEAR(c.getPerspective(), (0.98f - 0.05f) * 90.0f + 45.0f, 1e-2);
  EXPECT_GT(c.getPerspective(), 125.0f);
  frames(38, 0.02);  // 0.78 s in all
  EXPECT_GT(c.getPerspective(), 45.0f);
  frames(11, 0.02);  // 1 s in all
  EXPECT_FLOAT_EQ(c.getPerspective(), 45.0f);
  EXPECT_FLOAT_EQ(insect.flySpeed, 0.0f);
}

TEST_F(ControlsTest, ZoomToggleStaysZoomedWhileWalkingAndCoasting) {
  for (int mode : {Controls::kWalk, Controls::kFly}) {
    c.fov = c.baseFov;
    enter(mode);
    press('r');
    EXPECT_FLOAT_EQ(c.getPerspective(), 25.0f) << "mode " << mode;
    frames(10, 0.05);
    EXPECT_FLOAT_EQ(c.getPerspective(), 25.0f) << "mode " << mode;
    press('r');
    EXPECT_FLOAT_EQ(c.getPerspective(), 45.0f) << "mode " << mode;
  }
}

TEST_F(ControlsTest, PointerMovesBankTheFlightWithinTheirLimits) {
  enter(Controls::kFly);
  c.passive_mouse_movement(320, 240);  // first event only records
  c.passive_mouse_movement(310, 240);  // 10 pixels left
  frames(1, 0.02);
  EXPECT_NEAR(c.roll, 2.0f, 1e-4);
  EXPECT_NEAR(cam.actionRoll, 2.0f, 1e-4);
  // At rest the bank relaxes by a quarter of its square per second.
  frames(1, 0.02);
  EXPECT_NEAR(c.roll, 2.0f - 0.25f * 4.0f * 0.02f, 1e-4);
  // Large moves either way stop at the limits: roll 30, tilt 15.
  struct Move {
    int dx, dy;
    float roll, tilt;
  };
  const Move moves[] = {{-100, -100, 30.0f, 15.0f}, {100, 100, -30.0f, -15.0f}};
  for (const Move& m : moves) {
    for (int i = 0; i < 5; ++i) {
      c.passive_mouse_movement(320, 240);
      c.passive_mouse_movement(320 + m.dx, 240 + m.dy);
      frames(1, 0.05);
      EXPECT_LE(std::fabs(c.roll), 30.0f);
      EXPECT_LE(std::fabs(c.tilt), 15.0f);
    }
    EXPECT_FLOAT_EQ(c.roll, m.roll);
    EXPECT_FLOAT_EQ(c.tilt, m.tilt);
  }
  // With the action view off there is no bank at all.
  press('5');
  c.passive_mouse_movement(300, 240);
  frames(1, 0.02);
  EXPECT_FLOAT_EQ(c.roll, 0.0f);
  EXPECT_FLOAT_EQ(c.tilt, 0.0f);
}

TEST_F(ControlsTest, FlightPitchStopsSeventyFiveDegreesFromTheHorizon) {
  struct Case {
    int key;
    double elevation;
    float rotationX;
  };
  for (const Case& k : {Case{GLUT_KEY_UP, 75.0, 75.0f}, Case{GLUT_KEY_DOWN, -75.0, 285.0f}}) {
    cam.resetCamera(D3Vector(0, 5, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
    cam.setRotation(D3Vector(0, 0, 0));
    enter(Controls::kFly);
    c.arrow_keys(k.key, 0, 0);
    frames(60, 0.1);  // 210 degrees of turning asked
    EXPECT_NEAR(elevation(), k.elevation, 0.05);
    EXPECT_NEAR(cam.getRotation().x, k.rotationX, 0.05);
    c.arrow_keysUp(k.key, 0, 0);
  }
}

// ---- pause and bullet time ----

TEST_F(ControlsTest, PauseAndBulletTimeRules) {
  // p during bullet time does nothing.
  enter(Controls::kFly);
  press('b');
  ASSERT_FLOAT_EQ(c.getBulletTime(), 0.1f);
  EXPECT_FLOAT_EQ(c.getPlayerBulletTime(), 0.8f);
  press('p');
  EXPECT_FALSE(c.paused);
  EXPECT_EQ(c.getCtrlMode(), Controls::kFly);
  EXPECT_FLOAT_EQ(c.getBulletTime(), 0.1f);
  // Space lands and ends bullet time.
  press(' ');
  EXPECT_EQ(c.getCtrlMode(), Controls::kWalk);
  EXPECT_FALSE(c.bulletTime);
  // b and f on foot do nothing.
  press('b');
  press('f');
  EXPECT_FALSE(c.bulletTime);
  // p pauses into menu mode with both factors 0; b and f are refused while paused.
  press('p');
  EXPECT_TRUE(c.paused);
  EXPECT_EQ(c.getCtrlMode(), Controls::kMenu);
  EXPECT_FLOAT_EQ(c.getBulletTime(), 0.0f);
  EXPECT_FLOAT_EQ(c.getPlayerBulletTime(), 0.0f);
  press('b');
  EXPECT_TRUE(c.paused);
  // p again resumes into the walk mode, bullet time off.
  press('p');
  EXPECT_FALSE(c.paused);
  EXPECT_FALSE(c.bulletTime);
  EXPECT_EQ(c.getCtrlMode(), Controls::kWalk);
  EXPECT_FLOAT_EQ(c.getBulletTime(), 1.0f);
  // f in flight switches bullet time, and the fly step runs at eight tenths.
  press(' ');
  press('f');
  EXPECT_TRUE(c.bulletTime);
  c.dynamicFov = false;
  press('w');
  const float z = cam.getPosition().z;
  frames(1, 0.1);
  EXPECT_NEAR(cam.getPosition().z, z - 10.0f * 0.1f * 0.8f, 1e-4);
}

TEST_F(ControlsTest, PausedFlightNeitherMovesNorTurns) {
  enter(Controls::kFly);
  c.doPause(true);
  press('w');
  c.passive_mouse_movement(320, 240);
  const D3Vector p = cam.getPosition();
  const D3Vector v = cam.getViewVector();
  c.passive_mouse_movement(300, 200);
  frames(5, 0.1);
  EXPECT_FLOAT_EQ(cam.getPosition().z, p.z);
  EXPECT_FLOAT_EQ(cam.getViewVector().x, v.x);
  EXPECT_FLOAT_EQ(cam.getViewVector().y, v.y);
  c.doPause(false);
  EXPECT_FALSE(c.bulletTime);
  EXPECT_FLOAT_EQ(c.getBulletTime(), 1.0f);
}

// ---- the pointer ----

TEST_F(ControlsTest, PointerWarpsToTheCentreOnlyBeyondTheMargins) {
  struct Case {
    int x, y;
    bool warps;
  };
  const Case cases[] = {{19, 240, true},   {20, 240, false},  {621, 240, true},
                        {620, 240, false}, {320, 9, true},    {320, 10, false},
                        {320, 461, true},  {320, 460, false}, {100, 100, false}};
  enter(Controls::kFly);
  for (const Case& k : cases) {
    c.passive_mouse_movement(k.x, k.y);
    if (k.warps) {
      EXPECT_EQ(c.mouseX, 320) << k.x << "," << k.y;
      EXPECT_EQ(c.mouseY, 240) << k.x << "," << k.y;
    } else {
      EXPECT_EQ(c.mouseX, k.x) << k.x << "," << k.y;
      EXPECT_EQ(c.mouseY, k.y) << k.x << "," << k.y;
    }
  }
  // The margins follow the window's current size.
  Platform::setWindowSize(800, 600);
  c.mouse_movement(781, 300);
  EXPECT_EQ(c.mouseX, 400);
  EXPECT_EQ(c.mouseY, 300);
  // Menu mode never warps.
  c.setCtrlMode(Controls::kMenu);
  c.passive_mouse_movement(5, 5);
  EXPECT_EQ(c.mouseX, 5);
}

TEST_F(ControlsTest, MouseLookTurnsByTheSensitivity) {
  enter(Controls::kFly);
  c.passive_mouse_movement(320, 240);
  c.passive_mouse_movement(220, 240);  // 100 px left: 30 degrees left
  const D3Vector v = cam.getViewVector();
  EXPECT_NEAR(v.x, -std::sin(30.0 * M_PI / 180.0), 1e-4);
  EXPECT_NEAR(v.z, -std::cos(30.0 * M_PI / 180.0), 1e-4);
  // The model follows the camera's yaw.
  EXPECT_NEAR(insect.angles[1], 30.0, 1e-3);
}

// ---- held keys across modes, walking and reset ----

TEST_F(ControlsTest, AMovementKeyHeldAcrossAModeChangeKeepsActing) {
  enter(Controls::kWalk);
  cam.setPosition(D3Vector(0, 2, 0));
  press('w');
  press(' ');  // take off with w still held
  ASSERT_EQ(c.getCtrlMode(), Controls::kFly);
  frames(1, 0.1);
  EXPECT_LT(cam.getPosition().z, 0.0f);
  EXPECT_GT(insect.flySpeed, 0.0f);
  // Released in another mode, or with Shift down, the key still lets go.
  struct Case {
    unsigned char down, up;
    int modeAtRelease;
  };
  const Case cases[] = {
      {'w', 'W', Controls::kFly}, {'s', 's', Controls::kMenu}, {'a', 'A', Controls::kWalk}};
  for (const Case& k : cases) {
    c.setCtrlMode(Controls::kFly);
    press(k.down);
    c.setCtrlMode(k.modeAtRelease);
    release(k.up);
    EXPECT_FALSE(c.keyForward || c.keyBack || c.keyLeft) << k.down << "/" << k.up;
  }
}

TEST_F(ControlsTest, WalkingLowersTheInsectOnEveryPlacementUntilTheFloor) {
  enter(Controls::kWalk);
  cam.setPosition(D3Vector(1, 5, 2));
  frames(1, 0.02);
  EXPECT_NEAR(cam.getPosition().y, 4.8f, 1e-5);
  EXPECT_NEAR(insect.position.y, 4.8f, 1e-5);
  c.updatePlayer();  // a second placement in the same frame falls again
  EXPECT_NEAR(cam.getPosition().y, 4.6f, 1e-5);
  cam.setPosition(D3Vector(1, 0.1f, 2));
  frames(1, 0.02);
  EXPECT_FLOAT_EQ(cam.getPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(insect.position.x, 1.0f);
  // Walking moves level even with the camera pitched down.
  cam.setPosition(D3Vector(0, 0, 0));
  cam.rotateX(-40);
  press('w');
  frames(1, 0.2);
  EXPECT_NEAR(cam.getPosition().z, -1.0f, 1e-4);  // 5 units/s
  EXPECT_FLOAT_EQ(cam.getPosition().y, 0.0f);
}

TEST_F(ControlsTest, ResetGoesToTheLevelStartOrHighWithoutALevelAndToTheOriginInTheEditor) {
  struct Case {
    int mode;
    bool levelStart;
    D3Vector at;
    float yaw;
    D3Vector view;
  };
  const D3Vector start(3, 0.5f, -2);
  const Case cases[] = {
      {Controls::kFly, true, start, 90.0f, D3Vector(-1, 0, 0)},
      {Controls::kWalk, true, start, 90.0f, D3Vector(-1, 0, 0)},
      {Controls::kFly, false, D3Vector(0, 250, 0), 0.0f, D3Vector(0, 0, -1)},
      {Controls::kEditor, true, D3Vector(0, 0, 0), 0.0f, D3Vector(0, 0, -1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " level start " << k.levelStart);
    if (k.levelStart)
      c.setStartPose(start, 90.0f);
    else
      c.clearStartPose();
    enter(k.mode);
    cam.setPosition(D3Vector(7, 8, 9));
    cam.rotate010(50);
    cam.rotateX(-40);
    press('g');
    D3Vector p = cam.getPosition(), v = cam.getViewVector(), u = cam.getUpVector();
    EXPECT_NEAR(p.x, k.at.x, 1e-5);
    EXPECT_NEAR(p.y, k.at.y, 1e-5);
    EXPECT_NEAR(p.z, k.at.z, 1e-5);
    EXPECT_NEAR(v.x, k.view.x, 1e-5);
    EXPECT_NEAR(v.y, 0.0f, 1e-6);  // level, whatever the pitch before
    EXPECT_NEAR(v.z, k.view.z, 1e-5);
    EXPECT_NEAR(u.y, 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(cam.getRotation().x, 0.0f);
    EXPECT_FLOAT_EQ(cam.getRotation().y, k.yaw);
    EXPECT_NEAR(insect.position.y, k.at.y, 1e-5);
    EXPECT_NEAR(insect.lastPosition.x, k.at.x, 1e-5);
    EXPECT_NEAR(insect.lastPosition.z, k.at.z, 1e-5);
  }
}

// ---- the editor ----

TEST_F(ControlsTest, EditorFieldOfViewKeysClamp) {
  enter(Controls::kEditor);
  press('c');
  frames(200, 0.1);  // 200 degrees asked
  EXPECT_FLOAT_EQ(c.getPerspective(), 179.0f);
  release('c');
  press('x');
  frames(200, 0.1);
  EXPECT_FLOAT_EQ(c.getPerspective(), 0.1f);
  release('x');
  press('t');  // editor settings back
  EXPECT_FLOAT_EQ(c.getPerspective(), 45.0f);
  EXPECT_FLOAT_EQ(c.camDistance, 10.0f);
}

TEST_F(ControlsTest, EditorStepTurns) {
  MD2Loader model;
  insect.model = &model;
  struct Case {
    float modelRotation;
    float yaw;
    unsigned char key;
    float result;
    bool flag;
  };
  const Case cases[] = {
      {-90, 270, 'E', 0, false}, {-90, 0, 'Q', -90, true},   {-90, 30, 'Q', -30, true},
      {-90, 0, 'E', 90, true},   {-90, -270, 'Q', 0, false}, {-90, 45.7f, 'E', 135, true},
      {45, 0, 'E', 45, true},
  };
  enter(Controls::kEditor);
  for (const Case& k : cases) {
    model.modelRotation = k.modelRotation;
    insect.rotOnceY = k.yaw;
    insect.rotOnceYSet = false;
    press(k.key);
    EXPECT_FLOAT_EQ(insect.rotOnceY, k.result) << k.key << " on " << k.yaw;
    EXPECT_EQ(insect.rotOnceYSet, k.flag) << k.key << " on " << k.yaw;
  }
  // Without a selection the step turns do nothing.
  c.ctrlModel(nullptr);
  press('E');
  press('Q');
  insect.model = nullptr;
}

TEST_F(ControlsTest, EditorFloorKeyRestsTheModelsLowestPointOnTheFloor) {
  MD2Loader model;
  BoundingBox box;
  box.maxY = 4.0f;
  box.minY = -2.0f;
  model.bboxes.push_back(box);
  insect.model = &model;
  insect.scale = 1.5f;
  enter(Controls::kEditor);
  cam.setPosition(D3Vector(3, 20, -4));
  testing::internal::CaptureStdout();
  press('y');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MAxY: 4 MINY-2\n");
  EXPECT_FLOAT_EQ(cam.getPosition().y, 3.0f);
  EXPECT_FLOAT_EQ(cam.getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(cam.getPosition().z, -4.0f);
  // Without a selection the key does nothing.
  c.ctrlModel(nullptr);
  cam.setPosition(D3Vector(0, 9, 0));
  press('y');
  EXPECT_FLOAT_EQ(cam.getPosition().y, 9.0f);
  insect.model = nullptr;
}

TEST_F(ControlsTest, EditorHeldKeysTurnScaleZoomAndCarryTheSelection) {
  enter(Controls::kEditor);
  insect.scale = 1.0f;
  // q turns the selection by 35 degrees a second; a full turn wraps to 0 and clears the flag.
  press('q');
  frames(1, 1.0);
  EXPECT_TRUE(insect.rotOnceYSet);
  EXPECT_FLOAT_EQ(insect.rotOnceY, 35.0f);
  frames(10, 1.0);
  EXPECT_FLOAT_EQ(insect.rotOnceY, 0.0f);
  EXPECT_FALSE(insect.rotOnceYSet);
  release('q');
  press('R');
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(insect.scale, 1.5f);
  release('R');
  // Zooming in has no lower bound; the first zoom out from below zero jumps to 0.
  c.arrow_keys(GLUT_KEY_PAGE_UP, 0, 0);
  frames(3, 0.5);
  EXPECT_FLOAT_EQ(c.camDistance, -5.0f);
  c.arrow_keysUp(GLUT_KEY_PAGE_UP, 0, 0);
  Platform::setModifiers(GLUT_ACTIVE_SHIFT);
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
  frames(1, 0.1);
  EXPECT_FLOAT_EQ(c.camDistance, 0.0f);
  EXPECT_FLOAT_EQ(cam.thirdPersonDistance, 0.0f);
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_UP, 300, 200);
  frames(1, 0.1);
  EXPECT_FLOAT_EQ(c.camDistance, 0.0f);
  // The selection sits on the camera, unturned, as the camera moves.
  press('d');
  frames(1, 0.5);
  EXPECT_FLOAT_EQ(insect.position.x, 5.0f);
  EXPECT_FLOAT_EQ(insect.angles[1], 0.0);
}

TEST_F(ControlsTest, EditorForceBoxKeysActOnPushingObjectsOnly) {
  PushingSceneObject pusher;
  pusher.isPushing = true;
  c.setCtrlMode(Controls::kEditor);
  c.ctrlModel(&pusher);
  const char keys[] = "uUiIoOjJkKlL";
  for (int k = 0; k < 12; ++k) {
    for (float& b : pusher.forceBox) b = 0.0f;
    press(static_cast<unsigned char>(keys[k]));
    frames(1, 0.2);
    release(static_cast<unsigned char>(keys[k]));
    for (int b = 0; b < 6; ++b) {
      const float expected = (b == k / 2) ? (k % 2 == 0 ? 1.0f : -1.0f) : 0.0f;
      EXPECT_FLOAT_EQ(pusher.forceBox[b], expected) << "key " << keys[k] << " bound " << b;
    }
  }
  // A plain object has no force box to change, and holding the keys is harmless.
  c.ctrlModel(&insect);
  press('u');
  frames(1, 0.2);
  release('u');
  EXPECT_FALSE(c.boxKeys[0]);
}

// ---- free camera, full screen and the mode table ----

TEST_F(ControlsTest, FreeCameraLeavesTheModelAndReturnsToTheSavedPose) {
  press('2');  // menu mode: ignored
  EXPECT_EQ(c.getCtrlMode(), Controls::kMenu);
  enter(Controls::kFly);
  cam.setPosition(D3Vector(1, 2, 3));
  c.updatePlayer();
  press('2');
  ASSERT_EQ(c.getCtrlMode(), Controls::kFree);
  EXPECT_FALSE(c.playerMode);
  press('w');
  frames(1, 0.5);
  EXPECT_FLOAT_EQ(cam.getPosition().z, -2.0f);
  EXPECT_FLOAT_EQ(insect.position.z, 3.0f);  // the model stays behind
  release('w');
  press('2');
  EXPECT_EQ(c.getCtrlMode(), Controls::kFly);
  EXPECT_FLOAT_EQ(cam.getPosition().z, 3.0f);
  EXPECT_TRUE(c.playerMode);
}

TEST_F(ControlsTest, KeyFourReturnsToTheEditorOnlyWhileEditing) {
  enter(Controls::kWalk);
  press('4');
  EXPECT_EQ(c.getCtrlMode(), Controls::kWalk);
}

TEST_F(ControlsTest, LeavingFullScreenRestoresTheSizeAndTitle) {
  press('1');
  EXPECT_TRUE(c.fullscreen);
  Platform::setWindowSize(1024, 768);
  press('1');
  EXPECT_FALSE(c.fullscreen);
  EXPECT_EQ(Platform::windowWidth(), 640);
  EXPECT_EQ(Platform::windowHeight(), 480);
  EXPECT_STREQ(Platform::windowTitle(), "Zirpel Trox");
}

TEST_F(ControlsTest, ModeSettingsTable) {
  struct Row {
    int mode;
    float move, strafe, lift;
    bool playerMode, thirdPerson;
    float distance;
  };
  const Row rows[] = {{Controls::kFree, 10, 10, 10, false, false, 1.0f},
                      {Controls::kWalk, 5, 3, 3, true, true, 1.0f},
                      {Controls::kFly, 10, 10, 10, true, true, 1.0f},
                      {Controls::kMenu, 10, 10, 10, false, false, 1.0f},
                      {Controls::kEditor, 10, 10, 10, false, true, 10.0f}};
  for (const Row& r : rows) {
    c.camDistance = 1.0f;
    c.setCtrlMode(r.mode);
    EXPECT_FLOAT_EQ(c.moveSpeed, r.move) << r.mode;
    EXPECT_FLOAT_EQ(c.strafeSpeed, r.strafe) << r.mode;
    EXPECT_FLOAT_EQ(c.liftSpeed, r.lift) << r.mode;
    EXPECT_FLOAT_EQ(c.turnSpeed, 35.0f) << r.mode;
    EXPECT_FLOAT_EQ(c.mouseSensitivity, 0.3f) << r.mode;
    EXPECT_EQ(c.playerMode, r.playerMode) << r.mode;
    EXPECT_EQ(cam.thirdPerson, r.thirdPerson) << r.mode;
    EXPECT_FLOAT_EQ(c.camDistance, r.distance) << r.mode;
  }
  // unsetCtrlMode goes back to the mode before the last setCtrlMode.
  c.setCtrlMode(Controls::kFly);
  c.setCtrlMode(Controls::kMenu);
  c.unsetCtrlMode();
  EXPECT_EQ(c.getCtrlMode(), Controls::kFly);
  EXPECT_EQ(Controls::modeName(4), "EDITOR");
  EXPECT_EQ(Controls::modeName(7), "?");
}

TEST_F(ControlsTest, ControlsStartInMenuModeWithoutSpeeds) {
  Camera fresh;
  fresh.setPosition(D3Vector(1, 2, 3));
  Controls start(640, 480, &fresh);
  EXPECT_EQ(start.getCtrlMode(), Controls::kMenu);
  EXPECT_FLOAT_EQ(start.mouseSensitivity, 0.0f);
  EXPECT_FLOAT_EQ(start.savedPosition.z, 3.0f);
  // The start screens' camera does not turn with the pointer.
  start.passive_mouse_movement(100, 100);
  start.passive_mouse_movement(200, 150);
  EXPECT_FLOAT_EQ(fresh.getViewVector().z, -1.0f);
}

}  // namespace
