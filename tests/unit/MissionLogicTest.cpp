// Mission objectives frame by frame: the blood goal and its hysteresis, eggs,
// plugs and their sickness, deadly and safe bites, bite targets, key locations,
// the world drain, and missions that can or cannot be won.
// Sections: touches and the blood goal; eggs; plugs; bite targets and key locations; missions that
// cannot be won; the world drain; no player, clearing and losses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "render/SceneObject.h"
#include "world/LevelLoader.h"

namespace {

using Messages = std::vector<std::string>;

// A loader holding a player and whatever pushing objects a test adds.
struct Level {
  Camera cam;
  LevelLoader loader;
  MissionLogic ml;
  SceneObject player;
  // Each object lives in its own heap block, so the raw pointers handed to the loader's lists stay
  // valid when this vector grows.
  std::vector<std::unique_ptr<PushingSceneObject>> owned;

  // The loader and the mission logic keep pointers to members of this struct, so a Level has to
  // stay where it was built. The player goes into both lists: the rules find it through players,
  // and its place in allObjects shifts the ids given by add().
  Level() {
    player.isPlayer = true;
    player.id = 1;
    loader.players.push_back(&player);
    loader.allObjects.push_back(&player);
    ml.loader = &loader;
    ml.camera = &cam;
  }
  // Builds an object, files it in the loader's lists and returns a pointer that is good for as
  // long as the Level lives. Neither stopped nor stopPending is set here, so a human (kind 0) from
  // this call counts as moving until the test freezes it.
  PushingSceneObject* add(int kind, bool world, D3Vector at) {
    owned.push_back(std::make_unique<PushingSceneObject>());
    PushingSceneObject* o = owned.back().get();
    o->creatureKind = kind;
    o->isWorld = world;
    // The size is read before the object is pushed. The player already holds slot one and id 1, so
    // the first object added gets id 2 and the next id 3.
    o->id = static_cast<int>(loader.allObjects.size()) + 1;
    o->setPosition(at, true);
    loader.allObjects.push_back(o);
    loader.pushingObjects.push_back(o);
    if (world) {
      loader.worldPushingObjects.push_back(o);
      loader.worldObjects.push_back(o);
    } else {
      loader.otherPushingObjects.push_back(o);
    }
    return o;
  }
  // Only the goal is set. The player's blood stays as it was, so a test gives it a value of its
  // own where the exact amount matters.
  void bloodGoal(int amount) {
    ml.objectives.bloodGoal = true;
    ml.objectives.bloodDone = false;
    ml.objectives.bloodAmount = amount;
    ml.objectives.hasObjectives = true;
  }
  // Empties the list as it reads it, so each expectation sees only what was posted since the
  // previous take(). An empty result therefore proves that a message was not repeated.
  Messages take() {
    Messages m = ml.messages;
    ml.messages.clear();
    return m;
  }
};

// ---- touches and the blood goal ----

// A touch costs blood in its own frame only: a wall brushed on foot (free there)
// must not be paid for at the next touch in Zirpel Time, such as a bite.
TEST(MissionLogic, ATouchOfTheRoomIsForgottenWhenItsFrameIsOver) {
  Level l;
  SceneObject room;
  room.isWorld = true;
  l.loader.worldObjects.insert(l.loader.worldObjects.begin(), &room);  // maps start with it
  l.add(3, true, D3Vector(50, 0, 50));                                 // a plug, far away
  PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
  const float start = l.player.blood;
  // On foot the insect brushes the wall: walls cost nothing outside Zirpel Time.
  room.collided = l.player.collided = true;
  l.ml.setTime(0.1);
  l.ml.checkMissionStatus();
  EXPECT_FLOAT_EQ(l.player.blood, start);
  // In Zirpel Time it touches only the frozen human it bites.
  l.ml.bulletTime = true;
  human->stopped = true;
  human->collided = l.player.collided = true;
  l.ml.setTime(0.1);
  l.ml.checkMissionStatus();
  EXPECT_FLOAT_EQ(l.player.blood, start) << "the old wall touch was paid in Zirpel Time";
  // A wall touched now, in Zirpel Time, costs what it should.
  room.collided = l.player.collided = true;
  l.ml.setTime(0.1);
  l.ml.checkMissionStatus();
  EXPECT_NEAR(l.player.blood, start - 1.5f, 1e-4f);
}

TEST(MissionLogic, BloodGoalSwitchesOnAboveTheAmountAndOffAtIt) {
  Level l;
  l.bloodGoal(30);
  PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
  // A human has to be frozen to be sucked; touching this one while it moved would set the blood to
  // zero instead.
  human->stopped = true;
  l.player.blood = 29.9f;
  l.ml.setTime(0.1);
  l.ml.checkMLFB(human);  // one 0.1 s suck at 2 per second
  EXPECT_NEAR(l.player.blood, 30.1f, 1e-5f);
  EXPECT_TRUE(human->bitten);
  // The status is 1 for won, 0 for lost and -1 while the mission is still open.
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
  EXPECT_EQ(l.take(), Messages{"Mhmmm tasty - enough blood sucked in!"});
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
  EXPECT_EQ(l.take(), Messages{});  // posted once, not every frame
  // Exactly the amount is not enough: the goal was done at 30.1 and opens again at 30.0, with its
  // own message, so a won blood goal can be lost again.
  l.player.blood = 30.0f;
  EXPECT_EQ(l.ml.checkMissionStatus(), -1);
  EXPECT_EQ(l.take(), Messages{"Gimme more blood!"});
  EXPECT_EQ(l.ml.checkMissionStatus(), -1);
  EXPECT_EQ(l.take(), Messages{});
}

TEST(MissionLogic, BloodOnlyMissionSucceedsOnTheFrameTheBloodFirstRisesAbove) {
  Level l;
  l.bloodGoal(31);
  PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
  human->stopPending = true;  // freezing counts as frozen
  l.player.blood = 30.0f;
  // 0.125 s frames add exactly 0.25: 30.25, 30.5, 30.75, 31 (not above), 31.25.
  std::vector<int> statuses;
  for (int frame = 0; frame < 6; frame++) {
    // Both 0.125 and the 0.25 it adds are exact in binary, so the fourth frame lands on 31
    // precisely and really tests the "not above" case.
    l.ml.setTime(0.125);
    l.ml.checkMLFB(human);
    statuses.push_back(l.ml.checkMissionStatus());
  }
  EXPECT_EQ(statuses, (std::vector<int>{-1, -1, -1, -1, 1, 1}));
}

TEST(MissionLogic, MovingHumanKillsAndTheNextStatusIsFailure) {
  Level l;
  l.bloodGoal(50);
  PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
  l.player.blood = 45.0f;
  l.ml.setTime(0.02);
  l.ml.checkMLFB(human);
  // A deadly touch empties the blood at once inside checkMLFB, whatever the frame time; the status
  // call afterwards only reports the loss.
  EXPECT_EQ(l.player.blood, 0.0f);
  EXPECT_FALSE(human->bitten);
  EXPECT_EQ(l.ml.checkMissionStatus(), 0);
}

// ---- eggs ----

TEST(MissionLogic, FindingEggsCountsDownToAllFound) {
  Level l;
  l.ml.objectives.findItem = true;
  l.ml.objectives.itemCount = 3;
  l.ml.objectives.itemsDone = false;
  l.ml.objectives.hasObjectives = true;
  const Messages expected[] = {
      {"2 objects missing"}, {"1 objects missing"}, {"You have found all objects"}, {}};
  const int statusAfter[] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    // A new egg is needed each round because a found one is moved away, here from (3, 1, 2) to x 0
    // and y -1000. The fourth egg is still counted in itemsFound, but the goal is closed by then
    // and posts nothing.
    PushingSceneObject* egg = l.add(2, true, D3Vector(3, 1, 2));
    l.ml.setTime(0.02);
    l.ml.checkMLFB(egg);
    EXPECT_EQ(l.take(), expected[i]);
    EXPECT_EQ(l.player.itemsFound, i + 1);
    EXPECT_FLOAT_EQ(egg->getPosition().y, -1000.0f);
    EXPECT_FLOAT_EQ(egg->getPosition().x, 0.0f);
    EXPECT_EQ(l.ml.checkMissionStatus(), statusAfter[i]);
  }
}

