// The recovery file through the real screens: a level with unsaved editor work
// is named on the first start screen, and opening it from the editor list builds
// the level from the recovery file and says so; played, the same level is the map.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "app/Platform.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

const char* kMission =
    "START\nNAME=LEVEL 1\nMAP=Data/Level/room.txt\nLIGHTSET=-1\nOBJ=BLOOD,50\n"
    "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nBRIEFING=Bite a human.\nEND\n";
const char* kTwoObjects =
    "START\nMODEL=Data/Models/room.md2\nPOSITION=0,0,0\nEND\n"
    "START\nMODEL=Data/Models/insect.md2\nISPLAYER\nPOSITION=1,2,3\nEND\n";
const char* kThreeObjects =
    "START\nMODEL=Data/Models/room.md2\nPOSITION=0,0,0\nEND\n"
    "START\nMODEL=Data/Models/chair.md2\nPOSITION=4,0,4\nEND\n"
    "START\nMODEL=Data/Models/insect.md2\nISPLAYER\nPOSITION=1,2,3\nEND\n";

class EditorRecoveryGl : public ::testing::Test {
 public:
  ScratchDir scratch;
  Camera cam;
  Controls ctrl{640, 480, &cam};
  Menu text;
  GameMenu gm;

  void SetUp() override {
    writeFile("Data/Mission/mislist.txt", "Data/Mission/m1.txt");
    writeFile("Data/Mission/m1.txt", kMission);
    writeFile("Data/Level/room.txt", kTwoObjects);
    writeFile("Data/Level/room.txt.recover", kThreeObjects);
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time("Data/Level/room.txt", now - std::chrono::seconds(60));
    Platform::setTime(1000);
    gm.Init(&cam, &ctrl, &text);
    Menu::gm = &gm;
    ctrl.ctrlMenu(&gm);
  }
  void TearDown() override {
    gm.setMenuItem(0);
    Menu::gm = nullptr;
    Platform::setClock({});
  }
  void frame() {
    Platform::advance(40);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    gm.showGameMenu();
  }
  void choose(int item) {
    gm.selectedItem = item;
    gm.enterMenuItem();
    frame();
  }
  // From the start screen through a list (1 new game, 3 editor) into its first level.
  void openFirst(int list) {
    choose(list);
    frame();
    choose(1);
    for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
    ASSERT_TRUE(gm.levelLoaded);
  }
  bool messageShown(const std::string& m) {
    for (const std::string& shown : gm.messageMenu->messages)
      if (shown == m) return true;
    return false;
  }
};

TEST_F(EditorRecoveryGl, TheStartScreenNamesTheLevelAndTheEditorOpensTheWork) {
  // The first start screen may come well after the set-up: the message is timed
  // from there.
  Platform::advance(5000);
  frame();
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_TRUE(messageShown("Unsaved editor work found for LEVEL 1 (see EDITOR)"));
  openFirst(3);
  EXPECT_TRUE(gm.editingLevel);
  EXPECT_TRUE(gm.openedFromRecovery);
  EXPECT_EQ(gm.levelLoader->allObjects.size(), 3u);
  EXPECT_EQ(gm.levelLoader->mapFile, "Data/Level/room.txt");
  EXPECT_TRUE(messageShown("Recovered unsaved work of this level: Save map keeps it"));
  EXPECT_EQ(readFile("Data/Level/room.txt"), kTwoObjects);
  // Leaving without saving keeps the work for the next visit.
  gm.setMenuItem(0);
  EXPECT_TRUE(fileExists("Data/Level/room.txt.recover"));
}

TEST_F(EditorRecoveryGl, PlayingTheLevelUsesTheMap) {
  frame();
  openFirst(1);
  EXPECT_FALSE(gm.editingLevel);
  EXPECT_FALSE(gm.openedFromRecovery);
  EXPECT_EQ(gm.levelLoader->allObjects.size(), 2u);
}

}  // namespace
