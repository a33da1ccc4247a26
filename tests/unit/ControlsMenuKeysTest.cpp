// Controls wired to a real game menu, headless: the option keys with their
// confirmation messages, menu navigation, pause and Delete acting on the state
// machine, key 4 back into the editor and the editor's collision key.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "app/Platform.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"

namespace {

class ControlsMenuKeysTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  Camera cam;
  Controls c{640, 480, &cam};
  GameMenu gm;

  void SetUp() override {
    Platform::setWindowSize(640, 480);
    gm.camera = &cam;
    gm.controls = &c;
    c.ctrlMenu(&gm);
  }
  std::string lastMessage() {
    return gm.messageMenu->messages.empty() ? "" : gm.messageMenu->messages.back();
  }
  std::string afterKey(int special) {
    c.arrow_keys(special, 0, 0);
    return lastMessage();
  }
};

TEST_F(ControlsMenuKeysTest, OptionKeysFlipTheirSettingAndConfirmIt) {
  struct Step {
    int key;
    const char* message;
  };
  gm.renderMode = 2;
  gm.visibilityMode = 0;
  gm.displayListsOn = true;
  gm.transparencyOn = true;
  const Step steps[] = {
      {GLUT_KEY_F2, "FPS Display enabled"},
      {GLUT_KEY_F2, "FPS Display disabled"},
      {GLUT_KEY_F3, "WireFrame Modus enabled"},
      {GLUT_KEY_F3, "WireFrame Modus disabled"},
      {GLUT_KEY_F4, "Please click F5 for Texture Filters"},
      {GLUT_KEY_F6, "Immediate Mode"},
      {GLUT_KEY_F6, "Vertex Arrays"},
      {GLUT_KEY_F6, "Vertex Buffer Objects"},
      {GLUT_KEY_F7, "DLs deactivated"},
      {GLUT_KEY_F7, "DLs activated"},
      {GLUT_KEY_F8, "ZCulling activated"},
      {GLUT_KEY_F8, "VF deactivated"},
      {GLUT_KEY_F8, "Occlusion culling activated"},
      {GLUT_KEY_F9, "Transparency off"},
      {GLUT_KEY_F9, "Transparency on"},
  };
  for (const Step& s : steps) EXPECT_EQ(afterKey(s.key), s.message) << "F" << s.key;
  EXPECT_EQ(gm.renderMode, 2);
  EXPECT_EQ(gm.visibilityMode, 0);
  EXPECT_FALSE(c.showFPS());

  // F5 cycles the texture filter and names the one now current.
  Texture::ChangeFilter(2);
  EXPECT_EQ(afterKey(GLUT_KEY_F5), "Nearest Neighbour Texture Filter");
  EXPECT_EQ(afterKey(GLUT_KEY_F5), "Linear Texture Filter");
  EXPECT_EQ(afterKey(GLUT_KEY_F5), "Mip Map Linear");
  EXPECT_EQ(Texture::cur_filter, 2);

  // F1 shows help with a message, and hides it silently.
  const size_t before = gm.messageMenu->messages.size();
  EXPECT_EQ(afterKey(GLUT_KEY_F1), "Help");
  EXPECT_TRUE(gm.helpShown);
  c.arrow_keys(GLUT_KEY_F1, 0, 0);
  EXPECT_FALSE(gm.helpShown);
  EXPECT_EQ(gm.messageMenu->messages.size(), before + 1);
}

TEST_F(ControlsMenuKeysTest, DigitKeysConfirmTheViewSettings) {
  c.keyboard('5', 0, 0);
  EXPECT_EQ(lastMessage(), "Actionview OFF");
  EXPECT_FALSE(cam.actionView);
  c.keyboard('5', 0, 0);
  EXPECT_EQ(lastMessage(), "Actionview ON");
  EXPECT_TRUE(cam.actionView);
  c.keyboard('6', 0, 0);
  EXPECT_EQ(lastMessage(), "Dynamic view frustum cam OFF");
  c.keyboard('6', 0, 0);
  EXPECT_EQ(lastMessage(), "Dynamic view frustum cam ON");
  // No level open: no effects, key 7 says nothing.
  const size_t before = gm.messageMenu->messages.size();
  c.keyboard('7', 0, 0);
  EXPECT_EQ(gm.messageMenu->messages.size(), before);
}

