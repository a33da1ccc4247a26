// The clean-up that runs when play returns to the start screen: every scene
// object of the level is released exactly once (plain and pushing objects sit in
// several lists at once), nothing is left pointing at them, and running the
// clean-up again, or destroying the game menu with a level open, is safe.
// The sanitizer build turns any double release or dangling use into a failure.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

class CleanUpTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  Camera cam;
  Menu text;

  void SetUp() override {
    writeFile("Data/Models/room.md2.ini",
              "NAME=ROOM\nTYPE=SO\nMODEL=Data/Models/room.md2\nISWORLD\n");
    writeFile("Data/Models/human.md2.ini", "NAME=HUMAN\nTYPE=PSO\nMODEL=Data/Models/human.md2\n");
    writeFile("Data/Models/egg.md2.ini",
              "NAME=EGG\nTYPE=PSO\nMODEL=Data/Models/egg.md2\nISWORLD\n");
    writeFile("Data/Models/insect.md2.ini", "NAME=INSECT\nTYPE=SO\nMODEL=Data/Models/insect.md2\n");
    writeFile("Data/Level/l.txt",
              "START\nMODEL=Data/Models/room.md2\nEND\n"
              "START\nMODEL=Data/Models/human.md2\nPOSITION=5,0,5\nEND\n"
              "START\nMODEL=Data/Models/egg.md2\nPOSITION=1,0,1\nEND\n"
              "START\nMODEL=Data/Models/human.md2\nPOSITION=-5,0,5\nEND\n"
              "START\nMODEL=Data/Models/insect.md2\nISPLAYER\nPOSITION=0,1,0\nEND\n");
  }

  // Builds the level's objects the way the level frame does, one record at a time.
  void build(GameMenu& gm) {
    gm.camera = &cam;
    gm.textMenu = &text;
    text.loader = gm.levelLoader;
    gm.levelLoader->init(&cam);
    ASSERT_TRUE(gm.levelLoader->load_map("Data/Level/l.txt", 0));
    for (obj2load& record : gm.levelLoader->levelObjects) gm.levelLoader->load(&record);
    gm.mission->menuMissions.push_back(mis());
    gm.mission->menuIndices.push_back(0);
    gm.mission->unlockedMissions.push_back(mis());
    gm.mission->unlockedIndices.push_back(0);
  }
};

TEST_F(CleanUpTest, ReleasesEveryObjectOnceAndEmptiesEveryList) {
  GameMenu gm;
  build(gm);
  LevelLoader* old = gm.levelLoader;
  ASSERT_EQ(old->allObjects.size(), 5u);
  ASSERT_EQ(old->pushingObjects.size(), 3u);
  ASSERT_EQ(old->sceneObjects.size(), 2u);
  ASSERT_EQ(old->players.size(), 1u);
  old->visibleOpaqueObjects = old->allObjects;  // as a frame left them

  gm.GMGC();
  LevelLoader* fresh = gm.levelLoader;
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(text.loader, fresh);
  EXPECT_FALSE(text.listsLoaded);
  for (auto* list : {&fresh->allObjects, &fresh->players, &fresh->sceneObjects,
                     &fresh->worldObjects, &fresh->nonWorldObjects, &fresh->visibleOpaqueObjects})
    EXPECT_TRUE(list->empty());
  EXPECT_TRUE(fresh->pushingObjects.empty());
  EXPECT_TRUE(fresh->models.empty());
  EXPECT_TRUE(fresh->textures.empty());
  EXPECT_TRUE(gm.mission->menuMissions.empty());
  EXPECT_TRUE(gm.mission->menuIndices.empty());
  EXPECT_TRUE(gm.mission->unlockedMissions.empty());
  EXPECT_TRUE(gm.mission->unlockedIndices.empty());
  // The creature logic keeps no pointer into the released level.
  EXPECT_TRUE(gm.gameLogic.creatures.empty());
  EXPECT_TRUE(gm.gameLogic.pushers.empty());
  EXPECT_EQ(gm.gameLogic.player, nullptr);
  EXPECT_EQ(gm.mission->logic->loader, nullptr);

  // Twice in a row: the second run finds nothing to release.
  gm.GMGC();
  gm.resetLevel();
  EXPECT_TRUE(gm.levelLoader->allObjects.empty());
  EXPECT_FALSE(gm.levelLoaded);
  EXPECT_EQ(gm.loadIndex, 0);
}

TEST_F(CleanUpTest, ALevelStillOpenIsReleasedWithTheGameMenu) {
  auto gm = std::make_unique<GameMenu>();
  build(*gm);
  ASSERT_EQ(gm->levelLoader->allObjects.size(), 5u);
  // The sanitizer build reports a leak or a double release here.
  gm.reset();
}

TEST_F(CleanUpTest, RebuildingAfterACleanUpStartsFromAnEmptyLoader) {
  GameMenu gm;
  build(gm);
  gm.GMGC();
  gm.resetLevel();
  build(gm);
  EXPECT_EQ(gm.levelLoader->allObjects.size(), 5u);
  EXPECT_EQ(gm.levelLoader->allObjects.front()->id, 1);  // serials restart
  gm.GMGC();
}

}  // namespace
