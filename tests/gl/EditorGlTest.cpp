// The level editor's operations on a real game menu with a GLUT window (the
// pop-up menu is rebuilt after each change): selection with Tab, deleting,
// adding at the camera, texturing, and saving as a new map and mission.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/Controls.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// Exercises the level editor without loading a shipped map. SetUp wires a camera, controls, game
// menu and pop-up menu together and switches the controls to the editor. The tests then file
// objects straight into the loader's lists, select one by its index, run an editing operation and
// compare the lists, the selection and any files written. The selection shows up in the loader's
// players list and in the controls' player pointer, so both must move together.
class EditorGlTest : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before the other members and destroyed after them. SetUp
  // can therefore create its relative directories once the scratch directory is in place.
  ScratchDir scratch;
  Camera cam;
  Controls c{640, 480, &cam};
  GameMenu gm;
  Menu text;

  void SetUp() override {
    std::filesystem::create_directories("Data/Level");
    std::filesystem::create_directories("Data/Mission");
    gm.camera = &cam;
    gm.controls = &c;
    gm.textMenu = &text;
    text.loader = gm.levelLoader;
    // The tests fill textureList and modelList by hand, so the lists count as loaded from the
    // start.
    text.listsLoaded = true;
    c.ctrlMenu(&gm);
    gm.editingLevel = true;
    gm.collisionsOn = false;
    c.setCtrlMode(Controls::kEditor);
  }
  void TearDown() override {
    text.delMenu();
    gm.GMGC();
  }
  // Goes through gm.levelLoader on every call, so it still finds the right loader after
  // resetLevel. Don't cache the reference across a reset.
  LevelLoader& level() { return *gm.levelLoader; }
  // Files a hand-made object in the lists the way the loader would.
  SceneObject* place(const std::string& name, D3Vector at) {
    SceneObject* o = new SceneObject();
    o->name = name;
    o->position = at;
    // The position in allObjects is the index toggleSO takes: the first object placed is 0, the
    // second 1.
    level().allObjects.push_back(o);
    level().sceneObjects.push_back(o);
    level().opaqueObjects.push_back(o);
    level().worldObjects.push_back(o);
    return o;
  }
  // The flag and the world or non-world lists are set from the same argument, so an object's
  // filing agrees with its isWorld.
  PushingSceneObject* placePusher(const std::string& name, bool world) {
    PushingSceneObject* o = new PushingSceneObject();
    o->name = name;
    o->isWorld = world;
    level().allObjects.push_back(o);
    level().sceneObjects.push_back(o);
    level().opaqueObjects.push_back(o);
    (world ? level().worldObjects : level().nonWorldObjects).push_back(o);
    level().pushingObjects.push_back(o);
    (world ? level().worldPushingObjects : level().otherPushingObjects).push_back(o);
    return o;
  }
  std::vector<std::string> names(const std::vector<SceneObject*>& list) {
    std::vector<std::string> out;
    for (SceneObject* o : list) out.push_back(o->name);
    return out;
  }
  // Returns null on an empty players list, so a test can check for no selection without reading
  // past the vector.
  SceneObject* selected() { return level().players.empty() ? nullptr : level().players[0]; }
  void addMissions(int count) {
    for (int i = 0; i < count; ++i) {
      mis m;
      // The defaults come first because name and file are then overwritten. Only the list in
      // memory grows here.
      gm.mission->defaultMis(&m);
      m.name = "M" + std::to_string(i + 1);
      m.file = "Data/Mission/m" + std::to_string(i + 1) + ".txt";
      gm.mission->missions.push_back(m);
    }
  }
};