TEST_F(ControlsMenuKeysTest, MenuModeKeysNavigateAndConfirm) {
  gm.maxItem = 5;
  gm.selectedItem = 1;
  c.keyboard('s', 0, 0);
  EXPECT_EQ(gm.selectedItem, 2);
  c.arrow_keys(GLUT_KEY_DOWN, 0, 0);
  EXPECT_EQ(gm.selectedItem, 3);
  c.keyboard('w', 0, 0);
  c.arrow_keys(GLUT_KEY_UP, 0, 0);
  EXPECT_EQ(gm.selectedItem, 1);
  // Upper-case letters are other keys.
  c.keyboard('S', 0, 0);
  EXPECT_EQ(gm.selectedItem, 1);
  c.keyboard(13, 0, 0);
  EXPECT_TRUE(gm.enterPressed);
  gm.enterPressed = false;
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
  EXPECT_TRUE(gm.enterPressed);
  // The same keys in flight do not touch the menu.
  gm.enterPressed = false;
  c.setCtrlMode(Controls::kFly);
  c.keyboard('s', 0, 0);
  c.keyboard(13, 0, 0);
  EXPECT_EQ(gm.selectedItem, 1);
  EXPECT_FALSE(gm.enterPressed);
}

TEST_F(ControlsMenuKeysTest, OnlyAFreshLeftPressConfirms) {
  struct Case {
    const char* what;
    bool heldBefore;  // the button was already down when the press arrived
    bool confirms;
  } cases[] = {
      {"a click", false, true},
      {"a second press without a release in between", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.mouse_button(GLUT_LEFT_BUTTON, GLUT_UP, 300, 200);
    if (k.heldBefore) {
      c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
      gm.enterPressed = false;  // the first press was consumed by its screen
    }
    c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
    EXPECT_EQ(gm.enterPressed, k.confirms);
    EXPECT_TRUE(c.mouseLeft);
    gm.enterPressed = false;
  }
  // Held from flight into the menu: the release chooses nothing, the next click does.
  c.setCtrlMode(Controls::kFly);
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
  c.setCtrlMode(Controls::kMenu);
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_UP, 300, 200);
  EXPECT_FALSE(gm.enterPressed);
  c.mouse_button(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 200);
  EXPECT_TRUE(gm.enterPressed);
}

TEST_F(ControlsMenuKeysTest, PauseMakesThePauseScreenSetItselfUp) {
  c.setCtrlMode(Controls::kFly);
  gm.screenInitialised = true;
  c.keyboard('p', 0, 0);
  EXPECT_FALSE(gm.screenInitialised);
  EXPECT_TRUE(c.paused);
}

TEST_F(ControlsMenuKeysTest, DeleteReturnsToTheStartScreenInMenuMode) {
  c.setCtrlMode(Controls::kWalk);
  gm.state = 4;
  c.doPause(true);
  c.keyboard(127, 0, 0);
  EXPECT_EQ(gm.state, 0);
  EXPECT_EQ(c.getCtrlMode(), Controls::kMenu);
  EXPECT_EQ(c.previousMode, Controls::kWalk);
  EXPECT_FALSE(c.paused);
}

TEST_F(ControlsMenuKeysTest, KeyFourReturnsToTheEditorWhileALevelIsEdited) {
  c.setCtrlMode(Controls::kWalk);
  c.keyboard('4', 0, 0);
  EXPECT_EQ(c.getCtrlMode(), Controls::kWalk);
  gm.editingLevel = true;
  c.keyboard('4', 0, 0);
  EXPECT_EQ(c.getCtrlMode(), Controls::kEditor);
  EXPECT_FLOAT_EQ(c.camDistance, 10.0f);
  // Space from the editor is a test walk; 4 comes back.
  c.keyboard(' ', 0, 0);
  EXPECT_EQ(c.getCtrlMode(), Controls::kWalk);
  EXPECT_TRUE(c.playerMode);
  c.keyboard('4', 0, 0);
  EXPECT_EQ(c.getCtrlMode(), Controls::kEditor);
  EXPECT_FALSE(c.playerMode);
}

TEST_F(ControlsMenuKeysTest, EditorCollisionKeySwitchesCollisionWithAMessage) {
  c.setCtrlMode(Controls::kEditor);
  gm.collisionsOn = false;
  c.keyboard('v', 0, 0);
  EXPECT_TRUE(gm.collisionsOn);
  EXPECT_EQ(lastMessage(), "CD activated");
  c.keyboard('v', 0, 0);
  EXPECT_FALSE(gm.collisionsOn);
  EXPECT_EQ(lastMessage(), "CD deactivated");
  // Tab in an empty level selects nothing and changes nothing.
  c.keyboard(9, 0, 0);
  EXPECT_EQ(c.player, nullptr);
}

}  // namespace
