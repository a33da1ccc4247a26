// The real GameMenu on a real window: screens read back as pixels, the state
// table with its clean-ups, unlocking on success, loading one object per frame
// and the bullet-time budget on the scripted clock. Content is written into a
// scratch folder; models that do not exist load as empty models.
// Sections: reading the picture, and the fixture; start screen and mission lists; state table,
// loading and clean-up; briefing and bullet time; level ends and the editor; help lines, overlay
// text and the load bar; the success screen; HUD bars, messages and text alignment.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "game/Controls.h"
#include "game/MissionLogic.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

const char* kMission1 =
    "START\nNAME=LEVEL 1\nMAP=Data/Level/three.txt\nLIGHTSET=-1\nOBJ=BLOOD,50\n"
    "NEXTLEVEL=Data/Mission/m2.txt\nCAMPAIGN=ZIRPEL TROX\nUNLOCKED\nBRIEFING=Bite a human.\nEND\n";
const char* kMission2 =
    "START\nNAME=LEVEL 2\nMAP=Data/Level/three.txt\nLIGHTSET=0\nOBJ=BLOOD,50\n"
    "NEXTLEVEL=Data/Mission/m3.txt\nCAMPAIGN=ZIRPEL TROX\nEND\n";
const char* kMission3 =
    "START\nNAME=LEVEL 3\nMAP=Data/Level/empty.txt\nLIGHTSET=1\nOBJ=BLOOD,50\n"
    "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nEND\n";
const char* kThreeObjects =
    "START\nMODEL=Data/Models/room.md2\nTEXTURE=Data/Textures/room.png\nPOSITION=0,0,0\nEND\n"
    "START\nMODEL=Data/Models/insect.md2\nTEXTURE=Data/Textures/insect.png\nISPLAYER\n"
    "POSITION=1,2,3\nEND\n"
    "START\nMODEL=Data/Models/chair.md2\nTEXTURE=Data/Textures/chair.png\nPOSITION=4,0,4\nEND\n";

using Rgb = FrameGrab::Rgb;

// ---- reading the picture, and the fixture ----

// Inked pixels (differing from the background) of a band of rows above a baseline.
struct Ink {
  int left = -1, right = -1, count = 0;
  std::vector<Rgb> colours;
};

Ink inkOnBaseline(int baseline, Rgb background, int height = 14) {
  FrameGrab band = FrameGrab::rowsAbove(baseline, height);
  Ink ink;
  FrameGrab::Extent e = band.extent([&](int x, int y) {
    Rgb c = band.at(x, y);
    if (c == background) return false;
    if (std::find(ink.colours.begin(), ink.colours.end(), c) == ink.colours.end())
      ink.colours.push_back(c);
    return true;
  });
  ink.left = e.left;
  ink.right = e.right;
  ink.count = e.count;
  return ink;
}

// The real game objects, set up and driven as the shell does, over content the
// test writes into its scratch folder first.
class GameMenuGl : public ::testing::Test {
 public:
  ScratchDir scratch;
  GameDriver d{40};
  GameMenu& gm = d.menu();
  Controls& ctrl = d.controls();
  Menu& text = d.text();

  void SetUp() override {
    writeFile("Data/Mission/mislist.txt",
              "Data/Mission/m1.txt\nData/Mission/m2.txt\nData/Mission/m3.txt");
    writeFile("Data/Mission/m1.txt", kMission1);
    writeFile("Data/Mission/m2.txt", kMission2);
    writeFile("Data/Mission/m3.txt", kMission3);
    writeFile("Data/Level/three.txt", kThreeObjects);
    writeFile("Data/Level/empty.txt", "");
    d.start();
  }

  // One frame as the idle and display callbacks run it, 40 ms after the last.
  void frame(int ms = 40) { d.frameAfter(ms); }
  void choose(int item) {
    gm.selectedItem = item;
    gm.enterMenuItem();
    frame();
  }
  // Plays the first mission until its level is set up.
  void enterLevel() {
    frame();
    choose(1);  // START GAME
    frame();    // list set-up
    choose(1);  // LEVEL 1
    for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
    ASSERT_TRUE(gm.levelLoaded);
  }
};

// ---- start screen and mission lists ----

