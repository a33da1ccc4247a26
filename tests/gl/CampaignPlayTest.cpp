// Play-throughs of the shipped campaign on the real game objects: each mission
// is started through the menus and played to victory with scripted keys and
// pointer motion (the insect is steered, never placed), then the success
// screen must be up and the next mission unlocked on disk. The whole chain is
// also played from the shipped list, every unlock made by winning, and two
// missions are lost to humans that still move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "TestSupport.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// Where the insect is, its blood and the mission state, for failure messages.
std::string where(GameDriver& d) {
  std::ostringstream s;
  D3Vector p = d.camera().position;
  s << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
  if (d.player()) s << " blood " << d.player()->blood << " eggs " << d.player()->itemsFound;
  s << " status " << d.menu().missionStatus << " frame " << d.frameCount() << "; messages:";
  for (const std::string& m : d.messagesSeen()) s << " [" << m << "]";
  return s.str();
}

bool missionOver(GameDriver& d) { return d.menu().missionStatus != -1; }

// Flies through the waypoints, then into the egg's box until it is taken.
void collectEgg(GameDriver& d, std::vector<D3Vector> waypoints, D3Vector egg) {
  for (const D3Vector& w : waypoints) {
    ASSERT_TRUE(d.flyTo(w, 1.0f, 15, [&] { return missionOver(d); }))
        << "waypoint not reached " << where(d);
  }
  if (missionOver(d)) return;
  int before = d.player()->itemsFound;
  // The eye aims half way up the egg's box.
  D3Vector aim = egg + D3Vector(0, 0.7f, 0);
  ASSERT_TRUE(
      d.flyTo(aim, 0.0f, 15, [&] { return d.player()->itemsFound > before || missionOver(d); }))
      << "egg at (" << egg.x << ", " << egg.y << ", " << egg.z << ") not taken " << where(d);
}

// Walks up silently to a point behind a human, takes off in bullet time (both
// keys before the next frame, as one quick hand would), flies just inside the
// back of its force box and hovers there, clear of its body, until `done`.
void biteFromBehind(GameDriver& d, int humanId, D3Vector behind, D3Vector inside,
                    const std::function<bool()>& done) {
  auto* human = static_cast<PushingSceneObject*>(d.objectById(humanId));
  ASSERT_NE(human, nullptr);
  ASSERT_EQ(human->creatureKind, 0);
  ASSERT_TRUE(d.walkTo(behind, 0.3f, 15)) << "could not walk behind the human " << where(d);
  d.lookAt(inside);
  d.press(' ');
  d.release(' ');
  d.press('b');
  d.release('b');
  ASSERT_EQ(d.ctrlMode(), Controls::kFly);
  ASSERT_TRUE(d.controls().bulletTime);
  ASSERT_TRUE(
      d.flyTo(inside, 0.0f, 5, [&] { return d.menu().gameLogic.enteredBBox(human) || done(); }))
      << "did not reach the human's back " << where(d);
  ASSERT_TRUE(d.runUntil(done, 500)) << "bite did not succeed " << where(d);
  EXPECT_TRUE(human->bitten);
}

// Living Room: the two fruit bowls, on the table and on top of the shelf.
void playLivingRoom(GameDriver& d) {
  MissionLogic* ml = d.missionLogic();
  ASSERT_TRUE(
      d.flyTo(D3Vector(0, 6, -2), 0.0f, 20, [&] { return ml->objectives.locationReached[0]; }))
      << "table bowl " << where(d);
  ASSERT_TRUE(d.flyTo(D3Vector(8, 10.5f, -13.1f), 0.0f, 20, [&] { return missionOver(d); }))
      << "shelf bowl " << where(d);
}

// Bedroom: three eggs (shelf top, bed, floor), keeping clear of the lamp's
// pull and the plug on the south wall behind the start.
void playBedroom(GameDriver& d) {
  collectEgg(d, {D3Vector(6, 5, 6), D3Vector(9, 12, -10)}, D3Vector(10.9f, 9, -14));
  collectEgg(d, {D3Vector(2, 8, -8)}, D3Vector(-8.5f, 2.6f, -8.5f));
  collectEgg(d, {D3Vector(-10, 3.5f, -6.5f)}, D3Vector(-10, 0, -5));
}

