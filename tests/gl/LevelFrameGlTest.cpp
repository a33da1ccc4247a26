// A full frame of a shipped level drawn by the real GameMenu on the virtual
// display: the room around and its ceiling above (hiding the sky plane), the
// insect in front of the camera and the HUD's blood bar at the top left.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Camera.h"
#include "Controls.h"
#include "FrameGrab.h"
#include "GameMenu.h"
#include "LevelLoader.h"
#include "Menu.h"
#include "Mission.h"
#include "MissionLogic.h"
#include "Platform.h"
#include "SceneObject.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // top row first
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  void save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
  }
};

Picture grab() {
  Picture p;
  FrameGrab::readBackBuffer(&p.w, &p.h, &p.rgb);
  return p;
}

int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char *p = a.at(x, y), *q = b.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++n;
    }
  return n;
}

class LevelFrameGl : public ::testing::Test {
 protected:
  ScratchDir scratch;
  Camera cam;
  Controls ctrl{640, 480, &cam};
  Menu text;
  GameMenu gm;

  void SetUp() override {
    fs::copy(fs::path(ZT_GAME_DIR) / "Data", "Data", fs::copy_options::recursive);
    Platform::setTime(1000);
    glutReshapeWindow(640, 480);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 0.1, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    // The fixed state the shell sets once at start-up.
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);
    gm.Init(&cam, &ctrl, &text);
    Menu::gm = &gm;
    ctrl.ctrlMenu(&gm);
  }
  void TearDown() override {
    gm.setMenuItem(0);
    Menu::gm = nullptr;
    Platform::setClock({});
  }
  void frame(int ms = 40) {
    Platform::advance(ms);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    glPushMatrix();
    gm.showGameMenu();
    glPopMatrix();
  }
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
  Picture full = grab();
  full.save((fs::path(ZT_GAME_DIR).parent_path() / "level-frame.ppm").string());

  // The blood bar: 30 of 100 blood fills 48 of 160 pixels in dark red over the scene.
  const unsigned char* bar = full.at(60 + 20, 40 + 7);
  const unsigned char* rest = full.at(60 + 120, 40 + 7);
  EXPECT_GT(bar[0], bar[1] + 40) << "blood fill is red";
  EXPECT_GT(bar[0] - bar[1], rest[0] - rest[1]) << "the fill is redder than the empty bar";

  // Without the insect drawn, the picture changes in front of the camera.
  SceneObject* player = gm.levelLoader->players[0];
  for (auto* list : {&gm.levelLoader->opaqueObjects, &gm.levelLoader->transparentObjects})
    list->erase(std::remove(list->begin(), list->end(), player), list->end());
  frame();
  Picture noPlayer = grab();
  EXPECT_GT(differing(full, noPlayer, 220, 140, 420, 340), 200) << "the insect is drawn";
  // Everything away from the insect stays the same.
  EXPECT_LT(differing(full, noPlayer, 0, 420, 100, 480), 50);

  // Sky and room: the sky plane lies above the house, the room walls and ceiling around
  // the eye. With the level's objects gone only sky and ground remain, so the room
  // changes the picture, up to its top rows.
  std::vector<SceneObject*> all = gm.levelLoader->opaqueObjects;
  std::vector<SceneObject*> clear;
  gm.levelLoader->opaqueObjects = clear;
  std::vector<SceneObject*> transparent = gm.levelLoader->transparentObjects;
  gm.levelLoader->transparentObjects = clear;
  frame();
  Picture skyOnly = grab();
  gm.levelLoader->opaqueObjects = all;
  gm.levelLoader->transparentObjects = transparent;
  EXPECT_GT(differing(full, skyOnly, 0, 100, 640, 480), 640 * 380 / 4) << "the room is drawn";
  // The sky is still drawn (pale blue at the top left without the room), and the
  // ceiling hides it in the full picture.
  auto bluish = [](const Picture& pic) {
    int n = 0;
    for (int y = 0; y < 30; y += 2)
      for (int x = 0; x < 400; x += 4) {
        const unsigned char* p = pic.at(x, y);
        if (p[2] >= p[0] + 5 && p[0] > 150) ++n;
      }
    return n;
  };
  EXPECT_GT(bluish(skyOnly), 15 * 100 * 3 / 4) << "the sky is drawn";
  EXPECT_GT(differing(full, skyOnly, 0, 0, 640, 30), 640 * 30 * 3 / 4) << "the ceiling is drawn";

  // Losing: the red game-over overlay over the level, its lines in white.
  gm.mission->logic->objectives.failed = true;
  frame();
  frame();
  Picture over = grab();
  over.save((fs::path(ZT_GAME_DIR).parent_path() / "level-game-over.ppm").string());
  int reddened = 0;
  for (int x = 0; x < 640; x += 8) {
    const unsigned char *p = over.at(x, 420), *q = full.at(x, 420);
    // Half the level's own colour shows through the half-transparent red.
    if (p[0] > p[1] + 60 && p[1] > 20 && p[1] < q[1]) ++reddened;
  }
  EXPECT_GT(reddened, 40) << "the level lies under a red veil";
  int white = 0;
  for (int y = 280 - 12; y <= 280; ++y)  // "*GAME OVER*" on the baseline h/2 + 40
    for (int x = 260; x < 380; ++x) {
      const unsigned char* p = over.at(x, y);
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
    }
  EXPECT_GT(white, 40) << "the game-over lines are drawn";
}

}  // namespace