TEST_F(GameMenuGl, StartScreenPlacesFiveItemsAndHighlightsTheSelection) {
  frame();  // set-up: white clear colour
  gm.selectedItem = 3;
  frame();
  const Rgb white{255, 255, 255}, black{0, 0, 0}, red{153, 0, 0};
  int x = 320 - static_cast<int>(text.returnBitmapWidth("START DEMO")) / 2;
  for (int i = 0; i < 5; ++i) {
    Ink ink = inkOnBaseline(240 + 40 * i, white);
    ASSERT_GT(ink.count, 20) << "item " << i + 1;
    EXPECT_NEAR(ink.left, x, 2) << "item " << i + 1;
    ASSERT_EQ(ink.colours.size(), 1u) << "item " << i + 1;
    EXPECT_EQ(ink.colours[0], i + 1 == 3 ? red : black) << "item " << i + 1;
  }
  // Nothing between the rows.
  EXPECT_EQ(inkOnBaseline(240 + 20, white, 4).count, 0);
}

TEST_F(GameMenuGl, NewGameListGreysLockedMissionsAndStartsOnlyUnlockedOnes) {
  frame();
  choose(1);
  frame();
  ASSERT_EQ(gm.state, 1);
  EXPECT_EQ(gm.maxItem, 2);  // LEVEL 1 and LEVEL 3 are unlocked
  const Rgb white{255, 255, 255}, black{0, 0, 0}, red{153, 0, 0}, grey{102, 102, 102};
  struct Row {
    int baseline;
    Rgb colour;
  };
  const Row rows[] = {{240, red}, {280, grey}, {320, black}, {360, black}};
  for (const Row& r : rows) {
    Ink ink = inkOnBaseline(r.baseline, white);
    ASSERT_GT(ink.count, 10) << r.baseline;
    ASSERT_EQ(ink.colours.size(), 1u) << r.baseline;
    EXPECT_EQ(ink.colours[0], r.colour) << r.baseline;
  }
  // The selection reaches as many entries as are unlocked, then wraps to MAIN MENU.
  gm.selectedItem = 2;
  gm.goDown();
  EXPECT_EQ(gm.selectedItem, 0);
  // A choice beyond them is ignored.
  choose(3);
  EXPECT_EQ(gm.state, 1);
  choose(1);
  EXPECT_EQ(gm.state, 6);
  EXPECT_EQ(gm.missionIndex, 0);
}

TEST_F(GameMenuGl, SavedGamesListTheNewestUnlockedMissionFirst) {
  frame();
  choose(2);
  frame();
  ASSERT_EQ(gm.state, 2);
  ASSERT_EQ(gm.maxItem, 2);
  choose(1);
  EXPECT_EQ(gm.state, 6);
  EXPECT_EQ(gm.missionIndex, 2);  // LEVEL 3, the last unlocked one
}

// ---- state table, loading and clean-up ----

struct Transition {
  const char* name;
  std::vector<int> choices;  // items confirmed one frame after another
  int state;
  int cleanUps;  // how often the loader was replaced
};

TEST_F(GameMenuGl, StateTableAndItsCleanUps) {
  const Transition table[] = {
      {"credits and back", {4, 0}, 0, 0},          {"start screen item 0 stays", {0}, 0, 0},
      {"new game, main menu", {1, 0}, 0, 1},       {"saved games, main menu", {2, 0}, 0, 1},
      {"editor list, main menu", {3, 0}, 0, 1},    {"new game twice", {1, 0, 1, 0}, 0, 2},
      {"editor list opens a level", {3, 1}, 6, 0},
  };
  for (const Transition& t : table) {
    gm.setMenuItem(0);
    frame();
    // A fresh loader may reuse the old one's address: count the clean-ups' notes.
    testing::internal::CaptureStdout();
    for (int item : t.choices) {
      frame();  // the screen's set-up
      choose(item);
    }
    std::string out = testing::internal::GetCapturedStdout();
    int replaced = 0;
    for (size_t at = out.find("tex deleted"); at != std::string::npos;
         at = out.find("tex deleted", at + 1))
      ++replaced;
    EXPECT_EQ(gm.state, t.state) << t.name;
    EXPECT_EQ(replaced, t.cleanUps) << t.name;
    EXPECT_EQ(gm.editingLevel, t.state == 6 && t.choices[0] == 3) << t.name;
  }
}

TEST_F(GameMenuGl, LoadingBuildsOneObjectPerFrameAndPlaysOnTheFourth) {
  frame();
  choose(1);
  frame();
  choose(1);  // LEVEL 1: three objects
  ASSERT_EQ(gm.state, 6);
  std::vector<float> progress;
  std::vector<size_t> built;
  for (int i = 0; i < 3; ++i) {
    frame();
    progress.push_back(gm.loadProgress);
    built.push_back(gm.levelLoader->allObjects.size());
    EXPECT_FALSE(gm.levelLoaded) << "frame " << i;
  }
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f / 3, 2.0f / 3}));
  EXPECT_EQ(built, (std::vector<size_t>{0, 1, 2}));
  frame();  // builds the last object, sets the level up and plays
  EXPECT_TRUE(gm.levelLoaded);
  EXPECT_EQ(gm.levelLoader->allObjects.size(), 3u);
  EXPECT_EQ(gm.missionStatus, -1);
  ASSERT_EQ(gm.levelLoader->players.size(), 1u);
  EXPECT_EQ(ctrl.player, gm.levelLoader->players[0]);
  EXPECT_EQ(gm.selectedObject, 1);
  EXPECT_TRUE(gm.briefingPending);
}