// Tiled Hall: bite the man standing at (-4, 0, -9), facing the north window,
// away from the start. His box reaches 1 behind him, his back 0.6.
void playTiledHall(GameDriver& d) {
  biteFromBehind(d, 4, D3Vector(-4, 0, -6.5f), D3Vector(-4, 1.5f, -8.2f),
                 [&] { return missionOver(d); });
}

// Garden Room: she watches the north window from (2, 0, -11). Walk (silently,
// behind her) over the two eggs on the floor, then suck her from behind past 36
// blood. Her box reaches 1.15 behind her, the hem of her skirt 0.86 (above
// the insect's hover height). The birds wait outside the windows, out of sight
// and earshot of all this: checked on every frame, neither notices the insect.
void playGardenRoom(GameDriver& d) {
  bool birdsStirred = false;
  auto watchBirds = [&] {
    for (int id : {5, 6}) {
      SceneObject* bird = d.objectById(id);
      birdsStirred = birdsStirred || bird->reactionFlagA || bird->reactionFlagB ||
                     bird->isRotating() || bird->isTranslating();
    }
  };
  for (int id : {5, 6}) ASSERT_EQ(d.objectById(id)->creatureKind, 1) << "object " << id;
  for (D3Vector egg : {D3Vector(-6, 0, 4), D3Vector(8, 0, 8)}) {
    int before = d.player()->itemsFound;
    ASSERT_TRUE(d.walkTo(egg, 0.0f, 15,
                         [&] {
                           watchBirds();
                           return d.player()->itemsFound > before;
                         }))
        << "egg at (" << egg.x << ", " << egg.z << ") not taken on foot " << where(d);
  }
  biteFromBehind(d, 4, D3Vector(2, 0, -8.6f), D3Vector(2, 1.2f, -9.95f), [&] {
    watchBirds();
    return missionOver(d);
  });
  EXPECT_FALSE(birdsStirred);
}

// Kitchen: on foot to the three eggs on the floor (west wall, by the worktop, east
// side), round the chair south of the table.
void playKitchen(GameDriver& d) {
  bool flew = false;
  const std::vector<std::vector<D3Vector>> ways = {
      {D3Vector(-11, 0, -2)}, {D3Vector(-3, 0, -5)}, {D3Vector(0, 0, 9), D3Vector(11, 0, 6)}};
  for (const std::vector<D3Vector>& way : ways) {
    int before = d.player()->itemsFound;
    auto taken = [&] {
      flew = flew || d.ctrlMode() == Controls::kFly;
      return d.player()->itemsFound > before;
    };
    for (size_t i = 0; i + 1 < way.size(); i++)
      ASSERT_TRUE(d.walkTo(way[i], 0.5f, 15)) << "waypoint " << where(d);
    ASSERT_TRUE(d.walkTo(way.back(), 0.0f, 20, taken))
        << "egg at (" << way.back().x << ", " << way.back().z << ") not taken on foot " << where(d);
  }
  EXPECT_FALSE(flew) << "every egg is taken on foot";
}

// Child's Room: the egg on the bed, then into the fan's column in front of the
// wardrobe; hovering there, the insect is carried up to the ceiling and flies
// across to the bowl on top of the wardrobe.
void playChildsRoom(GameDriver& d) {
  collectEgg(d, {D3Vector(0, 6, -2)}, D3Vector(-2.2f, 3.6f, -6.3f));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(d.flyTo(D3Vector(7, 3, -1.5f), 0.6f, 15)) << "to the fan " << where(d);
  // Nothing held from here: only the fan carries the insect up.
  float before = d.camera().position.y;
  ASSERT_TRUE(d.runUntil([&] { return d.camera().position.y > 10.5f; }, 250))
      << "the fan did not lift the insect " << where(d);
  EXPECT_LT(before, 5.0f);
  ASSERT_TRUE(d.flyTo(D3Vector(9.75f, 9.6f, -6), 0.0f, 10, [&] { return missionOver(d); }))
      << "wardrobe bowl " << where(d);
}

