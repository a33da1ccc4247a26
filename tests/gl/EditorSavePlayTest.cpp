// The editor on a shipped level through the game's own menus and pop-up
// callbacks: whatever is selected, added or deleted before "Save map", the
// saved map still names the insect as its player, and playing it again puts
// the player in control of the insect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

const char* kInsect = "Data/Models/Insect/insect.md2";
const char* kMap = "Data/Level/level1.txt";

int modelIndex(LevelLoader* l, const std::string& model) {
  for (size_t i = 0; i < l->modelList.size(); i++)
    if (l->modelList[i].model == model) return static_cast<int>(i);
  return -1;
}

struct EditCase {
  const char* name;
  std::function<void(GameDriver&)> edit;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorSavePlay : public ::testing::TestWithParam<EditCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_P(EditorSavePlay, SavedMapKeepsTheInsectAsItsPlayer) {
  {
    GameDriver d;
    d.start();
    d.frame();
    d.chooseItem(3);  // EDITOR
    d.frame();
    int row = 0;
    // The editor lists every mission of the list in its order.
    for (size_t i = 0; i < d.menu().mission->missions.size(); i++)
      if (d.menu().mission->missions[i].map == kMap) row = static_cast<int>(i) + 1;
    ASSERT_GT(row, 0);
    d.chooseItem(row);
    ASSERT_TRUE(d.runUntil([&] { return d.menu().levelLoaded; }, 500));
    ASSERT_TRUE(d.menu().editingLevel);
    ASSERT_NE(d.player(), nullptr);
    ASSERT_EQ(d.player()->model->name, kInsect);

    GetParam().edit(d);
    d.frame();
    ASSERT_NE(d.player(), nullptr);
    ASSERT_NE(d.player()->model->name, kInsect) << "the edit should select another object";
    Menu::processMainMenu(2);  // "Save map"
  }

  LevelLoader reread;
  ASSERT_TRUE(reread.load_map(kMap, 0));
  std::vector<std::string> players;
  for (const obj2load& r : reread.levelObjects)
    if (r.isPlayer) players.push_back(r.model);
  EXPECT_EQ(players, std::vector<std::string>{kInsect});

  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Living Room", &why)) << why;
  ASSERT_NE(d.player(), nullptr);
  EXPECT_EQ(d.player()->model->name, kInsect);
  EXPECT_EQ(d.loader()->players.size(), 1u);
}

const EditCase kEdits[] = {
    {"add_a_table",
     [](GameDriver& d) {
       int i = modelIndex(d.loader(), "Data/Models/Furniture/table.md2");
       ASSERT_GE(i, 0);
       Menu::addObj(i);  // "Add new object"
     }},
    {"tab_to_the_next_object", [](GameDriver& d) { d.tap(9); }},
    {"select_the_table_from_the_pop_up", [](GameDriver& d) { Menu::selectObj(4); }},
    {"delete_the_object_before_the_insect",
     [](GameDriver& d) {
       Menu::selectObj(1);        // the floor
       Menu::processMainMenu(1);  // "Delete selected object", done at the frame's end
       d.frame();
       Menu::selectObj(2);  // the sofa, now that the floor is gone
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditorSavePlay, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return i.param.name; });

}  // namespace
