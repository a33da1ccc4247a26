// Play-throughs of the shipped game for what the player sees and hears around
// the HUD: a loss of blood flashes red and squeaks, at most once per repeat
// period over a long contact; Zirpel Time tints the view; a click at the moment
// of winning or losing does not choose an item of the screen that just came up;
// the start screen's selection stays on its items; the suck hint comes only
// where blood is to be sucked. Sound goes to OpenAL Soft's wave writer, so the
// sources are real.
#include <AL/al.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "audio/Sound.h"
#include "game/MissionLogic.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

// A device that writes what it mixes to a file, so sources play without hardware.
struct WaveOutput {
  WaveOutput() {
    const std::string base = "/tmp/zt_hudplay_" + std::to_string(getpid());
    useWaveOutput(base + ".conf", base + ".wav");
  }
} waveOutput;

const char* kSuckHint = "*To suck blood go into ZirpelTime and hit the object*";

// Opens a campaign mission that the shipped campaign keeps locked at first.
void unlock(const std::string& file) {
  std::string text = readFile(file);
  size_t at = text.find("CAMPAIGN=ZIRPEL TROX\n");
  ASSERT_NE(at, std::string::npos) << file;
  text.insert(at + std::string("CAMPAIGN=ZIRPEL TROX\n").size(), "UNLOCKED\n");
  writeFile(file, text);
}

// Mean of a colour channel difference (a - b, 0 red, 1 green, 2 blue) over the
// lower half of the window as the last frame drew it, clear of HUD and messages.
double channelExcess(int a, int b) {
  int w = Platform::windowWidth(), h = Platform::windowHeight();
  int rows = h / 2 - 20;
  return FrameGrab::box(0, h - 10 - rows, w, rows).mean([&](const FrameGrab::Rgb& c) {
    return c[a] - c[b];
  });
}
double redness() { return channelExcess(0, 1); }
double blueness() { return channelExcess(2, 0); }

// The buffer of the insect's hurt sample, and what its one-shot source does.
ALuint hurtBuffer(GameDriver& d) {
  int i = d.menu().hurtSoundIndex;
  SceneObject* p = d.player();
  if (!p || i < 0 || i >= static_cast<int>(p->sound.bufferIndices.size())) return 0;
  return Sound::soundBuffer[p->sound.bufferIndices[i]];
}
// The squeak was started on the insect's own one-shot source: its buffer is on
// it and it left the initial state. (Whether it still plays depends on the real
// time the frames took, which a scripted clock does not govern.)
bool hurtPlayed(GameDriver& d) {
  SceneObject* p = d.player();
  ALint buffer = 0, state = 0;
  alGetSourcei(p->sound.source, AL_BUFFER, &buffer);
  alGetSourcei(p->sound.source, AL_SOURCE_STATE, &state);
  return hurtBuffer(d) != 0 && static_cast<ALuint>(buffer) == hurtBuffer(d) &&
         (state == AL_PLAYING || state == AL_STOPPED);
}

std::string where(GameDriver& d) {
  std::ostringstream s;
  D3Vector p = d.camera().position;
  s << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
  if (d.player()) s << " blood " << d.player()->blood;
  s << " status " << d.menu().missionStatus << " frame " << d.frameCount();
  return s.str();
}

class HudFeedbackPlay : public ::testing::Test {
 protected:
  ScratchDir scratch;
  void SetUp() override { copyGameData(); }
};