// Conservatory: on foot (unheard) to the eggs among the plants, then up to the
// bowl on the table. In flight the birds hear the insect and come after it; they
// cannot hurt it.
void playConservatory(GameDriver& d) {
  bool birdsHeard = false;
  auto watchBirds = [&] {
    for (int id : {4, 5}) birdsHeard = birdsHeard || d.objectById(id)->reactionFlagB;
  };
  for (int id : {4, 5}) ASSERT_EQ(d.objectById(id)->creatureKind, 1) << "object " << id;
  // The last way passes under the table, between its legs.
  const std::vector<std::vector<D3Vector>> ways = {
      {D3Vector(-7, 0, -6)}, {D3Vector(0, 0, -6.5f)}, {D3Vector(7, 0, 6)}};
  for (const std::vector<D3Vector>& way : ways) {
    int before = d.player()->itemsFound;
    for (size_t i = 0; i + 1 < way.size(); i++)
      ASSERT_TRUE(d.walkTo(way[i], 0.5f, 15,
                           [&] {
                             watchBirds();
                             return false;
                           }))
          << "waypoint " << where(d);
    ASSERT_TRUE(d.walkTo(way.back(), 0.0f, 20,
                         [&] {
                           watchBirds();
                           return d.player()->itemsFound > before;
                         }))
        << "egg at (" << way.back().x << ", " << way.back().z << ") not taken on foot " << where(d);
  }
  EXPECT_FALSE(birdsHeard) << "walking is silent";
  auto heard = [&] {
    watchBirds();
    return missionOver(d);
  };
  ASSERT_TRUE(d.flyTo(D3Vector(2, 6, 8), 1.0f, 15, heard)) << where(d);
  ASSERT_TRUE(d.flyTo(D3Vector(4, 5.5f, 0), 0.0f, 15, heard)) << "table bowl " << where(d);
  EXPECT_TRUE(birdsHeard) << "the birds hear the flight";
}

// Hovers in a frozen human's box until the blood passes `blood`, then backs out
// of it, ends Zirpel Time and lands in the same moment (so no one hears a flight)
// and waits on the floor until the bar has filled up again.
void suckAndLeave(GameDriver& d, int humanId, float blood, D3Vector out) {
  auto* human = static_cast<PushingSceneObject*>(d.objectById(humanId));
  ASSERT_TRUE(d.runUntil([&] { return d.player()->blood > blood || missionOver(d); }, 500))
      << where(d);
  ASSERT_TRUE(human->bitten);
  ASSERT_TRUE(d.controls().bulletTime) << "Zirpel Time ran out on the human's back";
  ASSERT_TRUE(d.flyTo(out, 0.3f, 3,
                      [&] {
                        return !d.menu().gameLogic.enteredBBox(human) &&
                               (d.camera().position - out).length() < 0.3f;
                      }))
      << "could not back out " << where(d);
  ASSERT_TRUE(d.controls().bulletTime);
  d.press('b');
  d.release('b');
  d.press(' ');
  d.release(' ');
  ASSERT_EQ(d.ctrlMode(), Controls::kWalk);
  ASSERT_FALSE(d.controls().bulletTime);
  ASSERT_TRUE(d.runUntil([&] { return d.menu().bulletTimeUsed <= 0.0; }, 1000)) << where(d);
}

