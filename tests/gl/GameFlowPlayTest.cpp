// Menu flows played in-process with real keys and mouse buttons: leaving a
// paused level with a click, held buttons crossing screens, help over the
// pause, the briefing waiting for a confirmation, the Delete key from every
// screen, and the game-over screen naming what killed the insect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

constexpr int kLeft = 0;
constexpr int kF1 = 1;  // GLUT_KEY_F1

// Draws the current screen once more (no time passes) and counts pure white
// pixels (the overlay text colour) in the band of rows above a baseline; the
// red veil leaves nothing else white.
int whiteOnBaseline(GameDriver& g, int baseline) {
  g.redraw();
  const FrameGrab::Rgb white{255, 255, 255};
  return FrameGrab::rowsAbove(baseline, 14).count([&](const FrameGrab::Rgb& c) {
    return c == white;
  });
}

class GameFlow : public ::testing::Test {
 public:
  ScratchDir scratch;
  GameDriver* d = nullptr;

  void SetUp() override {
    copyGameData();
    d = new GameDriver();
    d->start();
  }
  void TearDown() override { delete d; }

  // The first mission, through the menus, into walk mode.
  void play() {
    std::string why;
    ASSERT_TRUE(d->startMission("Living Room", &why)) << why;
  }
  // A click: press, one frame, release, one frame.
  void click() {
    d->mouseDown(kLeft);
    d->frame();
    d->mouseUp(kLeft);
    d->frame();
  }
  // The start screen answers the cursor keys and Enter: START GAME opens the list.
  void expectStartScreenAnswers() {
    d->frame();
    ASSERT_TRUE(d->stateIs(GameDriver::kStartScreen));
    d->tapSpecial(GameDriver::kKeyDown);
    d->frame();
    EXPECT_EQ(d->menu().selectedItem, 2) << "Down did not move the selection";
    d->tapSpecial(GameDriver::kKeyUp);
    d->frame();
    EXPECT_EQ(d->menu().selectedItem, 1) << "Up did not move the selection";
    d->tap(13);
    d->frame();
    EXPECT_TRUE(d->stateIs(GameDriver::kNewGame)) << "Enter did not open START GAME";
  }
};

TEST_F(GameFlow, ClickingMainMenuOnThePauseScreenLeavesAStartScreenThatAnswersKeys) {
  play();
  d->tap('p');
  ASSERT_TRUE(d->controls().paused);
  d->tapSpecial(GameDriver::kKeyUp);  // CONTINUE -> MAIN MENU
  ASSERT_EQ(d->menu().selectedItem, 0);
  click();
  ASSERT_TRUE(d->stateIs(GameDriver::kStartScreen));
  EXPECT_FALSE(d->controls().paused);
  EXPECT_FALSE(d->controls().mouseLeft);
  EXPECT_EQ(d->ctrlMode(), Controls::kMenu);
  expectStartScreenAnswers();
}

TEST_F(GameFlow, AButtonHeldFromPlayIntoAScreenChoosesNothing) {
  play();
  // Climbing with the left button held, then the pause: holding on chooses nothing.
  d->mouseDown(kLeft);
  d->frames(5);
  ASSERT_EQ(d->ctrlMode(), Controls::kFly);
  d->tap('p');
  d->frames(10);
  EXPECT_TRUE(d->controls().paused);
  EXPECT_TRUE(d->stateIs(GameDriver::kLevel));
  d->mouseUp(kLeft);
  d->frames(3);
  EXPECT_TRUE(d->controls().paused) << "releasing the held button resumed the game";
  EXPECT_TRUE(d->stateIs(GameDriver::kLevel));
  // A fresh click chooses the selected item.
  click();
  EXPECT_FALSE(d->controls().paused);
  EXPECT_EQ(d->ctrlMode(), Controls::kFly);
}

TEST_F(GameFlow, ABriefingStaysUntilConfirmed) {
  d->frame();
  d->chooseItem(GameDriver::kNewGame);
  d->frame();
  d->chooseItem(1);
  ASSERT_TRUE(d->runUntil([&] { return d->menu().levelLoaded; }, 500));
  d->run(5.0);
  EXPECT_TRUE(d->menu().briefingPending);
  EXPECT_TRUE(d->controls().paused);
  // Play keys and pointer motion do not dismiss it.
  d->tap('w');
  d->tap(' ');
  d->movePointer(300, 200);
  d->movePointer(340, 260);
  d->frames(3);
  EXPECT_TRUE(d->menu().briefingPending);
  click();
  EXPECT_FALSE(d->menu().briefingPending);
  EXPECT_EQ(d->ctrlMode(), Controls::kWalk);
  EXPECT_FALSE(d->controls().paused);
}

