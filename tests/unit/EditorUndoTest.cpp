// Undo, redo and the recovery file in the editor, headless: a level built by the
// loader, the real controls in editor mode and the game menu's editing operations.
// Every operation is undone and redone and the whole level compared field by field;
// a held key is one step; "Delete all" asks first; another level starts with no
// history. Unsaved work reaches the recovery file after the interval and on close,
// never the map, and comes back when the level is opened again.
// Sections: undo and redo; the recovery file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Platform.h"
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

std::string hex(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

// ---- undo and redo ----

class EditorUndoTest : public ::testing::Test {
 protected:
  ScratchDir scratch;
  Camera cam;
  Controls c{640, 480, &cam};
  Menu text;
  GameMenu gm;

  void SetUp() override {
    Platform::setTime(1000);
    writeFile("Data/Models/table.md2.ini",
              "NAME=TABLE\nTYPE=SO\nMODEL=Data/Models/table.md2\nISWORLD\n");
    writeFile("Data/Models/fan.md2.ini",
              "NAME=FAN\nTYPE=PSO\nMODEL=Data/Models/fan.md2\nISWORLD\n");
    writeFile("Data/Models/human.md2.ini", "NAME=HUMAN\nTYPE=PSO\nMODEL=Data/Models/human.md2\n");
    writeFile("Data/Models/insect.md2.ini", "NAME=INSECT\nTYPE=SO\nMODEL=Data/Models/insect.md2\n");
    writeFile("Data/Level/room.txt",
              "START\nMODEL=Data/Models/table.md2\nPOSITION=1,0,2\nEND\n"
              "START\nMODEL=Data/Models/fan.md2\nPOSITION=3,4,5\nEND\n"
              "START\nMODEL=Data/Models/human.md2\nPOSITION=-5,0,5\nEND\n"
              "START\nMODEL=Data/Models/insect.md2\nISPLAYER\nPOSITION=0,1,0\nEND\n");
    writeFile("Data/Level/other.txt", "START\nMODEL=Data/Models/table.md2\nEND\n");
    gm.camera = &cam;
    gm.controls = &c;
    gm.textMenu = &text;
    c.ctrlMenu(&gm);
    Menu::gm = &gm;
    gm.editingLevel = true;
    gm.collisionsOn = false;
    c.setCtrlMode(Controls::kEditor);
    open("Data/Level/room.txt");
  }
  void TearDown() override {
    gm.GMGC();
    Menu::gm = nullptr;
    Platform::setClock({});
  }
  LevelLoader& level() { return *gm.levelLoader; }

  // Opens a map as the level frame does, with two textures to choose from.
  void open(const std::string& map) {
    gm.GMGC();
    gm.resetLevel();
    text.loader = gm.levelLoader;
    text.listsLoaded = true;
    level().init(&cam);
    gm.openMap(map);
    for (obj2load& record : level().levelObjects) level().load(&record);
    // Beside the default texture the objects were built with.
    for (const char* name : {"Data/Textures/wood.png", "Data/Textures/stone.png"}) {
      level().textures.push_back(new Texture());
      level().textureNames.push_back(name);
    }
    obj2load chair;
    chair.model = "Data/Models/chair.md2";
    level().modelList = {chair};
    gm.levelLoaded = true;
    gm.gameLogic.init(&cam, level().worldPushingObjects, nullptr);
    gm.gameLogic.setHumans(level().otherPushingObjects);
    // As the level frame does: the map's player is the selection to begin with.
    for (size_t i = 0; i < level().allObjects.size(); ++i)
      if (level().allObjects[i]->isPlayer) gm.selectedObject = static_cast<int>(i);
    gm.toggleSO(0);
  }
  // One frame: the controls move the selection, then the level frame records.
  void frame() {
    Platform::advance(50);
    c.idlefunc(0.05);
    gm.editorFrame();
  }
  void hold(unsigned char key, int frames) {
    c.keyboard(key, 0, 0);
    for (int i = 0; i < frames; ++i) frame();
    c.keyboardUp(key, 0, 0);
    frame();
  }
  void select(const std::string& name) {
    for (size_t i = 0; i < level().allObjects.size(); ++i)
      if (level().allObjects[i]->name == name) gm.toggleSO(static_cast<int>(i));
    frame();
  }
  // Index of a texture in the level's cache, -1 when none.
  int textureIndex(const Texture* t) {
    for (size_t i = 0; i < level().textures.size(); ++i)
      if (level().textures[i] == t) return static_cast<int>(i);
    return -1;
  }
  // The level as the editor and the game see it: every object's edited fields and
  // every list it is filed in, and the selection.
  std::vector<std::string> describe() {
    std::vector<std::string> out;
    LevelLoader& l = level();
    for (SceneObject* o : l.allObjects) {
      std::string line = o->name + " @" + hex(o->position.x) + "," + hex(o->position.y) + "," +
                         hex(o->position.z) + " scale " + hex(o->scale) + " yaw " +
                         hex(o->rotOnceY) + (o->rotOnceYSet ? " set" : "") + " tex " +
                         std::to_string(textureIndex(o->texture)) + (o->isPlayer ? " player" : "");
      if (o->isPushingSceneObject())
        for (float b : static_cast<PushingSceneObject*>(o)->forceBox) line += " " + hex(b);
      out.push_back(line);
    }
    auto names = [&out](const char* label, const auto& list) {
      std::string line = label;
      for (auto* o : list) line += " " + o->name;
      out.push_back(line);
    };
    names("scene:", l.sceneObjects);
    names("pushing:", l.pushingObjects);
    names("world pushing:", l.worldPushingObjects);
    names("other pushing:", l.otherPushingObjects);
    names("world:", l.worldObjects);
    names("non-world:", l.nonWorldObjects);
    names("opaque:", l.opaqueObjects);
    names("players:", l.players);
    out.push_back("controls: " + std::string(c.player ? c.player->name : "none"));
    out.push_back("humans: " + std::to_string(gm.gameLogic.creatures.size()));
    return out;
  }
};

TEST_F(EditorUndoTest, EveryOperationIsUndoneAndRedoneAsOneStep) {
  struct Case {
    const char* name;
    const char* selection;
    std::function<void()> edit;
    std::string label;
  };
  const Case cases[] = {
      {"move", "table_1", [this] { hold('d', 10); }, "move table_1"},
      {"turn", "table_1", [this] { hold('q', 10); }, "turn table_1"},
      {"step turn", "table_1", [this] { c.keyboard('E', 0, 0); }, "step turn table_1"},
      {"scale", "fan_2", [this] { hold('R', 10); }, "scale fan_2"},
      {"retexture", "table_1", [this] { gm.toggleTex(1); }, "texture table_1"},
      {"force box", "fan_2", [this] { hold('u', 10); }, "force box fan_2"},
      {"add", "fan_2", [this] { gm.addSO(0); }, "add chair_5"},
      {"delete", "fan_2", [this] { gm.delObj(); }, "delete fan_2"},
      {"delete a creature", "human_3", [this] { gm.delObj(); }, "delete human_3"},
      {"delete all", "fan_2",
       [this] {
         gm.requestDeleteAll();
         gm.requestDeleteAll();
       },
       "delete all"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    open("Data/Level/room.txt");
    select(k.selection);
    ASSERT_EQ(gm.history.undoCount(), 0u);
    const std::vector<std::string> before = describe();
    k.edit();
    frame();
    const std::vector<std::string> after = describe();
    ASSERT_NE(before, after);
    EXPECT_EQ(gm.history.undoCount(), 1u);
    EXPECT_EQ(gm.undoLabel(), k.label);
    c.keyboard(Controls::kCtrlZ, 0, 0);
    EXPECT_EQ(describe(), before);
    // The camera went with the selection: the next frames leave it where it is.
    frame();
    frame();
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(gm.history.undoCount(), 0u);
    c.keyboard(Controls::kCtrlY, 0, 0);
    frame();
    EXPECT_EQ(describe(), after);
    c.keyboard(Controls::kCtrlZ, 0, 0);
    frame();
    EXPECT_EQ(describe(), before);
    // Saving writes the level as it stands: exactly one player.
    const std::string map = level().mapText();
    size_t players = 0;
    for (size_t at = map.find("ISPLAYER"); at != std::string::npos;
         at = map.find("ISPLAYER", at + 1))
      ++players;
    EXPECT_EQ(players, 1u);
  }
}

TEST_F(EditorUndoTest, StepsInARowAreUndoneNewestFirst) {
  select("table_1");
  const std::vector<std::string> start = describe();
  hold('R', 5);
  const std::vector<std::string> scaled = describe();
  hold('w', 5);
  const std::vector<std::string> moved = describe();
  select("fan_2");
  gm.delObj();
  frame();
  ASSERT_EQ(gm.history.undoCount(), 3u);
  gm.undoEdit();
  EXPECT_EQ(gm.undoLabel(), "move table_1");
  // The selection goes back to where the step left it.
  gm.undoEdit();
  EXPECT_EQ(describe(), scaled);
  gm.undoEdit();
  EXPECT_EQ(describe(), start);
  gm.undoEdit();  // nothing left
  EXPECT_EQ(describe(), start);
  gm.redoEdit();
  gm.redoEdit();
  EXPECT_EQ(describe(), moved);
}

TEST_F(EditorUndoTest, AHeldScaleKeyIsOneStepAndTheEditorLinesNameIt) {
  select("table_1");
  const float scale = level().allObjects[0]->scale;
  hold('R', 40);
  EXPECT_GT(level().allObjects[0]->scale, scale + 1.5f);
  EXPECT_EQ(gm.history.undoCount(), 1u);
  EXPECT_EQ(gm.undoLabel(), "scale table_1");
  // Frames with nothing held add nothing.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(gm.history.undoCount(), 1u);
  gm.undoEdit();
  EXPECT_FLOAT_EQ(level().allObjects[0]->scale, scale);
  EXPECT_EQ(gm.undoLabel(), "");
}

TEST_F(EditorUndoTest, DeleteAllAsksFirstAndOneUndoBringsEverythingBack) {
  select("fan_2");
  const std::vector<std::string> before = describe();
  struct Choice {
    int atMs;  // clock time of the choice
    size_t objectsAfter;
  };
  // A second choice within five seconds confirms; a later one asks again.
  const Choice choices[] = {{1000, 4}, {7000, 4}, {11999, 0}};
  int start = Platform::elapsedMs();
  for (const Choice& choice : choices) {
    Platform::setTime(start + choice.atMs);
    Menu::processMainMenu(4);
    EXPECT_EQ(level().allObjects.size(), choice.objectsAfter) << choice.atMs;
  }
  EXPECT_EQ(gm.messageMenu->messages.back(), "All objects deleted (Ctrl+Z brings them back)");
  EXPECT_TRUE(level().players.empty());
  EXPECT_EQ(c.player, nullptr);
  frame();
  Menu::processMainMenu(5);  // the pop-up's Undo
  EXPECT_EQ(describe(), before);
  Menu::processMainMenu(6);  // and Redo
  EXPECT_TRUE(level().allObjects.empty());
}

TEST_F(EditorUndoTest, AnotherLevelStartsWithNoHistory) {
  select("table_1");
  hold('d', 5);
  gm.delObj();
  ASSERT_EQ(gm.history.undoCount(), 2u);
  open("Data/Level/other.txt");
  EXPECT_EQ(gm.history.undoCount(), 0u);
  EXPECT_EQ(gm.history.redoCount(), 0u);
  const std::vector<std::string> fresh = describe();
  c.keyboard(Controls::kCtrlZ, 0, 0);
  EXPECT_EQ(describe(), fresh);
  EXPECT_EQ(gm.messageMenu->messages.back(), "Nothing to undo");
}

// ---- the recovery file ----

using EditorRecoveryTest = EditorUndoTest;

const char* kRoom = "Data/Level/room.txt";
const char* kRoomRecovery = "Data/Level/room.txt.recover";

TEST_F(EditorRecoveryTest, UnsavedWorkIsWrittenAfterTheIntervalNeverOverTheMap) {
  const std::string map = readFile(kRoom);
  const int opened = Platform::elapsedMs();
  select("table_1");
  hold('d', 5);
  while (Platform::elapsedMs() < opened + 29900) frame();
  EXPECT_FALSE(fileExists(kRoomRecovery));
  while (Platform::elapsedMs() < opened + 30100) frame();
  ASSERT_TRUE(fileExists(kRoomRecovery));
  EXPECT_EQ(readFile(kRoomRecovery), level().mapText());
  EXPECT_EQ(readFile(kRoom), map);
  // With nothing changed since, it is not written again.
  std::filesystem::remove(kRoomRecovery);
  for (int i = 0; i < 1000; ++i) frame();
  EXPECT_FALSE(fileExists(kRoomRecovery));
  // A level that was never changed gets none.
  open(kRoom);
  for (int i = 0; i < 1000; ++i) frame();
  EXPECT_FALSE(fileExists(kRoomRecovery));
}

TEST_F(EditorRecoveryTest, ClosingWritesTheWorkAtOnceAndSavingRemovesIt) {
  const std::string map = readFile(kRoom);
  EXPECT_FALSE(gm.writeRecovery());  // nothing to keep
  EXPECT_FALSE(fileExists(kRoomRecovery));
  select("fan_2");
  hold('R', 5);  // not even a frame after the key
  c.keyboard('R', 0, 0);
  Platform::advance(50);
  c.idlefunc(0.05);
  EXPECT_TRUE(gm.writeRecovery());
  c.keyboardUp('R', 0, 0);
  ASSERT_TRUE(fileExists(kRoomRecovery));
  const std::string work = readFile(kRoomRecovery);
  EXPECT_EQ(work, level().mapText());
  EXPECT_NE(work, map);
  Menu::processMainMenu(2);  // Save map
  EXPECT_FALSE(fileExists(kRoomRecovery));
  EXPECT_EQ(readFile(kRoom), work);
  EXPECT_EQ(readFile(std::string(kRoom) + ".bak"), map);
  // Saved: closing now keeps nothing more.
  EXPECT_FALSE(gm.writeRecovery());
  EXPECT_FALSE(fileExists(kRoomRecovery));
}

TEST_F(EditorRecoveryTest, SaveAsNewMapLeavesNoRecoveryBehind) {
  mis m;
  gm.mission->defaultMis(&m);
  m.map = kRoom;
  m.file = "Data/Mission/room.txt";
  gm.mission->missions.push_back(m);
  gm.missionIndex = 0;
  select("table_1");
  hold('w', 5);
  ASSERT_TRUE(gm.writeRecovery());
  gm.saveNewMap();
  ASSERT_TRUE(fileExists("Data/Level/newmap_2.txt"));
  EXPECT_FALSE(fileExists(kRoomRecovery));
  EXPECT_FALSE(gm.writeRecovery());
}

TEST_F(EditorRecoveryTest, ANewerRecoveryIsOfferedOnOpeningAndSaveMapAcceptsIt) {
  const std::string map = readFile(kRoom);
  select("human_3");
  gm.delObj();
  hold('d', 5);
  ASSERT_TRUE(gm.writeRecovery());
  const std::string work = readFile(kRoomRecovery);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(kRoom, now - std::chrono::seconds(5));
  std::filesystem::last_write_time(kRoomRecovery, now);

  // Played, the level is the map; opened in the editor, it is the recovered work.
  gm.editingLevel = false;
  open(kRoom);
  EXPECT_FALSE(gm.openedFromRecovery);
  EXPECT_EQ(level().allObjects.size(), 4u);
  gm.editingLevel = true;
  open(kRoom);
  EXPECT_TRUE(gm.openedFromRecovery);
  EXPECT_EQ(level().allObjects.size(), 3u);
  EXPECT_EQ(level().mapFile, kRoom);
  EXPECT_EQ(gm.history.undoCount(), 0u);
  EXPECT_EQ(readFile(kRoom), map);
  // Save map writes the recovered work over the map, which goes to its .bak (with
  // the recovered player selected, as the level frame selects it).
  select("insect_3");
  gm.saveMap();
  EXPECT_EQ(readFile(kRoom), work);
  EXPECT_EQ(readFile(std::string(kRoom) + ".bak"), map);
  EXPECT_FALSE(fileExists(kRoomRecovery));
  open(kRoom);
  EXPECT_FALSE(gm.openedFromRecovery);
}

TEST_F(EditorRecoveryTest, TheEditorListMarksLevelsWithUnsavedWork) {
  for (const char* path : {"Data/Level/a.txt", "Data/Level/b.txt"}) {
    mis m;
    gm.mission->defaultMis(&m);
    m.map = path;
    gm.mission->missions.push_back(m);
    writeFile(path, "");
  }
  writeFile("Data/Level/b.txt.recover", "");
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time("Data/Level/b.txt", now - std::chrono::seconds(5));
  gm.findRecoveries();
  EXPECT_EQ(gm.recoveryMarks, (std::vector<bool>{false, true}));
}

}  // namespace