// Bathroom: he and she look out of the two north windows, 27 units apart, a step
// from the wall. The egg
// on the way, then him from behind for about 12 blood, land, wait for the bar, walk
// round the tub to behind her and suck her until the blood passes 50.
void playBathroom(GameDriver& d) {
  int before = d.player()->itemsFound;
  ASSERT_TRUE(
      d.walkTo(D3Vector(-5, 0, 1), 0.0f, 20, [&] { return d.player()->itemsFound > before; }))
      << "egg " << where(d);
  bool heard = false;
  auto watch = [&] {
    for (int id : {4, 5}) heard = heard || d.objectById(id)->reactionFlagA;
    return missionOver(d);
  };
  biteFromBehind(d, 4, D3Vector(-13.5f, 0, -10.55f), D3Vector(-13.5f, 1.5f, -12.25f), [&] {
    return watch() ||
           d.menu().gameLogic.enteredBBox(static_cast<PushingSceneObject*>(d.objectById(4)));
  });
  if (::testing::Test::HasFatalFailure()) return;
  suckAndLeave(d, 4, 42.0f, D3Vector(-13.5f, 1.5f, -10.35f));
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_LT(d.player()->blood, 50.0f) << "one Zirpel Time was enough";
  ASSERT_TRUE(d.walkTo(D3Vector(0, 0, -2), 0.5f, 20, watch)) << "round the tub " << where(d);
  biteFromBehind(d, 5, D3Vector(13.5f, 0, -10.55f), D3Vector(13.5f, 1.2f, -12.0f), watch);
  EXPECT_FALSE(heard) << "someone turned to the insect";
}

// Attic at Night: up from the start to the bowl on the table beside it and back down
// (all of it out of his earshot), on foot to both eggs (east, then west by the plug's
// box), then up behind the man at the far window and bitten past 36 blood, which wins
// on his back inside one Zirpel Time. Checked on every frame: he never hears or turns
// before the bite.
void playAttic(GameDriver& d) {
  auto* man = static_cast<PushingSceneObject*>(d.objectById(4));
  bool alarmed = false;
  auto watch = [&] {
    alarmed = alarmed || ((man->reactionFlagA || man->reactionFlagB) && !d.controls().bulletTime);
    return false;
  };
  d.tap(' ');
  // Straight up first, to pass over the table's edge.
  ASSERT_TRUE(d.flyTo(D3Vector(4.5f, 6, 9.5f), 0.5f, 5, watch)) << "over the table " << where(d);
  ASSERT_TRUE(d.flyTo(D3Vector(10, 5, 7), 0.0f, 5,
                      [&] { return watch() || d.missionLogic()->objectives.locationReached[0]; }))
      << "table bowl " << where(d);
  ASSERT_TRUE(d.flyTo(D3Vector(4.5f, 1, 10.5f), 0.5f, 5, watch)) << where(d);
  d.tap(' ');
  ASSERT_EQ(d.ctrlMode(), Controls::kWalk);
  ASSERT_TRUE(d.walkTo(D3Vector(4, 0, 3), 0.5f, 15, watch)) << "past the table " << where(d);
  for (D3Vector egg : {D3Vector(9, 0, 0), D3Vector(-8.5f, 0, 6)}) {
    int before = d.player()->itemsFound;
    ASSERT_TRUE(d.walkTo(egg, 0.0f, 20, [&] { return watch() || d.player()->itemsFound > before; }))
        << "egg at (" << egg.x << ", " << egg.z << ") not taken on foot " << where(d);
  }
  EXPECT_FALSE(alarmed) << "he noticed the insect before the bite";
  biteFromBehind(d, 4, D3Vector(-11.5f, 0, -8.55f), D3Vector(-11.5f, 1.5f, -10.25f),
                 [&] { return missionOver(d); });
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(d.controls().bulletTime) << "won on his back, inside one Zirpel Time";
  EXPECT_TRUE(man->stopped || man->stopPending);
}

struct MissionCase {
  const char* name;
  const char* file;
  std::function<void(GameDriver&)> play;
  const char* nextFile;  // empty for the last mission of the campaign
};
void PrintTo(const MissionCase& c, std::ostream* os) { *os << c.name; }

const std::vector<MissionCase>& campaign() {
  static const std::vector<MissionCase> cases = {
      {"Living Room", "Data/Mission/mission1.txt", playLivingRoom, "Data/Mission/mission5.txt"},
      {"Kitchen", "Data/Mission/mission5.txt", playKitchen, "Data/Mission/mission6.txt"},
      {"Child's Room", "Data/Mission/mission6.txt", playChildsRoom, "Data/Mission/mission2.txt"},
      {"Bedroom", "Data/Mission/mission2.txt", playBedroom, "Data/Mission/mission3.txt"},
      {"Tiled Hall", "Data/Mission/mission3.txt", playTiledHall, "Data/Mission/mission7.txt"},
      {"Conservatory", "Data/Mission/mission7.txt", playConservatory, "Data/Mission/mission4.txt"},
      {"Garden Room", "Data/Mission/mission4.txt", playGardenRoom, "Data/Mission/mission8.txt"},
      {"Bathroom", "Data/Mission/mission8.txt", playBathroom, "Data/Mission/mission9.txt"},
      {"Attic at Night", "Data/Mission/mission9.txt", playAttic, ""},
  };
  return cases;
}

