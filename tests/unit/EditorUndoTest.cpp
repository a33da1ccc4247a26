// Undo and redo in the editor, headless: a level built by the loader, the real
// controls in editor mode and the game menu's editing operations. Every operation
// is undone and redone and the whole level compared field by field; a held key is
// one step; "Delete all" asks first; another level starts with no history.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Camera.h"
#include "Controls.h"
#include "GameMenu.h"
#include "LevelLoader.h"
#include "Menu.h"
#include "Mission.h"
#include "Platform.h"
#include "PushingSceneObject.h"
#include "SceneObject.h"
#include "TestSupport.h"
#include "Texture.h"

namespace {

std::string hex(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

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
    level().textures = {new Texture(), new Texture()};
    level().textureNames = {"Data/Textures/wood.png", "Data/Textures/stone.png"};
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
  // The level as the editor and the game see it: every object's edited fields and
  // every list it is filed in, and the selection.
  std::vector<std::string> describe() {
    std::vector<std::string> out;
    LevelLoader& l = level();
    for (SceneObject* o : l.allObjects) {
      std::string line = o->name + " @" + hex(o->position.x) + "," + hex(o->position.y) + "," +
                         hex(o->position.z) + " scale " + hex(o->scale) + " yaw " +
                         hex(o->rotOnceY) + (o->rotOnceYSet ? " set" : "") + " tex " +
                         std::to_string(o->texture == l.textures[0]   ? 0
                                        : o->texture == l.textures[1] ? 1
                                                                      : -1) +
                         (o->isPlayer ? " player" : "");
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

}  // namespace