TEST_F(GameMenuGl, CleanUpReleasesALevelOnceEvenWhenRunTwice) {
  enterLevel();
  gm.setMenuItem(0);
  EXPECT_TRUE(gm.levelLoader->allObjects.empty());
  EXPECT_TRUE(gm.levelLoader->models.empty());
  EXPECT_EQ(ctrl.player, nullptr);
  EXPECT_EQ(gm.light, nullptr);
  EXPECT_EQ(gm.effects, nullptr);
  EXPECT_EQ(gm.mission->logic->sound, nullptr);
  EXPECT_FALSE(gm.levelLoaded);
  // A second clean-up in a row finds nothing to release again.
  gm.GMGC();
  gm.resetLevel();
  frame();
  enterLevel();
  EXPECT_EQ(gm.levelLoader->allObjects.size(), 3u);
  gm.setMenuItem(0);
  frame();
  EXPECT_EQ(gm.state, 0);
}

// ---- briefing and bullet time ----

TEST_F(GameMenuGl, BriefingWaitsForEnterThenPlayStartsWithTheHint) {
  enterLevel();
  EXPECT_TRUE(gm.briefingPending);
  EXPECT_TRUE(ctrl.paused);
  frame();
  EXPECT_TRUE(gm.briefingPending);
  gm.enterMenuItem();
  frame();
  EXPECT_FALSE(gm.briefingPending);
  EXPECT_FALSE(ctrl.paused);
  EXPECT_EQ(ctrl.getCtrlMode(), Controls::kWalk);
  ASSERT_FALSE(gm.messageMenu->messages.empty());
  EXPECT_EQ(gm.messageMenu->messages.back(),
            "*To suck blood go into ZirpelTime and hit the object*");
}

TEST_F(GameMenuGl, BulletTimeBudgetWarnsOnceEndsAtEightSecondsAndRecovers) {
  enterLevel();
  gm.enterMenuItem();
  frame();  // briefing dismissed
  ASSERT_FALSE(gm.briefingPending);
  int hurries = 0;
  auto step = [&](int ms) {
    frame(ms);
    for (const std::string& m : gm.messageMenu->messages)
      if (m == "Hurry up!") ++hurries;
    gm.messageMenu->messages.clear();
    gm.messageMenu->messageTimes.clear();
  };
  auto run = [&](int frames, int ms) {
    for (int i = 0; i < frames; ++i) step(ms);
  };
  // 125 ms frames add up exactly: 5.0 s is not above the warning mark, 5.125 s is.
  ctrl.bulletTime = true;
  run(40, 125);
  EXPECT_EQ(hurries, 0);
  EXPECT_DOUBLE_EQ(gm.bulletTimeUsed, 5.0);
  step(125);
  EXPECT_EQ(hurries, 1);
  run(7, 125);  // 6.0 s, released early
  ctrl.bulletTime = false;
  step(1000);
  EXPECT_DOUBLE_EQ(gm.bulletTimeUsed, 5.5);  // half speed
  ctrl.bulletTime = true;
  step(125);
  EXPECT_EQ(hurries, 1);  // still above the mark: no second warning
  ctrl.bulletTime = false;
  run(2, 1000);  // 4.625 s
  ctrl.bulletTime = true;
  run(3, 125);  // 5.0 s
  EXPECT_EQ(hurries, 1);
  step(125);
  EXPECT_EQ(hurries, 2);
  run(23, 125);  // 8.0 s: still on
  EXPECT_TRUE(ctrl.bulletTime);
  step(125);  // 8.125 s: over the budget, switched off
  EXPECT_FALSE(ctrl.bulletTime);
  EXPECT_EQ(hurries, 2);
  // Paused counts as off.
  ctrl.doPause(true);
  step(1000);
  EXPECT_DOUBLE_EQ(gm.bulletTimeUsed, 7.625);
}

// ---- level ends and the editor ----

struct LevelEnd {
  const char* name;
  std::function<void(GameMenuGl*)> trigger;  // ends or pauses the running level
  int item;
  int state, missionIndex;
  bool reloading;  // the level is loading again from scratch
  bool cleanedUp;  // the clean-up ran
};

