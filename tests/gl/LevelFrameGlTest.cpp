// A full frame of a shipped level drawn by the real GameMenu on the virtual
// display: the room around and its ceiling above (hiding the sky plane), the
// insect in front of the camera and the HUD's blood bar at the top left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// The real game objects, set up and driven as the shell does, on the shipped content.
class LevelFrameGl : public ::testing::Test {
 protected:
  ScratchDir scratch;
  GameDriver d{40};
  GameMenu& gm = d.menu();
  Camera& cam = d.camera();

  void SetUp() override {
    copyGameData();
    d.start();
  }
  void frame() { d.frame(); }
};

TEST_F(LevelFrameGl, ShippedLevelShowsRoomCeilingPlayerAndBloodBar) {
  ASSERT_FALSE(gm.mission->missions.empty()) << "no shipped missions";
  gm.missionIndex = 0;
  gm.setMenuItem(6);
  for (int i = 0; i < 200 && !gm.levelLoaded; ++i) frame();
  ASSERT_TRUE(gm.levelLoaded);
  ASSERT_FALSE(gm.levelLoader->players.empty());
  gm.enterMenuItem();
  frame();  // briefing dismissed
  ASSERT_FALSE(gm.briefingPending);
  // From where the level puts the insect, look up a little: the ceiling over the walls.
  // Depth culling draws from the loader's lists, which the test then thins out.
  cam.setRotation(D3Vector(0, 0, 0));
  cam.rotateX(20);
  gm.visibilityMode = 1;
  for (int i = 0; i < 3; ++i) frame();
  gm.messagesOn = false;  // the start hint would sit over the picture
  frame();
  FrameGrab full = FrameGrab::window();
  full.keep("level-frame");

  // The blood bar: 30 of 100 blood fills 48 of 160 pixels in dark red over the scene.
  FrameGrab::Rgb bar = full.at(60 + 20, 40 + 7);
  FrameGrab::Rgb rest = full.at(60 + 120, 40 + 7);
  EXPECT_GT(bar[0], bar[1] + 40) << "blood fill is red";
  EXPECT_GT(bar[0] - bar[1], rest[0] - rest[1]) << "the fill is redder than the empty bar";

  // Without the insect drawn, the picture changes in front of the camera.
  SceneObject* player = gm.levelLoader->players[0];
  for (auto* list : {&gm.levelLoader->opaqueObjects, &gm.levelLoader->transparentObjects})
    list->erase(std::remove(list->begin(), list->end(), player), list->end());
  frame();
  FrameGrab noPlayer = FrameGrab::window();
  EXPECT_GT(full.differing(noPlayer, 220, 140, 420, 340, 30), 200) << "the insect is drawn";
  // Everything away from the insect stays the same.
  EXPECT_LT(full.differing(noPlayer, 0, 420, 100, 480, 30), 50);

  // Sky and room: the sky plane lies above the house, the room walls and ceiling around
  // the eye. With the level's objects gone only sky and ground remain, so the room
  // changes the picture, up to its top rows.
  std::vector<SceneObject*> all = gm.levelLoader->opaqueObjects;
  std::vector<SceneObject*> clear;
  gm.levelLoader->opaqueObjects = clear;
  std::vector<SceneObject*> transparent = gm.levelLoader->transparentObjects;
  gm.levelLoader->transparentObjects = clear;
  frame();
  FrameGrab skyOnly = FrameGrab::window();
  gm.levelLoader->opaqueObjects = all;
  gm.levelLoader->transparentObjects = transparent;
  EXPECT_GT(full.differing(skyOnly, 0, 100, 640, 480, 30), 640 * 380 / 4) << "the room is drawn";
  // The sky is still drawn (pale blue at the top left without the room), and the
  // ceiling hides it in the full picture.
  auto bluish = [](const FrameGrab& pic) {
    int n = 0;
    for (int y = 0; y < 30; y += 2)
      for (int x = 0; x < 400; x += 4) {
        FrameGrab::Rgb p = pic.at(x, y);
        if (p[2] >= p[0] + 5 && p[0] > 150) ++n;
      }
    return n;
  };
  EXPECT_GT(bluish(skyOnly), 15 * 100 * 3 / 4) << "the sky is drawn";
  EXPECT_GT(full.differing(skyOnly, 0, 0, 640, 30, 30), 640 * 30 * 3 / 4) << "the ceiling is drawn";

  // Losing: the red game-over overlay over the level, its lines in white.
  gm.mission->logic->objectives.failed = true;
  frame();
  frame();
  FrameGrab over = FrameGrab::window();
  over.keep("level-game-over");
  int reddened = 0;
  for (int x = 0; x < 640; x += 8) {
    FrameGrab::Rgb p = over.at(x, 420), q = full.at(x, 420);
    // Half the level's own colour shows through the half-transparent red.
    if (p[0] > p[1] + 60 && p[1] > 20 && p[1] < q[1]) ++reddened;
  }
  EXPECT_GT(reddened, 40) << "the level lies under a red veil";
  int white = 0;
  for (int y = 280 - 12; y <= 280; ++y)  // "*GAME OVER*" on the baseline h/2 + 40
    for (int x = 260; x < 380; ++x) {
      FrameGrab::Rgb p = over.at(x, y);
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
    }
  EXPECT_GT(white, 40) << "the game-over lines are drawn";
}

}  // namespace