TEST_F(GameFlow, HelpOpensAndClosesOverThePause) {
  play();
  d->tap('p');
  const int without = whiteOnBaseline(*d, 95);
  d->tapSpecial(kF1);
  d->frame();
  EXPECT_TRUE(d->menu().helpShown);
  EXPECT_TRUE(d->controls().paused);
  // The lines are drawn in white over the darkened level, with the light on or off.
  EXPECT_GT(whiteOnBaseline(*d, 95), without + 100);
  d->tap('3');
  EXPECT_GT(whiteOnBaseline(*d, 95), without + 100) << "with lighting switched";
  d->tap('3');
  d->tapSpecial(kF1);
  d->frame();
  EXPECT_FALSE(d->menu().helpShown);
  // Still paused and still answering: CONTINUE resumes.
  EXPECT_TRUE(d->controls().paused);
  d->tap(13);
  d->frame();
  EXPECT_FALSE(d->controls().paused);
  EXPECT_EQ(d->ctrlMode(), Controls::kWalk);
}

// What a level start leaves behind once its briefing is dismissed.
struct StartPose {
  D3Vector position, rotation, view;
  int mode;
  float fov, camDistance, blood;
  double bulletTimeUsed;
};

StartPose poseOf(GameDriver& g) {
  return {g.camera().position, g.camera().getRotation(), g.camera().getViewVector(),
          g.ctrlMode(),        g.controls().fov,         g.controls().camDistance,
          g.player()->blood,   g.menu().bulletTimeUsed};
}