TEST_F(GameMenuGl, LevelEndScreensGoWhereTheirItemsSay) {
  auto fail = [](GameMenuGl* t) { t->gm.mission->logic->objectives.failed = true; };
  auto win = [](GameMenuGl* t) { t->gm.levelLoader->players[0]->blood = 60; };
  auto pause = [](GameMenuGl* t) { t->ctrl.keyboard('p', 0, 0); };
  const LevelEnd table[] = {
      {"game over, restart", fail, 1, 6, 0, true, true},
      {"game over, main menu", fail, 0, 0, 0, false, true},
      {"success, next level", win, 1, 6, 1, true, true},
      {"success, main menu", win, 0, 0, 1, false, true},
      {"pause, continue", pause, 1, 6, 0, false, false},
      {"pause, main menu", pause, 0, 0, 0, false, true},
  };
  for (const LevelEnd& t : table) {
    writeFile("Data/Mission/m2.txt", kMission2);
    gm.mission->missions[1].unlocked = false;
    gm.setMenuItem(0);
    enterLevel();
    gm.enterMenuItem();
    frame();  // briefing dismissed
    ASSERT_FALSE(gm.briefingPending) << t.name;
    t.trigger(this);
    frame();
    EXPECT_TRUE(ctrl.paused) << t.name;
    frame(500);  // the success and game-over screens take choices after half a second
    gm.selectedItem = t.item;
    gm.enterMenuItem();
    testing::internal::CaptureStdout();
    frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gm.state, t.state) << t.name;
    EXPECT_EQ(gm.missionIndex, t.missionIndex) << t.name;
    EXPECT_EQ(!gm.levelLoaded && gm.state == 6, t.reloading) << t.name;
    EXPECT_EQ(out.find("tex deleted") != std::string::npos, t.cleanedUp) << t.name;
    EXPECT_FALSE(ctrl.paused) << t.name;
    if (t.reloading) {
      for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
      EXPECT_TRUE(gm.levelLoaded) << t.name;
      EXPECT_EQ(gm.levelLoader->allObjects.size(), 3u) << t.name;
      EXPECT_EQ(gm.missionStatus, -1) << t.name;
    }
  }
}

TEST_F(GameMenuGl, ALevelOpenedInTheEditorLeavesThePlayStepsOut) {
  frame();
  choose(3);  // EDITOR
  frame();
  choose(1);  // the first mission's level
  ASSERT_TRUE(gm.editingLevel);
  for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
  ASSERT_TRUE(gm.levelLoaded);
  EXPECT_FALSE(gm.briefingPending);
  EXPECT_FALSE(gm.collisionsOn);
  EXPECT_NE(gm.editorTextMenu, nullptr);
  EXPECT_EQ(gm.gameLogic.missionLogic, nullptr);
  EXPECT_EQ(ctrl.getCtrlMode(), Controls::kEditor);
  // No mission status while editing, whatever the objectives say.
  gm.mission->logic->objectives.failed = true;
  frame();
  frame();
  EXPECT_EQ(gm.missionStatus, -1);
  EXPECT_FALSE(gm.gameOverShown);
  EXPECT_FALSE(ctrl.paused);
  // Leaving clears the editor and releases the level.
  gm.mission->logic->objectives.failed = false;
  testing::internal::CaptureStdout();
  gm.setMenuItem(0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("tex deleted"), std::string::npos);
  EXPECT_FALSE(gm.editingLevel);
  EXPECT_EQ(gm.editorTextMenu, nullptr);
  frame();
  EXPECT_EQ(gm.state, 0);
}

int menuItems(int menu) {
  glutSetMenu(menu);
  return glutGet(GLUT_MENU_NUM_ITEMS);
}