TEST_F(EditorGlTest, TabStepsThroughTheObjectsAndWrapsToTheFirst) {
  place("a", D3Vector(1, 0, 0));
  place("b", D3Vector(2, 0, 0));
  place("c", D3Vector(3, 0, 0));
  gm.toggleSO(0);
  // The selection starts at a, so the first Tab gives b. The third Tab leaves c, the last object,
  // and wraps to a.
  const char* expected[] = {"b", "c", "a", "b"};
  for (const char* name : expected) {
    // 9 is the ASCII code of Tab, as GLUT passes it to a keyboard callback.
    c.keyboard(9, 0, 0);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->name, name);
    EXPECT_EQ(c.player, selected());
    // Counts the flag over the whole level, because a former selection that kept isPlayer would go
    // unnoticed if only the new one were checked.
    int flagged = 0;
    for (SceneObject* o : level().allObjects) flagged += o->isPlayer ? 1 : 0;
    EXPECT_EQ(flagged, 1);
    EXPECT_TRUE(selected()->isPlayer);
    // The camera jumps to the selection, which stays where it was.
    EXPECT_FLOAT_EQ(cam.getPosition().x, selected()->position.x);
  }
  EXPECT_EQ(level().players.size(), 1u);
}

TEST_F(EditorGlTest, DeletingSelectsTheFollowerOrTheFirst) {
  struct Case {
    int selected;
    std::vector<std::string> left;
    std::string nowSelected;
  };
  // Deleting index 0 or 1 moves the follower into the same index, so b or c is selected. Index 2
  // has no follower, so the selection returns to a.
  const Case cases[] = {{0, {"b", "c"}, "b"}, {1, {"a", "c"}, "c"}, {2, {"a", "b"}, "a"}};
  for (const Case& k : cases) {
    gm.GMGC();
    gm.resetLevel();
    // The pop-up menu holds its own pointer to the loader, so it is set again after the reset, as
    // in SetUp.
    text.loader = gm.levelLoader;
    text.listsLoaded = true;
    place("a", D3Vector(1, 0, 0));
    place("b", D3Vector(2, 0, 0));
    place("c", D3Vector(3, 0, 0));
    gm.toggleSO(k.selected);
    gm.delObj();
    EXPECT_EQ(names(level().allObjects), k.left) << "deleting " << k.selected;
    EXPECT_EQ(names(level().sceneObjects), k.left);
    EXPECT_EQ(names(level().worldObjects), k.left);
    EXPECT_EQ(names(level().opaqueObjects), k.left);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->name, k.nowSelected);
    EXPECT_EQ(c.player, selected());
  }
}

TEST_F(EditorGlTest, DeletingAPusherRebuildsTheForceLists) {
  place("table", D3Vector(0, 0, 0));
  PushingSceneObject* fan = placePusher("fan", true);
  placePusher("human", false);
  placePusher("vent", true);
  gm.toggleSO(1);
  ASSERT_EQ(selected(), fan);
  gm.delObj();
  std::vector<std::string> pushers, world, other;
  for (auto* p : level().pushingObjects) pushers.push_back(p->name);
  for (auto* p : level().worldPushingObjects) world.push_back(p->name);
  for (auto* p : level().otherPushingObjects) other.push_back(p->name);
  // Besides dropping the fan, the lists must keep the remaining pushers in their order and on
  // their side of the world split.
  EXPECT_EQ(pushers, (std::vector<std::string>{"human", "vent"}));
  EXPECT_EQ(world, (std::vector<std::string>{"vent"}));
  EXPECT_EQ(other, (std::vector<std::string>{"human"}));
  EXPECT_EQ(names(level().nonWorldObjects), (std::vector<std::string>{"human"}));
  EXPECT_EQ(selected()->name, "human");
}

TEST_F(EditorGlTest, DeleteAllEmptiesTheLevelAndLeavesNothingSelected) {
  place("a", D3Vector(1, 0, 0));
  placePusher("b", false);
  place("c", D3Vector(3, 0, 0));
  Menu::gm = &gm;
  Menu::processMainMenu(4);  // asks first
  EXPECT_EQ(level().allObjects.size(), 3u);
  Menu::processMainMenu(4);  // and deletes on the second choice
  EXPECT_TRUE(level().allObjects.empty());
  EXPECT_TRUE(level().sceneObjects.empty());
  EXPECT_TRUE(level().pushingObjects.empty());
  EXPECT_TRUE(level().players.empty());  // the editor lines need a selection
  EXPECT_EQ(c.player, nullptr);
  // Further requests on the empty level change nothing.
  gm.delObj();
  gm.toggleSO(-1);
  gm.toggleTex(0);
  EXPECT_TRUE(level().allObjects.empty());
}