// Reads the mission list from disk as a fresh start of the game would.
bool unlockedOnDisk(const std::string& file) {
  Mission m;
  m.load_mis();
  for (const mis& r : m.missions) {
    if (r.file == file) return r.unlocked;
  }
  return false;
}

// Unlocks a mission and every one before it in the list on disk with the
// game's own writer, as winning them in turn does: the new-game list lets the
// player reach only as many rows as there are unlocked missions.
void unlockUpTo(const std::string& file) {
  Mission m;
  m.load_mis();
  for (mis& r : m.missions) {
    if (!r.unlocked) {
      r.unlocked = true;
      ASSERT_TRUE(m.save_mis(r.file, &r));
    }
    if (r.file == file) return;
  }
  FAIL() << file << " is not in the mission list";
}

class CampaignPlay : public ::testing::TestWithParam<MissionCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_P(CampaignPlay, MissionIsWonThroughTheMenusAndUnlocksTheNext) {
  const MissionCase& c = GetParam();
  unlockUpTo(c.file);
  if (*c.nextFile) {
    ASSERT_FALSE(unlockedOnDisk(c.nextFile)) << "shipped already unlocked";
  }

  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission(c.name, &why)) << why;
  ASSERT_NE(d.player(), nullptr);
  int startFrame = d.frameCount();
  EXPECT_FLOAT_EQ(d.player()->blood, 30.0f);
  c.play(d);
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_EQ(d.menu().missionStatus, 1) << where(d);
  std::printf("%s won after %.1f s of play\n", c.name, (d.frameCount() - startFrame) * 0.02);
  EXPECT_GT(d.player()->blood, 0.0f);
  // The success screen is up over the paused level, with the menu controls.
  d.frame();
  EXPECT_TRUE(d.stateIs(GameDriver::kLevel));
  EXPECT_TRUE(d.menu().successShown);
  EXPECT_TRUE(d.controls().paused);
  EXPECT_EQ(d.ctrlMode(), Controls::kMenu);
  EXPECT_EQ(d.menu().missionStatus, 1);

  if (!*c.nextFile) {
    EXPECT_FALSE(d.menu().nextLevelFound);
    EXPECT_EQ(d.menu().maxItem, 0);  // only MAIN MENU
    return;
  }
  ASSERT_TRUE(d.menu().nextLevelFound);
  EXPECT_TRUE(unlockedOnDisk(c.nextFile)) << c.nextFile << " was not unlocked on disk";
  // START NEXT LEVEL loads the next mission's map.
  ASSERT_EQ(d.menu().selectedItem, 1);
  d.run(0.5);  // the screen takes a choice only after half a second
  d.chooseItem(1);
  ASSERT_TRUE(d.runUntil([&] { return d.menu().levelLoaded; }, 500));
  ASSERT_NE(d.currentMission(), nullptr);
  EXPECT_EQ(d.currentMission()->file, c.nextFile);
  EXPECT_TRUE(d.menu().briefingPending);
  ASSERT_NE(d.player(), nullptr);
  EXPECT_FLOAT_EQ(d.player()->blood, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(ShippedCampaign, CampaignPlay, ::testing::ValuesIn(campaign()),
                         [](const ::testing::TestParamInfo<MissionCase>& info) {
                           std::string n = info.param.name;
                           n.erase(std::remove_if(n.begin(), n.end(),
                                                  [](char c) { return !std::isalnum(c); }),
                                   n.end());
                           return n;
                         });

TEST(CampaignChain, TheWholeCampaignIsPlayedThroughFromTheFirstMission) {
  ScratchDir scratch;
  copyGameData();
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission(campaign().front().name, &why)) << why;
  for (size_t i = 0; i < campaign().size(); i++) {
    const MissionCase& c = campaign()[i];
    ASSERT_NE(d.currentMission(), nullptr);
    ASSERT_EQ(d.currentMission()->file, c.file);
    c.play(d);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(d.menu().missionStatus, 1) << c.name << " " << where(d);
    d.frame();
    if (!*c.nextFile) break;
    // START NEXT LEVEL on the success screen, then the next briefing.
    ASSERT_TRUE(d.menu().nextLevelFound) << c.name;
    d.run(0.5);  // the screen takes a choice only after half a second
    d.chooseItem(1);
    ASSERT_TRUE(d.beginLevel(&why)) << "after " << c.name << ": " << why;
  }
  // The last success screen offers only MAIN MENU; back there every mission is open.
  EXPECT_FALSE(d.menu().nextLevelFound);
  d.run(0.5);
  d.chooseItem(0);
  d.frame();
  ASSERT_TRUE(d.stateIs(GameDriver::kStartScreen));
  d.chooseItem(GameDriver::kNewGame);
  d.frame();
  ASSERT_TRUE(d.stateIs(GameDriver::kNewGame));
  EXPECT_EQ(d.menu().maxItem, static_cast<int>(campaign().size()));
  for (const MissionCase& c : campaign()) EXPECT_TRUE(unlockedOnDisk(c.file)) << c.file;
}

