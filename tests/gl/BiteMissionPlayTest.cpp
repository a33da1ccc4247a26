// Play-throughs of a small bite mission on the real game objects, with a
// scripted clock and scripted keys: entering through the menus, flying up
// behind a human in bullet time and sucking until the blood goal is met wins;
// flying into the same human without bullet time kills the insect.
#include <GL/glu.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BiteLevelFixture.h"
#include "Camera.h"
#include "Controls.h"
#include "GameMenu.h"
#include "LevelLoader.h"
#include "Menu.h"
#include "Mission.h"
#include "MissionLogic.h"
#include "PushingSceneObject.h"
#include "SceneObject.h"
#include "TestSupport.h"

namespace {

class BiteMissionPlay : public ::testing::Test {
 protected:
  ScratchDir scratch;
  Camera cam;
  Controls ctrl{640, 480, &cam};
  Menu text;
  GameMenu* gm = nullptr;
  std::vector<std::string> messagesSeen;

  void SetUp() override {
    bitelevel::write();
    Platform::setTime(1000);
    glutReshapeWindow(640, 480);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 0.1, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    gm = new GameMenu();
    gm->Init(&cam, &ctrl, &text);
    Menu::gm = gm;
    ctrl.ctrlMenu(gm);
  }
  void TearDown() override {
    gm->setMenuItem(0);  // back to the start screen: the level is released
    Menu::gm = nullptr;
    delete gm;
    Platform::setClock({});
  }

  // One frame of 20 ms as the idle and display callbacks run it.
  void frame() {
    Platform::advance(20);
    ctrl.idlefunc(0.02);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();
    gm->showGameMenu();
    glPopMatrix();
    for (const std::string& m : gm->messageMenu->messages) {
      if (std::find(messagesSeen.begin(), messagesSeen.end(), m) == messagesSeen.end()) {
        messagesSeen.push_back(m);
      }
    }
  }
  void key(unsigned char k) { ctrl.keyboard(k, 320, 240); }
  bool saw(const std::string& m) {
    return std::find(messagesSeen.begin(), messagesSeen.end(), m) != messagesSeen.end();
  }

  // Start screen, START GAME, the mission, loading, then Enter on the briefing.
  void enterMission() {
    frame();
    gm->selectedItem = 1;
    key(13);
    frame();
    frame();
    gm->selectedItem = 1;
    key(13);
    for (int i = 0; i < 20 && !gm->levelLoaded; i++) frame();
    ASSERT_TRUE(gm->levelLoaded);
    ASSERT_EQ(gm->levelLoader->players.size(), 1u);
    ASSERT_EQ(gm->levelLoader->otherPushingObjects.size(), 1u);
    frame();  // briefing
    key(13);
    frame();
    ASSERT_EQ(ctrl.getCtrlMode(), 1);  // walking
    ASSERT_FALSE(ctrl.paused);
  }
  SceneObject* player() { return gm->levelLoader->players[0]; }
  PushingSceneObject* human() { return gm->levelLoader->otherPushingObjects[0]; }
  MissionLogic* missionLogic() { return gm->mission->logic; }
};

TEST_F(BiteMissionPlay, BitingAFrozenHumanFromBehindInBulletTimeWinsTheMission) {
  enterMission();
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

TEST_F(BiteMissionPlay, FlyingIntoAMovingHumanLosesTheMission) {
  enterMission();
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