TEST_F(EditorGlTest, DeletingThePlayerLeavesNoStalePointerInTheCreatureLogic) {
  SceneObject* insect = place("insect", D3Vector(1, 0, 0));
  SceneObject* table = place("table", D3Vector(2, 0, 0));
  // Gives the creature logic its own pointer to the insect before the deletion. Deleting must move
  // that pointer to the new selection, and to null once the level is empty.
  gm.gameLogic.init(&cam, {}, insect);
  gm.toggleSO(0);
  gm.delObj();
  EXPECT_EQ(gm.gameLogic.player, table);
  gm.delObj();
  EXPECT_EQ(gm.gameLogic.player, nullptr);
}

TEST_F(EditorGlTest, NothingIsDeletedWithoutASelection) {
  place("a", D3Vector(1, 0, 0));
  // Index 0 is valid here, but place leaves players empty. The index alone must not be enough to
  // delete something.
  gm.selectedObject = 0;
  gm.delObj();  // a level without a player: nothing selected yet
  EXPECT_EQ(level().allObjects.size(), 1u);
}

TEST_F(EditorGlTest, TexturesAreGivenToTheSelectionAndLoadedOnce) {
  SceneObject* a = place("a", D3Vector(1, 0, 0));
  Texture* wood = new Texture();
  Texture* stone = new Texture();
  // The two lists run in parallel: index 1 is stone in both, and with two entries the valid
  // indices are 0 and 1.
  level().textures = {wood, stone};
  level().textureNames = {"Data/Textures/wood.png", "Data/Textures/stone.png"};
  gm.toggleSO(0);
  gm.toggleTex(1);
  EXPECT_EQ(a->texture, stone);
  gm.toggleTex(2);  // beyond the list: unchanged
  gm.toggleTex(-1);
  EXPECT_EQ(a->texture, stone);
  // Adding a texture that is already loaded keeps the cache as it is.
  obj2load entry;
  entry.texture = "Data/Textures/wood.png";
  level().textureList = {entry};
  gm.addTex(0);
  // textureList has one entry, so 3 is out of range and must add nothing.
  gm.addTex(3);
  EXPECT_EQ(level().textures.size(), 2u);
}

TEST_F(EditorGlTest, AnAddedObjectIsSelectedAtTheCameraButTheMapKeepsItsPlayer) {
  // The map's player, as the loader files an ISPLAYER block.
  level().mapPlayer = place("insect", D3Vector(0, 0, 0));
  gm.toggleSO(0);
  addMissions(1);
  gm.missionIndex = 0;
  obj2load entry;
  // The test never creates this model file. The object is still added, and its model name must
  // survive into the saved map.
  entry.model = "Data/Models/missing.md2";
  level().modelList = {entry};
  cam.setPosition(D3Vector(3, 4, 5));
  gm.addSO(0);
  gm.addSO(7);  // no such entry
  ASSERT_EQ(level().allObjects.size(), 2u);
  SceneObject* added = level().allObjects[1];
  EXPECT_EQ(selected(), added);
  EXPECT_EQ(gm.selectedObject, 1);
  EXPECT_FLOAT_EQ(added->position.x, 3.0f);
  EXPECT_FLOAT_EQ(added->position.y, 4.0f);
  EXPECT_FLOAT_EQ(added->position.z, 5.0f);
  // Selecting the new object cleared the insect's flag, so the save can't rely on isPlayer to find
  // the map's player.
  EXPECT_FALSE(level().allObjects[0]->isPlayer);

  gm.saveNewMap();
  LevelLoader reread;
  // One mission is listed, so the new map gets number 2.
  ASSERT_TRUE(reread.load_map("Data/Level/newmap_2.txt", 0));
  ASSERT_EQ(reread.levelObjects.size(), 2u);
  // The selection is the editor's; the saved map's player stays the map's own.
  EXPECT_TRUE(reread.levelObjects[0].isPlayer);
  EXPECT_FALSE(reread.levelObjects[1].isPlayer);
  EXPECT_EQ(reread.levelObjects[1].model, "Data/Models/missing.md2");
}

