// Menu and GameMenu rules that need no window: the list window arithmetic, the
// selection wrap, the timed message list on the scripted clock, pop-up labels.
#include <gtest/gtest.h>

#include <vector>

#include "app/Platform.h"
#include "math/Camera.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/Mission.h"
#include "world/mis.h"

namespace {

struct WindowCase {
  int selected, window, count;
  int firstShown;  // 1-based first entry on screen
};

TEST(GameMenuRules, ListWindowShowsTheRowsAroundTheSelection) {
  const WindowCase cases[] = {
      {10, 2, 10, 6},                // end of a long list: 6..10, the window stays full
      {3, 2, 10, 2},                 // selection on the second row: 2..6
      {1, 2, 10, 1},                 // top of the list
      {0, 2, 10, 1},                 // MAIN MENU selected
      {8, 2, 10, 6},                 // near the end the window no longer moves
      {4, 2, 4, 3},                  // short list (N <= 2W): never shifts back, 3 and 4 only
      {2, 2, 4, 1},   {5, 2, 5, 1},  // exactly one window
      {6, 2, 6, 2},   {1, 2, 0, 1},  // empty list
  };
  for (const WindowCase& c : cases)
    EXPECT_EQ(GameMenu::listWindowStart(c.selected, c.window, c.count) + 1, c.firstShown)
        << "selected " << c.selected << " of " << c.count;
}

TEST(GameMenuRules, SelectionWrapsAtBothEnds) {
  GameMenu gm;
  struct Step {
    int maxItem, start;
    bool up;
    int expected;
  };
  const Step steps[] = {
      {5, 0, true, 5}, {5, 5, false, 0}, {5, 3, true, 2},  {5, 3, false, 4},
      {0, 0, true, 0}, {0, 0, false, 0}, {1, 1, false, 0},
  };
  for (const Step& s : steps) {
    gm.maxItem = s.maxItem;
    gm.selectedItem = s.start;
    if (s.up)
      gm.goUp();
    else
      gm.goDown();
    EXPECT_EQ(gm.selectedItem, s.expected) << s.start << (s.up ? " up" : " down");
  }
}

TEST(GameMenuRules, SelectionSkipsWhatCannotBeChosen) {
  // The start screen has no entry 0; the new-game list greys its locked missions.
  GameMenu gm;
  auto campaignMission = [](bool unlocked) {
    mis m;
    m.unlocked = unlocked;
    return m;
  };
  struct Step {
    const char* what;
    int state, minItem, maxItem;
    std::vector<bool> unlocked;  // the new-game list's rows
    int start;
    bool up;
    int expected;
  };
  const Step steps[] = {
      {"start screen, up from the first", 0, 1, 5, {}, 1, true, 5},
      {"start screen, down from the last", 0, 1, 5, {}, 5, false, 1},
      {"start screen, down", 0, 1, 5, {}, 2, false, 3},
      {"list, locked second row on the way down", 1, 0, 2, {true, false, true}, 1, false, 0},
      {"list, locked second row on the way up", 1, 0, 2, {true, false, true}, 0, true, 1},
      {"list, unlocked rows in a row", 1, 0, 2, {true, true, false}, 1, false, 2},
      {"list, nothing unlocked", 1, 0, 0, {false, false}, 0, false, 0},
  };
  for (const Step& s : steps) {
    gm.state = s.state;
    gm.listMode = s.state == 1;
    gm.minItem = s.minItem;
    gm.maxItem = s.maxItem;
    gm.mission->menuMissions.clear();
    for (bool u : s.unlocked) gm.mission->menuMissions.push_back(campaignMission(u));
    gm.selectedItem = s.start;
    if (s.up)
      gm.goUp();
    else
      gm.goDown();
    EXPECT_EQ(gm.selectedItem, s.expected) << s.what;
    EXPECT_TRUE(gm.isSelectable(gm.selectedItem)) << s.what;
  }
}

TEST(GameMenuRules, BlockedInputIsIgnoredUntilItsTimeAndAStateChangeEndsTheBlock) {
  Platform::setTime(2000);
  GameMenu gm;
  gm.maxItem = 1;
  gm.selectedItem = 1;
  gm.blockInput(500);
  Platform::advance(499);
  gm.goDown();
  gm.goUp();
  gm.enterMenuItem();
  EXPECT_EQ(gm.selectedItem, 1);
  EXPECT_FALSE(gm.enterPressed);
  Platform::advance(1);
  gm.goDown();
  EXPECT_EQ(gm.selectedItem, 0);
  gm.enterMenuItem();
  EXPECT_TRUE(gm.enterPressed);
  // Leaving the screen (the Delete key) must not carry the block to the next one.
  gm.blockInput(500);
  gm.setMenuItem(4);
  gm.enterMenuItem();
  EXPECT_TRUE(gm.enterPressed);
  Platform::setClock({});
}

TEST(GameMenuRules, ConfirmationsAreDroppedWhileALevelLoads) {
  GameMenu gm;
  gm.state = 6;
  gm.levelLoaded = false;
  gm.enterMenuItem();
  EXPECT_FALSE(gm.enterPressed);
  gm.levelLoaded = true;
  gm.enterMenuItem();
  EXPECT_TRUE(gm.enterPressed);
  gm.state = 0;
  gm.enterPressed = false;
  gm.enterMenuItem();
  EXPECT_TRUE(gm.enterPressed);
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::setTime(10000); }
  void TearDown() override { Platform::setClock({}); }
  Menu menu;
};

TEST_F(MessagesTest, OnlyTheThreeNewestSurviveAFrame) {
  for (const char* t : {"one", "two", "three", "four", "five"}) menu.addMessage(t);
  menu.removeMessage(3000);
  EXPECT_EQ(menu.messages, (std::vector<std::string>{"three", "four", "five"}));
  EXPECT_EQ(menu.messageTimes.size(), 3u);
}

TEST_F(MessagesTest, AMessageLivesExactlyItsAgeLimit) {
  menu.addMessage("old");
  Platform::advance(1000);
  menu.addMessage("new");
  struct Step {
    int advance;
    size_t live;
  };
  // "old" was added at t, "new" at t + 1000.
  const Step steps[] = {{2000, 2}, {1, 1}, {999, 1}, {1, 0}};
  for (const Step& s : steps) {
    Platform::advance(s.advance);
    menu.removeMessage(3000);
    EXPECT_EQ(menu.messages.size(), s.live) << "at " << Platform::elapsedMs();
  }
}

TEST(MenuLabels, ListPathsShowTheirFileNames) {
  EXPECT_EQ(Menu::modelLabel("Data/Models/Furniture/chair.md2"), "chair");
  EXPECT_EQ(Menu::fileLabel("Data/Textures/wood.jpg"), "wood.jpg");
  EXPECT_EQ(Menu::fileLabel("plain.png"), "plain.png");
  EXPECT_EQ(Menu::modelLabel("a/b.c"), "b.c");
}

TEST(MenuPopup, DeleteRequestOnlyWhenTheLevelHasObjects) {
  GameMenu gm;
  Menu::gm = &gm;
  Menu::processMainMenu(1);
  EXPECT_FALSE(gm.deleteRequested);
  Menu::processMainMenu(0);
  Menu::processMainMenu(99);
  EXPECT_FALSE(gm.deleteRequested);
  Menu::gm = nullptr;
}

}  // namespace