void expectNear(D3Vector a, D3Vector b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(GameFlow, RestartSetsTheLevelUpAsItsFirstStartDid) {
  // The mission list is read at start-up: a game started after the unlock.
  delete d;
  ASSERT_TRUE(GameDriver::unlockAllMissions());
  d = new GameDriver();
  d->start();
  std::string why;
  ASSERT_TRUE(d->startMission("Tiled Hall", &why)) << why;
  const StartPose first = poseOf(*d);
  // Die looking down and to the side, after some Zirpel Time, in flight.
  d->turnBy(40, -35);
  d->tap(' ');
  d->tap('b');
  d->run(1.0);
  d->tap('b');
  ASSERT_TRUE(
      d->flyTo(D3Vector(-4, 1.5f, -9), 0.0f, 15, [&] { return d->menu().missionStatus != -1; }));
  ASSERT_EQ(d->menu().missionStatus, 0);
  d->frame();
  d->chooseItem(1);  // RESTART
  ASSERT_TRUE(d->beginLevel(&why)) << why;
  const StartPose again = poseOf(*d);
  expectNear(again.position, first.position, "position");
  expectNear(again.rotation, first.rotation, "rotation");
  expectNear(again.view, first.view, "view");
  EXPECT_EQ(again.mode, first.mode);
  EXPECT_FLOAT_EQ(again.fov, first.fov);
  EXPECT_FLOAT_EQ(again.camDistance, first.camDistance);
  EXPECT_FLOAT_EQ(again.blood, first.blood);
  EXPECT_DOUBLE_EQ(again.bulletTimeUsed, first.bulletTimeUsed);
}

// Screens from which the Delete key must lead back to the start screen.
struct DeleteCase {
  const char* name;
  std::function<void(GameFlow&, GameDriver&)> reach;
};

TEST_F(GameFlow, DeleteReturnsToTheStartScreenFromEveryScreen) {
  auto list = [](int item) {
    return [item](GameFlow&, GameDriver& g) {
      g.frame();
      g.chooseItem(item);
      g.frame();
    };
  };
  auto inLevel = [](std::function<void(GameDriver&)> then) {
    return [then](GameFlow& f, GameDriver& g) {
      f.play();
      then(g);
      g.frame();
    };
  };
  auto briefing = [](GameFlow&, GameDriver& g) {
    g.frame();
    g.chooseItem(GameDriver::kNewGame);
    g.frame();
    g.chooseItem(1);
    g.runUntil([&] { return g.menu().levelLoaded; }, 500);
    g.frame();
  };
  auto loading = [](GameFlow&, GameDriver& g) {
    g.frame();
    g.chooseItem(GameDriver::kNewGame);
    g.frame();
    g.chooseItem(1);
    g.frames(2);
  };
  const DeleteCase cases[] = {
      {"new game list", list(1)},
      {"saved games", list(2)},
      {"editor list", list(3)},
      {"credits", list(4)},
      {"loading", loading},
      {"briefing", briefing},
      {"walking", inLevel([](GameDriver&) {})},
      {"flying", inLevel([](GameDriver& g) { g.tap(' '); })},
      {"paused", inLevel([](GameDriver& g) { g.tap('p'); })},
      {"help over pause", inLevel([](GameDriver& g) {
         g.tap('p');
         g.tapSpecial(kF1);
       })},
      {"game over", inLevel([](GameDriver& g) {
         g.missionLogic()->objectives.failed = true;
         g.frames(2);
       })},
      {"editor",
       [](GameFlow&, GameDriver& g) {
         g.frame();
         g.chooseItem(3);
         g.frame();
         g.chooseItem(1);
         g.runUntil([&] { return g.menu().levelLoaded; }, 500);
         g.frames(2);
       }},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.reach(*this, *d);
    if (HasFatalFailure()) return;
    d->tap(127);
    d->frame();
    EXPECT_TRUE(d->stateIs(GameDriver::kStartScreen));
    EXPECT_FALSE(d->menu().editingLevel);
    EXPECT_FALSE(d->controls().paused);
    EXPECT_EQ(d->ctrlMode(), Controls::kMenu);
    EXPECT_FALSE(d->menu().helpShown) << "help carried over to the start screen";
    expectStartScreenAnswers();
    // Back to the start screen for the next case.
    d->tap(127);
    d->frame();
  }
}

// Ways to lose, each played with keys and the pointer on a shipped level.
struct LossCase {
  const char* name;
  const char* mission;
  MissionLogic::LossCause cause;
  std::function<bool(GameDriver&)> play;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

bool over(GameDriver& g) { return g.menu().missionStatus != -1; }

const std::vector<LossCase>& lossCases() {
  using Cause = MissionLogic::LossCause;
  static const std::vector<LossCase> cases = {
      {"WalkingIntoAMovingHuman", "Tiled Hall", Cause::MovingHuman,
       [](GameDriver& g) {
         return g.walkTo(D3Vector(-4, 0, -9), 0.0f, 15, [&] { return over(g); });
       }},
      {"StayingInABittenHumanAfterZirpelTime", "Garden Room", Cause::ZirpelTimeEnded,
       [](GameDriver& g) {
         // Up behind her on foot, then into her back in Zirpel Time, and stay
         // (her eggs are not found, so the blood alone does not win).
         if (!g.walkTo(D3Vector(2, 0, -9.4f), 0.3f, 15)) return false;
         g.lookAt(D3Vector(2, 1.5f, -10.6f));
         g.tap(' ');
         g.tap('b');
         auto* human = static_cast<PushingSceneObject*>(g.objectById(4));
         if (!g.flyTo(D3Vector(2, 1.5f, -10.6f), 0.0f, 5, [&] { return human->bitten || over(g); }))
           return false;
         // Sucking; the budget runs out while the insect hovers inside.
         return g.runUntil([&] { return over(g); }, 1000);
       }},
      {"HoveringAtThePlug", "Bedroom", Cause::PlugDrain,
       [](GameDriver& g) {
         g.player()->blood = 1.0f;  // arrives nearly empty
         return g.walkTo(D3Vector(0, 0, 16), 0.0f, 20, [&] { return over(g); }) ||
                g.runUntil([&] { return over(g); }, 500);
       }},
      {"PressingAgainstTheHotLamp", "Bedroom", Cause::CollisionDrain,
       [](GameDriver& g) {
         g.player()->blood = 1.0f;
         return g.flyTo(D3Vector(-9, 7, 4), 0.0f, 20, [&] { return over(g); });
       }},
  };
  return cases;
}

class GameOverReason : public ::testing::TestWithParam<LossCase> {
 protected:
  ScratchDir scratch;
  void SetUp() override {
    copyGameData();
    ASSERT_TRUE(GameDriver::unlockAllMissions());
  }
};

TEST_P(GameOverReason, TheGameOverScreenSaysWhatKilledTheInsect) {
  const LossCase& c = GetParam();
  GameDriver g;
  g.start();
  std::string why;
  ASSERT_TRUE(g.startMission(c.mission, &why)) << why;
  const int reasonBaseline = Platform::windowHeight() / 2 - 40;
  g.frame();
  const int before = whiteOnBaseline(g, reasonBaseline);
  ASSERT_TRUE(c.play(g)) << "the insect never died; blood "
                         << (g.player() ? g.player()->blood : -1.0f);
  g.frames(2);
  ASSERT_EQ(g.menu().missionStatus, 0);
  ASSERT_TRUE(g.menu().gameOverShown);
  EXPECT_EQ(g.missionLogic()->lossCause, c.cause);
  EXPECT_EQ(g.menu().lossReason(), MissionLogic::lossReason(c.cause));
  // The line is on screen, centred above the verdict.
  EXPECT_GT(whiteOnBaseline(g, reasonBaseline), before + 30);
  // RESTART starts the mission over without the old reason.
  g.chooseItem(1);
  ASSERT_TRUE(g.runUntil([&] { return g.menu().levelLoaded; }, 500));
  EXPECT_EQ(g.missionLogic()->lossCause, MissionLogic::LossCause::None);
  EXPECT_EQ(g.menu().lossReason(), "");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, GameOverReason, ::testing::ValuesIn(lossCases()),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                           return info.param.name;
                         });

}  // namespace