TEST_F(HudFeedbackPlay, APlugsBoxFlashesAndSqueaksOncePerRepeatPeriod) {
  // The list reaches as many rows as are unlocked: the Bedroom is the fourth.
  for (const char* m : {"mission5", "mission6", "mission2"})
    unlock(std::string("Data/Mission/") + m + ".txt");
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Bedroom", &why)) << why;
  ASSERT_NE(hurtBuffer(d), 0u) << "the insect has no hurt sound";
  SceneObject* player = d.player();
  const float start = player->blood;
  d.frames(5);
  double calm = redness();
  EXPECT_FALSE(hurtPlayed(d));
  // The repellent plug by the door: its box reaches within two units of the start.
  ASSERT_TRUE(
      d.walkTo(D3Vector(1.5f, 0.5f, 16.0f), 0.3f, 10, [&] { return player->blood < start; }))
      << "never lost blood " << where(d);
  // The frame that lost the first blood already shows the flash and plays the squeak.
  EXPECT_GT(redness(), calm + 40) << where(d);
  EXPECT_TRUE(hurtPlayed(d)) << where(d);
  // Standing in the box drains on; the cue comes back only once per period.
  int onsets = 1;
  bool flashing = true;
  double lowest = 1e9;
  std::vector<double> levels;
  const int frames = static_cast<int>(2.0 / 0.02);
  for (int i = 0; i < frames; ++i) {
    d.frame();
    levels.push_back(redness());
    lowest = std::min(lowest, levels.back());
  }
  for (double level : levels) {
    bool on = level > lowest + 40;
    if (on && !flashing) ++onsets;
    flashing = on;
  }
  EXPECT_LT(player->blood, start - 1.5f) << "the box stopped draining " << where(d);
  // Cues at 0, 0.8 and 1.6 s, then the next at 2.4 s is past the window.
  EXPECT_EQ(onsets, 3) << where(d);
}

TEST_F(HudFeedbackPlay, AClickAtTheEndChoosesNothingForHalfASecond) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Living Room", &why)) << why;
  MissionLogic* ml = d.missionLogic();
  ASSERT_TRUE(
      d.flyTo(D3Vector(0, 6, -2), 0.0f, 20, [&] { return ml->objectives.locationReached[0]; }))
      << "table bowl " << where(d);
  ASSERT_TRUE(
      d.flyTo(D3Vector(8, 10.5f, -13.1f), 0.0f, 20, [&] { return d.menu().missionStatus != -1; }))
      << "shelf bowl " << where(d);
  ASSERT_EQ(d.menu().missionStatus, 1) << where(d);
  ASSERT_TRUE(d.menu().successShown);
  // The player was climbing with the left button as the last bowl was reached.
  d.mouseDown(0);
  d.frame();
  d.mouseUp(0);
  d.tapSpecial(GameDriver::kKeyDown);
  d.frame();
  EXPECT_TRUE(d.stateIs(GameDriver::kLevel));
  EXPECT_TRUE(d.menu().levelLoaded) << "the click started the next level";
  EXPECT_EQ(d.menu().selectedItem, 1) << "the key moved the selection";
  EXPECT_EQ(d.menu().missionStatus, 1);
  // Half a second on, a click chooses START NEXT LEVEL.
  d.run(0.5);
  d.mouseDown(0);
  d.frame();
  d.mouseUp(0);
  EXPECT_FALSE(d.menu().levelLoaded) << "START NEXT LEVEL was not chosen";
  ASSERT_NE(d.currentMission(), nullptr);
  EXPECT_EQ(d.currentMission()->name, "Kitchen");

  // The same on the game-over screen: the insect runs out of blood.
  ASSERT_TRUE(d.beginLevel(&why)) << why;
  d.player()->blood = 0.0f;
  d.frame();
  ASSERT_TRUE(d.menu().gameOverShown);
  EXPECT_FALSE(hurtPlayed(d)) << "a fatal loss has the death sound, not the squeak";
  d.mouseDown(0);
  d.frame();
  d.mouseUp(0);
  EXPECT_TRUE(d.menu().levelLoaded) << "the click restarted at once";
  EXPECT_EQ(d.menu().missionStatus, 0);
  d.run(0.5);
  d.mouseDown(0);
  d.frame();
  d.mouseUp(0);
  EXPECT_FALSE(d.menu().levelLoaded) << "RESTART was not chosen";
  EXPECT_EQ(d.currentMission()->name, "Kitchen");
}

// White letter pixels (the HUD's text colour) in a box of the last frame, top-left origin.
std::vector<bool> whiteLetters(int x0, int y0, int x1, int y1) {
  const FrameGrab::Rgb white{255, 255, 255};
  return FrameGrab::box(x0, y0, x1 - x0, y1 - y0).mask([&](const FrameGrab::Rgb& c) {
    return c == white;
  });
}
int count(const std::vector<bool>& v) {
  return static_cast<int>(std::count(v.begin(), v.end(), true));
}