TEST(MissionLogic, EggGoalOfZeroIsCompleteAtTheFirstEgg) {
  Level l;
  l.ml.objectives.findItem = true;
  l.ml.objectives.itemCount = 0;
  l.ml.objectives.itemsDone = false;
  l.ml.objectives.hasObjectives = true;
  // Completion is decided when an egg is touched: one found against a goal of zero is already
  // enough, and no "missing" line comes first.
  l.ml.checkMLFB(l.add(2, true, D3Vector(0, 0, 0)));
  EXPECT_EQ(l.take(), Messages{"You have found all objects"});
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
}

// ---- plugs ----

TEST(MissionLogic, PlugSicknessGrowsAsTheInsectComesCloser) {
  struct Case {
    float distance;
    int level;
  } cases[] = {{5, 15}, {19.5f, 1}, {25, 1}, {0.5f, 19}, {0, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Level l;
    PushingSceneObject* plug = l.add(3, true, D3Vector(1, 2, 3));
    // The distance is measured from the camera, not from the player object, so moving the camera
    // along z sets it directly.
    l.cam.setPosition(D3Vector(1, 2, 3 + c.distance));
    l.player.blood = 40;
    l.ml.setTime(0.05);
    l.ml.checkMLFB(plug);
    EXPECT_TRUE(l.ml.sick);
    EXPECT_EQ(l.ml.sicknessLevel, c.level);
    // A plug drains 1 blood per second, at any of these distances: 40 minus 0.05 after one 0.05 s
    // frame.
    EXPECT_NEAR(l.player.blood, 39.95f, 1e-5f);
  }
}

TEST(MissionLogic, PlugMessageComesOncePerEntryAndTheStrongestPlugWins) {
  Level l;
  PushingSceneObject* near = l.add(3, true, D3Vector(0, 0, 0));
  PushingSceneObject* far = l.add(3, true, D3Vector(10, 0, 0));
  l.cam.setPosition(D3Vector(2, 0, 0));  // 2 from one plug, 8 from the other
  const char* sickText = "Arg, these anti zirpel plugs are making me sick.";
  // Frames inside both boxes; the level loop resets sick and its level after each.
  for (int frame = 0; frame < 3; frame++) {
    SCOPED_TRACE(frame);
    l.ml.setTime(0.02);
    l.ml.checkMLFB(far);
    l.ml.checkMLFB(near);
    // The far plug at distance 8 is worth 12 and the near one at 2 is worth 18; the stronger value
    // is kept and the two are not added up.
    EXPECT_EQ(l.ml.sicknessLevel, 18);
    EXPECT_EQ(l.take(), frame == 0 ? Messages{sickText} : Messages{});
    // The message stays away in the next frames although sick is cleared here, so "already inside"
    // must not be worked out from that flag.
    l.ml.sick = false;
    l.ml.sicknessLevel = 1;
  }
  // Out of every box for a frame, then back in: the message comes again.
  l.ml.setTime(0.02);
  // setTime marks the start of a frame. Two calls with no checkMLFB between them make one frame
  // without any plug contact, which is what counts as having left.
  l.ml.setTime(0.02);
  l.ml.checkMLFB(near);
  EXPECT_EQ(l.take(), Messages{sickText});
}

// ---- bite targets and key locations ----

TEST(MissionLogic, BiteTargetsCompleteOnceEveryTargetWasSucked) {
  Level l;
  PushingSceneObject* a = l.add(0, false, D3Vector(0, 0, 0));
  PushingSceneObject* b = l.add(0, false, D3Vector(5, 0, 0));
  l.ml.objectives.bite = true;
  l.ml.objectives.biteDone = false;
  // The two lists run in parallel: bitten[i] belongs to the object whose id is biteTargets[i], so
  // they need the same length.
  l.ml.objectives.biteTargets = {a->id, b->id};
  l.ml.objectives.bitten = {false, false};
  l.ml.objectives.hasObjectives = true;
  a->stopped = true;
  l.ml.setTime(0.1);
  l.ml.checkMLFB(a);
  EXPECT_EQ(l.ml.checkMissionStatus(), -1);
  EXPECT_EQ(l.take(), Messages{});
  a->bitten = false;  // a target once bitten stays bitten for the goal
  b->stopPending = true;
  l.ml.checkMLFB(b);
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
  EXPECT_EQ(l.take(), Messages{"Good job - you have sucked them all!"});
  // Finishing switches the goal itself off, which is why the next status is still 1 but the
  // message does not come again.
  EXPECT_FALSE(l.ml.objectives.bite);
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
  EXPECT_EQ(l.take(), Messages{});
}

TEST(MissionLogic, KeyLocationsPostOncePerEntryAndFinishTogether) {
  Level l;
  PushingSceneObject* first = l.add(-1, true, D3Vector(0, 0, 0));
  PushingSceneObject* second = l.add(-1, true, D3Vector(20, 0, 0));
  l.ml.objectives.reachLocation = true;
  l.ml.objectives.locationsDone = false;
  l.ml.objectives.locations = {first->id, second->id};
  l.ml.objectives.locationReached = {false, false};
  l.ml.objectives.hasObjectives = true;
  const char* reached = "You have reached a key location";
  // Three frames in a row inside the same box count as one entry, so only the first posts. The
  // mission stays open because the second location has not been reached.
  for (int frame = 0; frame < 3; frame++) {
    l.ml.setTime(0.02);
    l.ml.checkMLFB(first);
    EXPECT_EQ(l.take(), frame == 0 ? Messages{reached} : Messages{});
    EXPECT_EQ(l.ml.checkMissionStatus(), -1);
  }
  l.ml.setTime(0.02);
  l.ml.checkMLFB(second);
  // The order matters: the entry is posted first, then the completion it causes.
  EXPECT_EQ(l.take(), (Messages{reached, "Yeah - all locations done!"}));
  EXPECT_EQ(l.ml.checkMissionStatus(), 1);
  // The goal is off now: staying inside posts nothing more.
  l.ml.setTime(0.02);
  l.ml.checkMLFB(second);
  EXPECT_EQ(l.take(), Messages{});
}

// ---- missions that cannot be won ----

TEST(MissionLogic, EmptyGoalListsAndMissingGoalsNeverSucceed) {
  struct Case {
    const char* what;
    bool reach, bite, objLine;
  } cases[] = {
      {"no goal line at all", false, false, false},
      {"key locations with no id", true, false, true},
      {"bite targets with no id", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Level l;
    l.ml.objectives.reachLocation = c.reach;
    l.ml.objectives.locationsDone = !c.reach;
    l.ml.objectives.bite = c.bite;
    l.ml.objectives.biteDone = !c.bite;
    l.ml.objectives.hasObjectives = c.objLine;
    PushingSceneObject* box = l.add(-1, true, D3Vector(0, 0, 0));
    for (int frame = 0; frame < 3; frame++) {
      l.ml.setTime(0.1);
      l.ml.checkMLFB(box);
      EXPECT_EQ(l.ml.checkMissionStatus(), -1);
    }
    l.player.blood = 0;
    EXPECT_EQ(l.ml.checkMissionStatus(), 0);  // only dying ends it
  }
}

// ---- the world drain ----

TEST(MissionLogic, TouchingTheWorldDrainsBlood) {
  struct Case {
    const char* what;
    bool bulletTime;
    float expected;
  } cases[] = {
      // Two touched world pushing objects at 10 per second each for 0.1 s.
      {"outside bullet time", false, 40 - 2 * 10 * 0.1f},
      // In bullet time the first two world objects count, at 15 per second each.
      {"in bullet time", true, 40 - 1 * 15 * 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Level l;
    SceneObject wall;  // a plain world object listed first
    wall.isWorld = true;
    // The wall goes in before the two add() calls, so worldObjects reads wall, p1, p2. It is not
    // in worldPushingObjects, so the two drain rules look at different objects.
    l.loader.worldObjects.push_back(&wall);
    PushingSceneObject* p1 = l.add(-1, true, D3Vector(0, 0, 0));
    PushingSceneObject* p2 = l.add(-1, true, D3Vector(0, 0, 0));
    wall.collided = false;
    p1->collided = true;
    p2->collided = true;
    l.player.collided = true;
    l.player.blood = 40;
    // Outside bullet time p1 and p2 each cost 1, leaving 38. In bullet time only the wall and p1
    // are looked at; the wall is untouched, so p1 alone costs 1.5 and leaves 38.5.
    l.ml.bulletTime = c.bulletTime;
    l.ml.setTime(0.1);
    EXPECT_EQ(l.ml.checkMissionStatus(), -1);
    EXPECT_NEAR(l.player.blood, c.expected, 1e-5f);
    // The status call uses up the touch flags, so a touch drains for one frame only and has to be
    // set again to go on draining.
    EXPECT_FALSE(l.player.collided);
    EXPECT_FALSE(p1->collided);
    // Without a new touch nothing more drains.
    EXPECT_EQ(l.ml.checkMissionStatus(), -1);
    EXPECT_NEAR(l.player.blood, c.expected, 1e-5f);
  }
}

// ---- no player, clearing and losses ----

TEST(MissionLogic, WithoutAPlayerNothingMovesAndNothingBreaks) {
  Level l;
  l.loader.players.clear();
  l.bloodGoal(31);
  PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
  PushingSceneObject* egg = l.add(2, true, D3Vector(1, 1, 1));
  l.ml.objectives.findItem = true;
  l.ml.objectives.itemCount = 1;
  l.ml.objectives.itemsDone = false;
  l.ml.setTime(0.1);
  l.ml.checkMLFB(human);
  l.ml.checkMLFB(egg);
  EXPECT_EQ(l.ml.checkMissionStatus(), -1);
  // The blood is never set in this test, so 30 is the value a SceneObject starts with. The moving
  // human would have made it 0 had the player still been in the loader's list.
  EXPECT_EQ(l.player.blood, 30.0f);
  EXPECT_EQ(l.take(), Messages{});
}

TEST(MissionLogic, ClearingLeavesEveryGoalDoneButNoObjectives) {
  Level l;
  l.bloodGoal(40);
  l.ml.objectives.failed = true;
  l.ml.objectives.locations = {3};
  l.ml.clearMissionLogic();
  EXPECT_FALSE(l.ml.objectives.failed);
  EXPECT_FALSE(l.ml.objectives.bloodGoal);
  EXPECT_TRUE(l.ml.objectives.bloodDone);
  EXPECT_TRUE(l.ml.objectives.locations.empty());
  // Every goal is marked done after clearing, yet the result is not a win, because hasObjectives
  // is off as well.
  EXPECT_EQ(l.ml.checkMissionStatus(), -1);
}

}  // namespace

// Each way of losing, played frame by frame on the real rules: the cause is
// recorded where the loss is decided, and each has its own game-over line.
TEST(MissionLogic, EveryLossRecordsItsCause) {
  using Cause = MissionLogic::LossCause;
  struct Case {
    const char* what;
    Cause expected;
    // Frame f of play, before the level loop reads the status.
    std::function<void(Level&, int f, PushingSceneObject* human, PushingSceneObject* plug)> frame;
  } cases[] = {
      {"a human that still moves", Cause::MovingHuman,
       [](Level& l, int, PushingSceneObject* human, PushingSceneObject*) {
         l.ml.checkMLFB(human);
       }},
      {"a human who saw the insect coming, touched in Zirpel Time", Cause::SeenHuman,
       [](Level& l, int, PushingSceneObject* human, PushingSceneObject*) {
         l.ml.bulletTime = true;
         l.ml.checkMLFB(human);
       }},
      {"a frozen human that wakes with the insect inside", Cause::ZirpelTimeEnded,
       [](Level& l, int f, PushingSceneObject* human, PushingSceneObject*) {
         // Sucking while frozen until the fourth frame, when Zirpel Time is over.
         human->stopped = f < 3;
         l.ml.checkMLFB(human);
       }},
      {"a human bitten earlier and touched again later while moving", Cause::MovingHuman,
       [](Level& l, int f, PushingSceneObject* human, PushingSceneObject*) {
         human->stopped = f == 0;
         if (f == 0 || f >= 3) l.ml.checkMLFB(human);  // out of its box in between
       }},
      {"plug sickness draining the last blood", Cause::PlugDrain,
       [](Level& l, int, PushingSceneObject*, PushingSceneObject* plug) { l.ml.checkMLFB(plug); }},
      {"bumping into the world", Cause::CollisionDrain,
       [](Level& l, int, PushingSceneObject*, PushingSceneObject* plug) {
         plug->collided = true;
         l.player.collided = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level l;
    l.bloodGoal(50);
    PushingSceneObject* human = l.add(0, false, D3Vector(0, 0, 0));
    PushingSceneObject* plug = l.add(3, true, D3Vector(0, 0, 0));
    l.player.blood = 1.0f;
    int status = -1;
    for (int f = 0; f < 200 && status == -1; ++f) {
      l.ml.setTime(0.1);
      c.frame(l, f, human, plug);
      status = l.ml.checkMissionStatus();
      EXPECT_EQ(l.ml.lossCause, status == 0 ? c.expected : Cause::None);
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(l.ml.lossCause, c.expected);
    // A drain after the loss does not rename it.
    l.ml.checkMLFB(plug);
    l.ml.checkMissionStatus();
    EXPECT_EQ(l.ml.lossCause, c.expected);
    // The level's clean-up forgets it.
    l.ml.clearMissionLogic();
    EXPECT_EQ(l.ml.lossCause, Cause::None);
  }
  // Every cause reads differently on the game-over screen; no cause, no line.
  const Cause all[] = {Cause::MovingHuman, Cause::SeenHuman, Cause::ZirpelTimeEnded,
                       Cause::PlugDrain, Cause::CollisionDrain};
  std::set<std::string> lines;
  for (Cause c : all) {
    EXPECT_FALSE(MissionLogic::lossReason(c).empty());
    lines.insert(MissionLogic::lossReason(c));
  }
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(MissionLogic::lossReason(Cause::None), "");
}
