// The HUD's words: blood beside its bar with the goal when there is one, the
// counted goals' progress as the mission logic keeps it, the Zirpel Time left and
// the way to the bite zone; and when a loss of blood is flashed and heard.
#include <gtest/gtest.h>

#include <string>

#include "math/D3Vector.h"
#include "ui/HudText.h"
#include "ui/HurtFeedback.h"
#include "world/Objectives.h"

namespace {

Objectives bloodGoal(int amount) {
  Objectives o;
  o.bloodGoal = true;
  o.bloodAmount = amount;
  o.bloodDone = false;
  o.hasObjectives = true;
  return o;
}

TEST(HudText, BloodShowsWholeUnitsAndTheGoalOnlyWhenThereIsOne) {
  struct Case {
    float blood;
    bool goal;
    const char* expected;
  };
  const Case cases[] = {
      {30.0f, false, "blood 30"},
      {30.0f, true, "blood 30 / 40"},
      // Rounded down: 39.9 of 40 is not there yet.
      {39.9f, true, "blood 39 / 40"},
      {40.5f, true, "blood 40 / 40"},
      {0.4f, false, "blood 0"},
      {-3.0f, false, "blood 0"},  // a deadly touch may leave it below zero
  };
  for (const Case& c : cases) {
    Objectives o = c.goal ? bloodGoal(40) : Objectives();
    EXPECT_EQ(HudText::bloodLine(c.blood, o), c.expected) << c.blood;
  }
}

TEST(HudText, ZirpelTimeSaysWhetherItRunsIsReadyOrFills) {
  struct Case {
    double used, budget;
    bool running;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, 8.0, false, "Zirpel Time ready: 8.0 s"},
      {0.0, 8.0, true, "Zirpel Time 8.0 s left"},
      {2.75, 8.0, true, "Zirpel Time 5.2 s left"},
      {8.4, 8.0, true, "Zirpel Time 0.0 s left"},  // the budget ends bullet time a frame late
      // After it ended, the same seconds are filling again, not left to use.
      {8.4, 8.0, false, "Zirpel Time filling: 0.0 s"},
      {2.75, 8.0, false, "Zirpel Time filling: 5.2 s"},
      {0.04, 8.0, false, "Zirpel Time ready: 8.0 s"},   // shows as full: is full
      {-0.01, 8.0, false, "Zirpel Time ready: 8.0 s"},  // recovery may end a little below zero
  };
  for (const Case& c : cases)
    EXPECT_EQ(HudText::zirpelTimeLine(c.used, c.budget, c.running), c.expected)
        << c.used << " running " << c.running;
}

TEST(HudText, ProgressListsEachCountedGoalAndKeepsItOnceDone) {
  Objectives none;
  EXPECT_EQ(HudText::progressLine(none, 0), "") << "a cleared mission has nothing to count";
  EXPECT_EQ(HudText::progressLine(bloodGoal(40), 0), "") << "blood has its own line";

  Objectives o;
  o.reachLocation = true;
  o.locations = {13, 14};
  o.findItem = true;
  o.itemCount = 3;
  o.bite = true;
  o.biteTargets = {4};
  // Before the mission logic first looks, the reached flags are not sized yet.
  EXPECT_EQ(HudText::progressLine(o, 0), "places 0/2  eggs 0/3  bite 0/1");
  o.locationReached = {false, true};
  o.bitten = {false};
  EXPECT_EQ(HudText::progressLine(o, 1), "places 1/2  eggs 1/3  bite 0/1");
  // Completed goals switch themselves off; their counts stay on the HUD. A
  // fourth egg found is still three of three.
  o.locationReached = {true, true};
  o.reachLocation = false;
  o.bitten = {true};
  o.bite = false;
  EXPECT_EQ(HudText::progressLine(o, 4), "places 2/2  eggs 3/3  bite 1/1");
  // A goal without ids can never be done, and says so.
  Objectives empty;
  empty.reachLocation = true;
  EXPECT_EQ(HudText::progressLine(empty, 0), "places 0/0");
}

