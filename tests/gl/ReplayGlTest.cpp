// The same scripted play-through, run twice on fresh game objects in one
// process, gives the same game state frame by frame, to the last bit: a play
// test that reads the wall clock, uninitialised memory, an unseeded random
// number or state left from an earlier level would tell the two runs apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "TestSupport.h"
#include "game/MissionLogic.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Objectives.h"

namespace {

void put(std::ostringstream& s, D3Vector v) {
  s << std::hexfloat << v.x << ' ' << v.y << ' ' << v.z << ' ';
}

// The state one frame leaves: the eye and its view, the insect's blood and
// budget, the mission state, and where every object is and which frame it shows.
std::string snapshot(GameDriver& d) {
  std::ostringstream s;
  put(s, d.camera().position);
  put(s, d.camera().getViewVector());
  s << std::hexfloat << d.menu().bulletTimeUsed << ' ' << d.menu().missionStatus << ' ';
  if (SceneObject* p = d.player()) s << p->blood << ' ' << p->itemsFound << ' ';
  if (LevelLoader* l = d.loader()) {
    for (SceneObject* o : l->allObjects) {
      put(s, o->position);
      s << o->currentAnim << ' ';
      if (o->currentAnim >= 0 && o->currentAnim < static_cast<int>(o->anims.size()))
        s << o->anims[o->currentAnim].current << ' ' << o->anims[o->currentAnim].blend << ' ';
    }
  }
  return s.str();
}

// Living Room from the menus: a walk, take-off, bullet time to the table's fruit
// bowl, then on to the shelf's bowl, which wins the mission.
std::vector<std::string> playLivingRoom() {
  ScratchDir scratch;
  copyGameData();
  GameDriver d;
  d.start();
  std::vector<std::string> trace;
  std::string why;
  if (!d.startMission("Living Room", &why)) {
    ADD_FAILURE() << why;
    return trace;
  }
  auto sample = [&] { trace.push_back(snapshot(d)); };
  d.press('w');
  for (int i = 0; i < 50; i++) {
    d.frame();
    sample();
  }
  d.release('w');
  d.tap(' ');
  d.tap('b');
  MissionLogic* ml = d.missionLogic();
  EXPECT_TRUE(d.flyTo(D3Vector(0, 6, -2), 0.0f, 20, [&] {
    sample();
    return ml->objectives.locationReached[0];
  })) << "the table's bowl was not reached";
  d.tap('b');
  EXPECT_TRUE(d.flyTo(D3Vector(8, 10.5f, -13.1f), 0.0f, 20, [&] {
    sample();
    return d.menu().missionStatus != -1;
  })) << "the shelf's bowl was not reached";
  EXPECT_EQ(d.menu().missionStatus, 1) << "the mission was not won";
  return trace;
}

TEST(Replay, TheSamePlayThroughGivesTheSameStateInEveryFrame) {
  std::vector<std::string> first = playLivingRoom();
  std::vector<std::string> second = playLivingRoom();
  ASSERT_GT(first.size(), 100u);
  ASSERT_NE(first.front(), first.back()) << "the play-through changed nothing";
  ASSERT_EQ(first.size(), second.size()) << "the two runs took different numbers of frames";
  for (size_t i = 0; i < first.size(); i++) {
    ASSERT_EQ(first[i], second[i]) << "the runs part at frame " << i;
  }
}

}  // namespace