TEST_F(GameMenuGl, EditorPopUpMenuListsTheLevelAndTheEditorLists) {
  writeFile(
      "Data/Textures/texlist.txt",
      "START\nTEXTURE=Data/Textures/wood.jpg\nEND\nSTART\nTEXTURE=Data/Textures/a.png\nEND\n");
  writeFile("Data/Models/md2list.txt", "START\nMODEL=Data/Models/chair.md2\nEND\n");
  frame();
  choose(3);
  frame();
  choose(1);
  for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
  ASSERT_TRUE(gm.levelLoaded);
  ASSERT_NE(text.mainMenu, 0);
  EXPECT_TRUE(text.listsLoaded);
  EXPECT_EQ(gm.levelLoader->textureList.size(), 2u);
  EXPECT_EQ(gm.levelLoader->modelList.size(), 1u);
  EXPECT_EQ(menuItems(text.mainMenu), 14);  // with a separator, Undo and Redo at the end
  EXPECT_EQ(menuItems(text.selectObjMenu), 3);
  EXPECT_EQ(menuItems(text.selectTexMenu), static_cast<int>(gm.levelLoader->textures.size()));
  EXPECT_EQ(menuItems(text.addObjMenu), 1);
  EXPECT_EQ(menuItems(text.addTexMenu), 2);
  // Rebuilding keeps the lists already read.
  gm.recreateMenu(true);
  EXPECT_EQ(gm.levelLoader->textureList.size(), 2u);
  EXPECT_EQ(menuItems(text.mainMenu), 14);
  // "Delete all", chosen twice, empties the level and lists it empty.
  Menu::processMainMenu(4);
  EXPECT_FALSE(gm.levelLoader->allObjects.empty());
  Menu::processMainMenu(4);
  EXPECT_TRUE(gm.levelLoader->allObjects.empty());
  EXPECT_EQ(menuItems(text.selectObjMenu), 0);
  Menu::processMainMenu(1);
  EXPECT_FALSE(gm.deleteRequested);
  frame();  // an empty level in the editor still draws
  // Leaving removes the pop-up menu; the next loader reads the lists afresh.
  gm.setMenuItem(0);
  EXPECT_EQ(text.mainMenu, 0);
  EXPECT_FALSE(text.listsLoaded);
  EXPECT_TRUE(gm.levelLoader->textureList.empty());
}

// Where b differs from a; with brightOnly, only where b turned near white (the white
// letters of a help line, not the dark plate under them).
FrameGrab::Extent compare(const FrameGrab& a, const FrameGrab& b, bool brightOnly = false) {
  return b.extent([&](int x, int y) {
    Rgb was = a.at(x, y), now = b.at(x, y);
    if (was == now) return false;
    return !brightOnly || std::min({now.r, now.g, now.b}) >= 200;
  });
}

// ---- help lines, overlay text and the load bar ----

TEST_F(GameMenuGl, HelpLinesSitLeftWhilePlayingAndRightWhileEditing) {
  struct Case {
    int menuItem;  // 1 new game, 3 editor
    int firstBaseline, lastBaseline;
    bool right;
  };
  const Case cases[] = {{1, 80, 335, false}, {3, 60, 405, true}};
  // A real sky behind the white lines (a missing sky texture draws white).
  std::filesystem::create_directories("Data/Textures");
  for (const char* t : {"Data/Textures/sky.jpg", "Data/Textures/green.jpg"})
    std::filesystem::copy_file(std::string(ZT_GAME_DIR) + "/" + t, t);
  for (const Case& c : cases) {
    gm.setMenuItem(0);
    frame();
    choose(c.menuItem);
    frame();
    choose(1);
    for (int i = 0; i < 10 && !gm.levelLoaded; ++i) frame();
    ASSERT_TRUE(gm.levelLoaded);
    if (gm.briefingPending) {
      gm.enterMenuItem();
      frame();
    }
    gm.messagesOn = false;
    for (int baseline : {c.firstBaseline, c.lastBaseline, c.lastBaseline + 15}) {
      gm.helpShown = false;
      d.redraw();
      FrameGrab without = FrameGrab::rowsAbove(baseline, 10);
      gm.helpShown = true;
      d.redraw();
      FrameGrab with = FrameGrab::rowsAbove(baseline, 10);
      FrameGrab::Extent ink = compare(without, with, true);
      if (baseline == c.lastBaseline + 15) {
        EXPECT_EQ(ink.count, 0) << "no line below the last, baseline " << baseline;
        continue;
      }
      ASSERT_GT(ink.count, 10) << "baseline " << baseline;
      // (The editor's first line ends in a blank, so its ink stops short of the edge.)
      if (c.right && baseline == c.lastBaseline)
        EXPECT_NEAR(ink.right, Platform::windowWidth() - 60, 3) << "baseline " << baseline;
      else if (c.right)
        EXPECT_LT(ink.right, Platform::windowWidth() - 60) << "baseline " << baseline;
      else
        EXPECT_NEAR(ink.left, 60, 2) << "baseline " << baseline;
    }
    gm.helpShown = false;
    gm.messagesOn = true;
  }
}

// Pixels of exactly one colour in the band of rows above a baseline; `bottom` is the
// lowest inked row (top-left coordinates) down to five rows below the baseline.
struct ColourInk {
  int left = -1, right = -1, bottom = -1, count = 0;
};

ColourInk inkOfColour(int baseline, Rgb colour, int height = 14) {
  const int below = 5;
  FrameGrab rows = FrameGrab::rowsAbove(baseline + below, height + below);
  int lowest = -1;
  FrameGrab::Extent e = rows.extent([&](int x, int y) {
    if (rows.at(x, y) != colour) return false;
    lowest = std::max(lowest, y);
    return y <= baseline;  // descenders are not counted for the horizontal extent
  });
  return {e.left, e.right, lowest, e.count};
}