TEST_F(HudFeedbackPlay, TheHudWritesBloodAndTheGoalsUnderTheBars) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Living Room", &why)) << why;
  d.frames(2);
  // One line each under the bars (blood rows 40 to 55, Zirpel Time below): blood,
  // Zirpel Time, then the goals.
  auto blood = whiteLetters(56, 62, 330, 77);
  auto zirpel = whiteLetters(56, 78, 250, 92);
  auto places = whiteLetters(56, 93, 170, 107);
  EXPECT_GT(count(blood), 30);
  EXPECT_GT(count(zirpel), 30);
  EXPECT_GT(count(places), 30);
  // Beside the bar and in the row of the first timed message nothing of the HUD's:
  // a long message there ran into the blood number.
  EXPECT_EQ(count(whiteLetters(224, 36, 330, 61)), 0) << "the HUD writes into the messages' row";
  // The number follows the blood, the count follows the goal.
  d.player()->blood = 12.0f;
  d.missionLogic()->objectives.locationReached = {true, false};
  d.frames(2);
  EXPECT_NE(whiteLetters(56, 62, 330, 77), blood);
  EXPECT_NE(whiteLetters(56, 93, 170, 107), places);
  EXPECT_EQ(whiteLetters(56, 78, 250, 92), zirpel) << "no Zirpel Time was used";
}

TEST_F(HudFeedbackPlay, ZirpelTimeTintsTheViewWhileItRuns) {
  GameDriver d;
  d.start();
  std::string why;
  ASSERT_TRUE(d.startMission("Living Room", &why)) << why;
  d.tap(' ');  // take off: bullet time only runs in flight
  d.run(0.5);
  ASSERT_EQ(d.ctrlMode(), Controls::kFly);
  double before = blueness();
  d.tap('b');
  ASSERT_TRUE(d.controls().bulletTime);
  d.run(0.3);
  double during = blueness();
  d.tap('b');
  ASSERT_FALSE(d.controls().bulletTime);
  d.run(0.5);  // the motion blur lets the last tinted frames fade
  double after = blueness();
  EXPECT_GT(during, before + 10) << "no tint in Zirpel Time";
  EXPECT_LT(after, during - 10) << "the tint stayed after Zirpel Time";
}

TEST_F(HudFeedbackPlay, StartScreenSelectionWrapsOverItsItemsOnly) {
  GameDriver d;
  d.start();
  d.frames(2);
  ASSERT_EQ(d.menu().selectedItem, 1);
  d.tapSpecial(GameDriver::kKeyUp);
  EXPECT_EQ(d.menu().selectedItem, 5) << "Up from START GAME lands on QUIT";
  d.tapSpecial(GameDriver::kKeyDown);
  EXPECT_EQ(d.menu().selectedItem, 1) << "Down from QUIT lands on START GAME";
  for (int i = 0; i < 12; ++i) {
    d.tapSpecial(i % 3 ? GameDriver::kKeyDown : GameDriver::kKeyUp);
    EXPECT_GE(d.menu().selectedItem, 1);
    EXPECT_LE(d.menu().selectedItem, 5);
  }
  // Back from a list the start screen starts on its first item again.
  d.chooseItem(GameDriver::kNewGame);
  d.frame();
  d.chooseItem(0);
  d.frame();
  ASSERT_TRUE(d.stateIs(GameDriver::kStartScreen));
  d.tapSpecial(GameDriver::kKeyUp);
  EXPECT_EQ(d.menu().selectedItem, 5);
}

TEST_F(HudFeedbackPlay, TheSuckHintComesOnlyWithABloodGoal) {
  // The list reaches as many rows as are unlocked: open the whole campaign.
  for (const char* m : {"mission5", "mission6", "mission2", "mission3", "mission7", "mission4",
                        "mission8", "mission9"})
    unlock(std::string("Data/Mission/") + m + ".txt");
  struct Case {
    const char* mission;
    bool hint;
  };
  for (const Case& c : {Case{"Living Room", false}, Case{"Garden Room", true}}) {
    GameDriver d;
    d.start();
    std::string why;
    ASSERT_TRUE(d.startMission(c.mission, &why)) << c.mission << ": " << why;
    d.frames(3);
    EXPECT_EQ(d.saw(kSuckHint), c.hint) << c.mission;
  }
}

}  // namespace