// Careful ways up to the man's back in the Tiled Hall. He faces the north window,
// alone; the insect starts out of his hearing, so taking off there does not turn him.
struct ApproachCase {
  const char* name;
  std::function<void(GameDriver&, const std::function<bool()>&)> approach;
};
void PrintTo(const ApproachCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ApproachCase>& approaches() {
  static const std::vector<ApproachCase> cases = {
      {"OnFootThenZirpelTime",
       [](GameDriver& d, const std::function<bool()>& done) {
         biteFromBehind(d, 4, D3Vector(-4, 0, -6.5f), D3Vector(-4, 1.5f, -8.2f), done);
       }},
      {"ZirpelTimeFromTheStart",
       [](GameDriver& d, const std::function<bool()>& done) {
         // A buzz carries 25 units: hovering at the start alarms nobody.
         d.tap(' ');
         ASSERT_EQ(d.ctrlMode(), Controls::kFly);
         d.run(2.0);
         EXPECT_FALSE(d.objectById(4)->reactionFlagB) << "he heard the start";
         EXPECT_FALSE(d.objectById(4)->isRotating());
         d.tap('b');
         ASSERT_TRUE(d.controls().bulletTime);
         // Straight over the floor to his back, then in; he hears the buzz and turns,
         // but slowly enough in Zirpel Time.
         ASSERT_TRUE(d.flyTo(D3Vector(-4, 1.5f, -6.8f), 0.5f, 7, done)) << where(d);
         ASSERT_TRUE(d.flyTo(D3Vector(-4, 1.5f, -8.2f), 0.0f, 3, done)) << where(d);
       }},
  };
  return cases;
}

class TiledHallApproach : public ::testing::TestWithParam<ApproachCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_P(TiledHallApproach, HeDoesNotSeeTheInsectBeforeTheBite) {
  unlockUpTo("Data/Mission/mission3.txt");
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Tiled Hall", &why)) << why;
  SceneObject* man = d.objectById(4);
  ASSERT_NE(man, nullptr);
  // He is the only person in the hall: no one else can see the way up to him.
  int people = 0;
  for (int id = 1; d.objectById(id); id++) people += d.objectById(id)->creatureKind == 0;
  EXPECT_EQ(people, 1);
  bool manSaw = false;
  // Checked every frame: a person that sees the insect turns to it (reactionFlagA)
  // or walks at it.
  auto done = [&] {
    manSaw = manSaw || man->reactionFlagA || man->isTranslating();
    return missionOver(d);
  };
  GetParam().approach(d, done);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(d.runUntil(done, 200)) << where(d);
  EXPECT_EQ(d.menu().missionStatus, 1) << where(d);
  EXPECT_TRUE(man->bitten);
  EXPECT_FALSE(manSaw);
  EXPECT_GT(d.player()->blood, 0.0f);
  EXPECT_LT(d.menu().bulletTimeUsed, d.menu().bulletTimeBudget);
}

INSTANTIATE_TEST_SUITE_P(TiledHall, TiledHallApproach, ::testing::ValuesIn(approaches()),
                         [](const ::testing::TestParamInfo<ApproachCase>& info) {
                           return info.param.name;
                         });

// The briefing's bite, key for key and second for second as a player types it, from a
// few steps behind each person in the Bathroom: Space, b, the left button half a second,
// w one second. Four seconds later the insect must still be in the bite zone, sucking,
// and then back out (s half a second) and land alive with the blood it took.
constexpr int kLeftButton = 0;  // the left mouse button, as GLUT numbers it: climb

struct RecipeCase {
  const char* name;
  int humanId;
  D3Vector start;  // where the insect stands on the floor, behind the person
  D3Vector back;   // the person's back at the height of the climb
};
void PrintTo(const RecipeCase& c, std::ostream* os) { *os << c.name; }

class BriefingRecipe : public ::testing::TestWithParam<RecipeCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_P(BriefingRecipe, TheBathroomBiteAsTheBriefingTellsItSucksAndGetsAway) {
  const RecipeCase& c = GetParam();
  unlockUpTo("Data/Mission/mission8.txt");
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Bathroom", &why)) << why;
  auto* human = static_cast<PushingSceneObject*>(d.objectById(c.humanId));
  ASSERT_NE(human, nullptr);
  ASSERT_TRUE(d.walkTo(c.start, 0.3f, 20)) << where(d);
  d.lookAt(D3Vector(c.back.x, d.camera().position.y, c.back.z));
  d.tap(' ');
  d.tap('b');
  d.mouseDown(kLeftButton);
  d.run(0.5);
  d.mouseUp(kLeftButton);
  d.hold('w', 1.0);
  d.run(4.0);
  EXPECT_TRUE(human->bitten) << where(d);
  EXPECT_TRUE(d.menu().gameLogic.enteredBBox(human)) << "not in the bite zone " << where(d);
  EXPECT_GT(d.player()->blood, 38.0f) << where(d);
  d.hold('s', 0.5);
  d.tap(' ');
  ASSERT_EQ(d.ctrlMode(), Controls::kWalk);
  d.run(2.0);
  EXPECT_EQ(d.menu().missionStatus, -1) << where(d);
  EXPECT_GT(d.player()->blood, 38.0f) << where(d);
}

INSTANTIATE_TEST_SUITE_P(
    Bathroom, BriefingRecipe,
    ::testing::Values(RecipeCase{"Him", 4, D3Vector(-13.5f, 0, -9.5f),
                                 D3Vector(-13.5f, 4, -13.05f)},
                      RecipeCase{"Her", 5, D3Vector(13.5f, 0, -9.5f), D3Vector(13.5f, 4, -13.05f)}),
    [](const ::testing::TestParamInfo<RecipeCase>& info) { return info.param.name; });

// Ways of losing a mission: touching a human while it still moves (walking or
// flying into the man in the Tiled Hall, taking off behind the man in the
// Bathroom without Zirpel Time, so he hears, turns and walks into the insect), or
// staying on a bitten human's back until Zirpel Time runs out.
struct LossCase {
  const char* name;
  const char* mission;
  const char* file;
  const char* nextFile;  // stays locked
  MissionLogic::LossCause cause;
  bool zirpelTime;  // the loss uses up Zirpel Time; otherwise the budget stays untouched
  int humanId;      // the human that kills the insect
  std::function<bool(GameDriver&)> touch;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

const std::vector<LossCase>& losses() {
  using Cause = MissionLogic::LossCause;
  static const std::vector<LossCase> cases = {
      {"WalkingIntoHim", "Tiled Hall", "Data/Mission/mission3.txt", "Data/Mission/mission7.txt",
       Cause::MovingHuman, false, 4,
       [](GameDriver& d) {
         return d.walkTo(D3Vector(-4, 0, -9), 0.0f, 15, [&] { return missionOver(d); });
       }},
      {"FlyingIntoHim", "Tiled Hall", "Data/Mission/mission3.txt", "Data/Mission/mission7.txt",
       Cause::MovingHuman, false, 4,
       [](GameDriver& d) {
         // Up to his back on foot, then into him in flight without bullet time.
         return d.walkTo(D3Vector(-4, 0, -6.5f), 0.3f, 15) &&
                d.flyTo(D3Vector(-4, 1.5f, -8.2f), 0.0f, 10, [&] { return missionOver(d); });
       }},
      {"TakingOffBehindHimUnslowed", "Bathroom", "Data/Mission/mission8.txt",
       "Data/Mission/mission9.txt", Cause::MovingHuman, false, 4,
       [](GameDriver& d) {
         // Behind him on foot, then up into the air without Zirpel Time: he hears the
         // buzz and turns round, and the insect flying on into him dies.
         if (!d.walkTo(D3Vector(-13.5f, 0, -10.55f), 0.3f, 20)) return false;
         d.tap(' ');
         auto* man = d.objectById(4);
         if (!d.runUntil([&] { return man->reactionFlagB || missionOver(d); }, 100)) return false;
         return d.flyTo(man->position + D3Vector(0, 1.5f, 0), 0.0f, 10,
                        [&] { return missionOver(d); });
       }},
      {"StayingOnHisBackPastZirpelTime", "Bathroom", "Data/Mission/mission8.txt",
       "Data/Mission/mission9.txt", Cause::ZirpelTimeEnded, true, 4,
       [](GameDriver& d) {
         biteFromBehind(d, 4, D3Vector(-13.5f, 0, -10.55f), D3Vector(-13.5f, 1.5f, -12.25f),
                        [&] { return missionOver(d); });
         return !::testing::Test::HasFatalFailure() && missionOver(d);
       }},
  };
  return cases;
}

class CampaignLoss : public ::testing::TestWithParam<LossCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_P(CampaignLoss, TouchingAMovingHumanEndsOnTheGameOverScreen) {
  const LossCase& c = GetParam();
  unlockUpTo(c.file);
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission(c.mission, &why)) << why;
  ASSERT_TRUE(c.touch(d)) << where(d);
  if (c.zirpelTime) {
    EXPECT_GT(d.menu().bulletTimeUsed, 0.0);
  } else {
    // No bullet time was used: the budget is untouched (a pause counts as none).
    EXPECT_EQ(d.menu().bulletTimeUsed, 0.0);
  }
  EXPECT_EQ(d.menu().missionStatus, 0) << where(d);
  EXPECT_EQ(d.missionLogic()->lossCause, c.cause);
  EXPECT_EQ(d.player()->blood, 0.0f);
  EXPECT_EQ(d.objectById(c.humanId)->bitten, c.zirpelTime);
  d.frame();
  EXPECT_TRUE(d.menu().gameOverShown);
  EXPECT_FALSE(d.menu().successShown);
  EXPECT_TRUE(d.controls().paused);
  EXPECT_EQ(d.ctrlMode(), Controls::kMenu);
  if (*c.nextFile) {
    EXPECT_FALSE(unlockedOnDisk(c.nextFile));
  }
  // RESTART loads the same mission again from scratch.
  ASSERT_EQ(d.menu().selectedItem, 1);
  d.run(0.5);  // the screen takes a choice only after half a second
  d.chooseItem(1);
  ASSERT_TRUE(d.runUntil([&] { return d.menu().levelLoaded; }, 500));
  ASSERT_NE(d.currentMission(), nullptr);
  EXPECT_EQ(d.currentMission()->file, c.file);
  EXPECT_EQ(d.menu().missionStatus, -1);
  ASSERT_NE(d.player(), nullptr);
  EXPECT_FLOAT_EQ(d.player()->blood, 30.0f);
}

INSTANTIATE_TEST_SUITE_P(ShippedCampaign, CampaignLoss, ::testing::ValuesIn(losses()),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                           return info.param.name;
                         });

}  // namespace