struct TextRow {
  const char* text;
  int baseline;
  Rgb colour;
  bool centred;  // else left-aligned at the start of the reference text below
};

struct OverlayCase {
  const char* name;
  std::function<void(GameMenuGl*)> show;
  const char* reference;  // left-aligned rows start at w/2 - width(reference)/2
  std::vector<TextRow> rows;
};

TEST_F(GameMenuGl, OverlayTextSitsWhereItsScreenPutsIt) {
  // Titles and the selected item on the darkened overlays in the overlay highlight.
  const Rgb white{255, 255, 255}, gold{255, 204, 51};
  auto briefing = [](GameMenuGl*) {};
  auto pause = [](GameMenuGl* t) {
    t->gm.enterMenuItem();
    t->frame();
    t->ctrl.keyboard('p', 0, 0);
  };
  auto success = [](GameMenuGl* t) {
    t->gm.enterMenuItem();
    t->frame();
    t->gm.levelLoader->players[0]->blood = 60;
  };
  auto gameOver = [](GameMenuGl* t) {
    t->gm.enterMenuItem();
    t->frame();
    t->gm.mission->logic->objectives.failed = true;
  };
  const OverlayCase cases[] = {
      {"briefing",
       briefing,
       "",
       {{"ZIRPEL TROX - LEVEL 1", 120, gold, true},
        {"Bite a human.", 160, white, true},
        {"PRESS ENTER TO CONTINUE", 200, gold, true}}},
      {"pause",
       pause,
       "MAIN MENU",
       {{"*PAUSE*", 240, white, true},
        {"CONTINUE", 280, gold, false},
        {"MAIN MENU", 320, white, false}}},
      {"success",
       success,
       "",
       {{"*WELL DONE! STILL THIRSTY?*", 240, white, true},
        {"START NEXT LEVEL", 280, gold, true},
        {"MAIN MENU", 320, white, true}}},
      {"game over",
       gameOver,
       "MAIN MENU",
       {{"*TINY, MEAN AND DEAD*", 240, white, true},
        {"*GAME OVER*", 280, white, true},
        {"RESTART", 320, gold, false},
        {"MAIN MENU", 360, white, false}}},
  };
  for (const OverlayCase& c : cases) {
    writeFile("Data/Mission/m2.txt", kMission2);
    gm.mission->missions[1].unlocked = false;
    gm.setMenuItem(0);
    enterLevel();
    c.show(this);
    frame();
    frame();
    for (const TextRow& r : c.rows) {
      ColourInk ink = inkOfColour(r.baseline, r.colour);
      ASSERT_GT(ink.count, 10) << c.name << ": " << r.text;
      bool descends = std::string(r.text).find_first_of("gjpqy,") != std::string::npos;
      EXPECT_NEAR(ink.bottom, r.baseline + (descends ? 3 : 0), descends ? 2 : 1)
          << c.name << ": " << r.text;
      float width = text.returnBitmapWidth(r.text);
      float start = r.centred ? 320 - width / 2 : 320 - text.returnBitmapWidth(c.reference) / 2;
      EXPECT_NEAR(ink.left, start, 2) << c.name << ": " << r.text;
      EXPECT_NEAR(ink.right, start + width, 4) << c.name << ": " << r.text;
    }
  }
}

TEST_F(GameMenuGl, LoadScreenBarGrowsWithTheObjectsBuilt) {
  frame();
  choose(1);
  frame();
  choose(1);
  const Rgb red{153, 0, 0};
  // The bar's corners at z = -0.9 under a 45 degree projection of 640 x 480: rows 321..336,
  // from x 224 to 320 + (p / 4 - 0.1) / 0.9 / (tan 22.5 * 4 / 3) * 320.
  const float rightEdge[] = {255.6f, 309.3f, 362.9f};
  for (int i = 0; i < 3; ++i) {
    frame();
    ASSERT_FALSE(gm.levelLoaded);
    ColourInk bar = inkOfColour(334, red, 12);
    ASSERT_GT(bar.count, 0) << "frame " << i;
    EXPECT_NEAR(bar.left, 223.4f, 2) << "frame " << i;
    EXPECT_NEAR(bar.right, rightEdge[i], 2) << "frame " << i;
    EXPECT_EQ(inkOfColour(319, red, 4).count, 0) << "frame " << i;  // nothing above the bar
  }
}

// ---- the success screen ----