TEST_F(EditorGlTest, SaveAsNewMapNumbersAfterTheMissionsAndNeverOverwrites) {
  place("a", D3Vector(1, 2, 3));
  gm.toggleSO(0);
  addMissions(4);
  // Index 1 is M2, whose file is m2.txt. Saving as a new map must neither write that file nor move
  // the index.
  gm.missionIndex = 1;
  gm.saveNewMap();
  EXPECT_TRUE(fileExists("Data/Level/newmap_5.txt"));
  EXPECT_TRUE(fileExists("Data/Mission/newmap_5.txt"));
  ASSERT_EQ(gm.mission->missions.size(), 5u);
  EXPECT_EQ(gm.mission->missions[4].name, "NEW MAP 5");
  EXPECT_EQ(gm.mission->missions[4].map, "Data/Level/newmap_5.txt");
  EXPECT_EQ(gm.mission->missions[4].file, "Data/Mission/newmap_5.txt");
  EXPECT_NE(readFile("Data/Mission/newmap_5.txt").find("NEW MAP 5"), std::string::npos);
  EXPECT_NE(readFile("Data/Mission/mislist.txt").find("Data/Mission/newmap_5.txt"),
            std::string::npos);
  EXPECT_EQ(level().mapFile, "Data/Level/newmap_5.txt");
  EXPECT_EQ(gm.missionIndex, 1);
  EXPECT_FALSE(fileExists("Data/Mission/m2.txt"));  // the edited mission is untouched

  gm.saveNewMap();
  EXPECT_TRUE(fileExists("Data/Level/newmap_6.txt"));
  EXPECT_EQ(gm.mission->missions.back().name, "NEW MAP 6");

  // A map file left from elsewhere under the next number is skipped, not replaced.
  writeFile("Data/Level/newmap_7.txt", "keep me");
  // Six missions are listed now, which would give 7. That file exists, so the save moves on to 8.
  gm.saveNewMap();
  EXPECT_EQ(readFile("Data/Level/newmap_7.txt"), "keep me");
  EXPECT_EQ(gm.mission->missions.back().name, "NEW MAP 8");
  EXPECT_TRUE(fileExists("Data/Level/newmap_8.txt"));

  // A save that cannot be written in full (a full disk) leaves no trace: no map, no
  // mission, no list entry naming them.
  const std::string list = readFile("Data/Mission/mislist.txt");
  const size_t missionsBefore = gm.mission->missions.size();
  const size_t mapSize = level().mapText().size();
  // Makes the second limit work: at mapSize + 1 the map fits, but the longer mission list does
  // not.
  ASSERT_GT(list.size(), mapSize + 1);
  // First the map itself fails; then the map is written and the list fails after it.
  for (unsigned long limit : {20ul, static_cast<unsigned long>(mapSize + 1)}) {
    {
      // The inner block ends the limit before the checks run.
      FileSizeLimit full(limit);
      gm.saveNewMap();
    }
    // Seven missions are listed and newmap_8 exists, so 9 is the number both failed saves would
    // have used.
    EXPECT_FALSE(fileExists("Data/Level/newmap_9.txt")) << limit;
    EXPECT_FALSE(fileExists("Data/Mission/newmap_9.txt")) << limit;
    EXPECT_EQ(readFile("Data/Mission/mislist.txt"), list) << limit;
    EXPECT_EQ(gm.mission->missions.size(), missionsBefore) << limit;
    // The level must still name the last map that was saved in full.
    EXPECT_EQ(level().mapFile, "Data/Level/newmap_8.txt") << limit;
  }
}

}  // namespace