// The way to the zone in the insect's own terms: ahead or behind and left or right
// as it faces, above or below as the room stands, whatever its pitch.
TEST(HudText, ZoneLineSaysHowFarAndWhichWayOrThatTheInsectIsIn) {
  const D3Vector north(0, 0, -1), east(1, 0, 0), pitchedDown(0, -0.6f, -0.8f), up(0, 1, 0);
  struct Case {
    const char* what;
    bool inside;
    float distance;
    D3Vector toward, facing;
    const char* expected;
    double zirpelLeft = -1.0;  // Zirpel Time not running
  };
  const Case cases[] = {
      {"in it", true, 0.0f, D3Vector(), north, "In the bite zone"},
      {"in it with time to spare", true, 0.0f, D3Vector(), north, "In the bite zone", 3.0},
      {"in it as Zirpel Time runs low", true, 0.0f, D3Vector(), north,
       "Back out now! Zirpel Time ends in 2.9 s", 2.94},
      {"in it as Zirpel Time runs out", true, 0.0f, D3Vector(), north,
       "Back out now! Zirpel Time ends in 0.0 s", 0.0},
      {"outside, time running low, no warning", false, 1.4f, D3Vector(0, 0, -1.4f), north,
       "Bite zone 1.4 ahead", 1.0},
      {"straight ahead", false, 1.4f, D3Vector(0, 0, -1.4f), north, "Bite zone 1.4 ahead"},
      {"behind", false, 2.0f, D3Vector(0, 0, 2), north, "Bite zone 2.0 behind"},
      {"left and right as it faces", false, 3.0f, D3Vector(0, 0, -3), east,
       "Bite zone 3.0 to the left"},
      {"to the right", false, 3.0f, D3Vector(3, 0, 0), north, "Bite zone 3.0 to the right"},
      {"above", false, 1.0f, D3Vector(0, 1, 0), north, "Bite zone 1.0 above"},
      // Looking down does not turn "ahead" into "below".
      {"ahead while pitched down", false, 2.0f, D3Vector(0, 0, -2), pitchedDown,
       "Bite zone 2.0 ahead"},
      {"two parts of a size", false, 2.5f, D3Vector(0, -1.5f, -2), north,
       "Bite zone 2.5 ahead and below"},
      {"a small side part is left out", false, 4.1f, D3Vector(1, 0, -4), north,
       "Bite zone 4.1 ahead"},
      {"looking straight up, only the vertical counts", false, 2.0f, D3Vector(0, -2, 0), up,
       "Bite zone 2.0 below"},
      {"looking straight up at a zone level with it", false, 2.0f, D3Vector(2, 0, 0), up,
       "Bite zone 2.0 away"},
      // Rounded up, so flying what it says gets the insect in; never 0.0 while out.
      {"rounded up to the tenth", false, 1.41f, D3Vector(0, 0, -1.41f), north,
       "Bite zone 1.5 ahead"},
      {"a hair outside", false, 0.004f, D3Vector(0, 0, -0.004f), north, "Bite zone 0.1 ahead"},
      {"on its face", false, 0.0f, D3Vector(), north, "Bite zone 0.1 away"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HudText::zoneLine(c.inside, c.distance, c.toward, c.facing, c.zirpelLeft), c.expected)
        << c.what;
}

TEST(HurtFeedback, ALossCuesAtOnceThenAtMostOncePerRepeatPeriod) {
  // Blood drained 0.02 per 20 ms frame for two seconds, as in a plug's box.
  HurtFeedback f;
  f.reset(30.0f);
  std::vector<double> cues;
  float blood = 30.0f;
  for (int frame = 1; frame <= 100; ++frame) {
    double now = 10.0 + frame * 0.02;
    blood -= 0.02f;
    if (f.update(blood, now)) cues.push_back(now - 10.0);
  }
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_NEAR(cues[0], 0.02, 1e-9);
  EXPECT_NEAR(cues[1] - cues[0], HurtFeedback::kRepeatSeconds, 0.021);
  EXPECT_NEAR(cues[2] - cues[1], HurtFeedback::kRepeatSeconds, 0.021);
}

TEST(HurtFeedback, OnlyAFallCuesAndTheFlashFadesOut) {
  HurtFeedback f;
  EXPECT_FALSE(f.update(30.0f, 1.0)) << "the first reading only sets the level";
  EXPECT_FALSE(f.update(30.0f, 1.1)) << "steady blood";
  EXPECT_FALSE(f.update(31.0f, 1.2)) << "sucking";
  EXPECT_EQ(f.flashAlpha(1.2), 0.0f);
  ASSERT_TRUE(f.update(29.0f, 2.0));
  EXPECT_FLOAT_EQ(f.flashAlpha(2.0), HurtFeedback::kFlashAlpha);
  EXPECT_GT(f.flashAlpha(2.1), 0.0f);
  EXPECT_LT(f.flashAlpha(2.1), f.flashAlpha(2.0));
  EXPECT_EQ(f.flashAlpha(2.0 + HurtFeedback::kFlashSeconds + 0.001), 0.0f);
  // A new level starts without a flash, and its first loss cues at once.
  f.reset(30.0f);
  EXPECT_EQ(f.flashAlpha(2.05), 0.0f);
  EXPECT_TRUE(f.update(29.5f, 2.1));
}

}  // namespace