class SuccessGl : public GameMenuGl {
 protected:
  // Shows the success screen of mission index once, as the level frame does.
  std::string succeed(int index) {
    gm.missionIndex = index;
    gm.state = 6;
    gm.screenInitialised = false;
    testing::internal::CaptureStdout();
    gm.showSuccess();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(SuccessGl, UnlocksAndWritesTheNextMissionOnce) {
  std::string out = succeed(0);
  EXPECT_NE(out.find("unlocked map"), std::string::npos);
  EXPECT_TRUE(gm.nextLevelFound);
  EXPECT_EQ(gm.missionIndex, 1);
  EXPECT_EQ(gm.maxItem, 1);
  EXPECT_EQ(gm.selectedItem, 1);
  EXPECT_TRUE(gm.mission->missions[1].unlocked);
  std::string written = readFile("Data/Mission/m2.txt");
  EXPECT_NE(written.find("\nUNLOCKED\n"), std::string::npos) << written;
  EXPECT_NE(written.find("NAME=LEVEL 2\n"), std::string::npos);
  // The same success again finds it unlocked: nothing written, nothing printed.
  writeFile("Data/Mission/m2.txt", "sentinel");
  out = succeed(0);
  EXPECT_EQ(out.find("unlocked map"), std::string::npos);
  EXPECT_EQ(readFile("Data/Mission/m2.txt"), "sentinel");
  EXPECT_EQ(gm.missionIndex, 1);
}

// The unlock belongs to the screen's opening, not to its frames: with the unlock
// undone behind its back, the frames that follow neither unlock nor write again.
TEST_F(SuccessGl, TheUnlockRunsWhenTheScreenOpensNotEveryFrame) {
  ASSERT_NE(succeed(0).find("unlocked map"), std::string::npos);
  ASSERT_TRUE(gm.screenInitialised);
  gm.mission->missions[1].unlocked = false;
  gm.missionIndex = 0;
  writeFile("Data/Mission/m2.txt", "sentinel");
  testing::internal::CaptureStdout();
  for (int i = 0; i < 5; ++i) gm.showSuccess();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("unlocked map"), std::string::npos);
  EXPECT_FALSE(gm.mission->missions[1].unlocked);
  EXPECT_EQ(readFile("Data/Mission/m2.txt"), "sentinel");
  EXPECT_EQ(gm.missionIndex, 0);
  // Opened once more, the screen unlocks again.
  EXPECT_NE(succeed(0).find("unlocked map"), std::string::npos);
  EXPECT_TRUE(gm.mission->missions[1].unlocked);
}

// A failed unlock (a full disk) is not announced as one: the screen says the progress
// was not saved, and the mission file stays as it was.
TEST_F(SuccessGl, AFailedUnlockIsSaidAndNotAnnounced) {
  const std::string before = readFile("Data/Mission/m2.txt");
  std::string out;
  {
    FileSizeLimit full(16);
    out = succeed(0);
  }
  EXPECT_EQ(out.find("unlocked map"), std::string::npos);
  EXPECT_EQ(readFile("Data/Mission/m2.txt"), before);
  bool said = false;
  for (const std::string& m : gm.messageMenu->messages)
    said = said || m.find("Progress NOT saved") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(SuccessGl, AlreadyUnlockedNextMissionIsOnlySelected) {
  std::string before = readFile("Data/Mission/m3.txt");
  std::string out = succeed(1);
  EXPECT_EQ(out.find("unlocked map"), std::string::npos);
  EXPECT_EQ(readFile("Data/Mission/m3.txt"), before);
  EXPECT_EQ(gm.missionIndex, 2);
  EXPECT_TRUE(gm.nextLevelFound);
}

TEST_F(SuccessGl, EndOfTheChainOffersOnlyTheMainMenu) {
  succeed(2);
  EXPECT_FALSE(gm.nextLevelFound);
  EXPECT_EQ(gm.maxItem, 0);
  EXPECT_EQ(gm.selectedItem, 0);
  EXPECT_EQ(gm.missionIndex, 2);
  EXPECT_TRUE(gm.successShown);
}

TEST_F(SuccessGl, NextLevelOutsideDataIsNeverWritten) {
  gm.mission->missions[0].nextLevel = "Data/../m2.txt";
  gm.mission->missions[1].file = "Data/../m2.txt";
  succeed(0);
  EXPECT_FALSE(fileExists("m2.txt"));
  EXPECT_TRUE(gm.nextLevelFound);
}

// Alpha blend of a colour channel over a background channel.
double over(double src, double alpha, double dst) { return src * alpha + dst * (1 - alpha); }
int byte(double v) { return static_cast<int>(std::lround(v * 255)); }

// ---- HUD bars, messages and text alignment ----

TEST(MenuGl, HudBarsHaveTheirPlacesAndColours) {
  Menu m;
  struct Probe {
    const char* what;
    int x, y;  // from the top-left corner
    double r, g, b;
  };
  double bg = over(0.6, 0.3, 0), fill = over(0.6, 0.5, bg), marker = over(0.9, 0.5, fill);
  // blood 50 fills 80 px, target 40 marks x = 64, 2 s of 8 used leaves 120 px of time bar.
  const Probe calm[] = {
      {"fill", 60 + 10, 40 + 7, fill, 0, 0},
      {"fill end", 60 + 79, 40 + 7, fill, 0, 0},
      {"background", 60 + 80, 40 + 7, bg, 0, 0},
      {"background end", 60 + 159, 40 + 14, bg, 0, 0},
      {"right of bar", 60 + 160, 40 + 7, 0, 0, 0},
      {"marker", 60 + 64, 40 + 3, marker, 0, 0},
      {"time bar", 60 + 100, 40 + 17, 0.16, 0.16, 0.16},
      {"time bar end", 60 + 119, 40 + 19, 0.16, 0.16, 0.16},
      {"after time bar", 60 + 120, 40 + 17, 0, 0, 0},
      {"left margin", 59, 40 + 7, 0, 0, 0},
  };
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  m.showHUD(50, 40, 2, 8);
  for (const Probe& p : calm) {
    Rgb c = FrameGrab::pixel(p.x, p.y);
    EXPECT_NEAR(c.r, byte(p.r), 2) << p.what;
    EXPECT_NEAR(c.g, byte(p.g), 2) << p.what;
    EXPECT_NEAR(c.b, byte(p.b), 2) << p.what;
  }
  // Over five of eight seconds the time bar turns yellow; used up, it is gone.
  glClear(GL_COLOR_BUFFER_BIT);
  m.showHUD(0, 0, 6, 8);
  Rgb yellow = FrameGrab::pixel(60 + 10, 40 + 17);
  EXPECT_NEAR(yellow.r, byte(0.8), 2);
  EXPECT_NEAR(yellow.g, byte(0.8), 2);
  EXPECT_NEAR(yellow.b, 0, 2);
  EXPECT_NEAR(FrameGrab::pixel(60 + 64, 40 + 3).r, byte(bg), 2);  // no marker, no fill
  glClear(GL_COLOR_BUFFER_BIT);
  m.showHUD(0, 0, 8, 8);
  EXPECT_EQ(FrameGrab::pixel(60 + 10, 40 + 17), (Rgb{0, 0, 0}));
}

TEST(MenuGl, FiveMessagesShowTheLastThreeFromY60) {
  Platform::setTime(5000);
  Menu m(GLUT_BITMAP_HELVETICA_12, 12);
  const char* texts[] = {"a", "bb", "MMMMMMMMMMMMMMMMMMMM", "MMMMMMMMMM", "MMMMM"};
  for (const char* t : texts) m.addMessage(t);
  m.removeMessage(3000);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  m.showMessage();
  const Rgb black{0, 0, 0};
  int w = Platform::windowWidth();
  for (int row = 0; row < 3; ++row) {
    const char* t = texts[2 + row];
    Ink ink = inkOnBaseline(60 + 20 * row, black, 10);
    ASSERT_GT(ink.count, 0) << t;
    float width = m.returnBitmapWidth(t);
    EXPECT_NEAR(ink.left, w / 2 - width / 2, 2) << t;
    EXPECT_NEAR(ink.right, w / 2 + width / 2, 3) << t;
  }
  EXPECT_EQ(inkOnBaseline(120, black, 12).count, 0);
  EXPECT_EQ(inkOnBaseline(48, black, 10).count, 0);
  Platform::setClock({});
}

TEST(MenuGl, TextAlignmentAndTheWidthField) {
  Menu m;
  EXPECT_EQ(m.returnBitmapWidth(""), 0.0f);
  float full = m.returnBitmapWidth("MAIN MENU");
  ASSERT_GT(full, 0.0f);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  m.renderBitmapStringCenter(200, 100, "MAIN MENU");
  EXPECT_FLOAT_EQ(m.width, full / 2);
  m.renderBitmapString(60, 200, "MAIN MENU", true);
  EXPECT_FLOAT_EQ(m.width, full);
  Ink centred = inkOnBaseline(100, {0, 0, 0});
  EXPECT_NEAR(centred.left, 200 - full / 2, 2);
  Ink right = inkOnBaseline(200, {0, 0, 0});
  EXPECT_NEAR(right.right, Platform::windowWidth() - 60, 3);
  m.renderBitmapString(0, 300, "", false);
  EXPECT_EQ(m.width, 0.0f);
}

}  // namespace
