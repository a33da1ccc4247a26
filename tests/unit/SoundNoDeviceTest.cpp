// Sound with no audio device at all: the game reports it once and plays silently.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "audio/Sound.h"

namespace {

// No usable backend, and no user configuration that could supply one.
struct NoDevice {
  NoDevice() {
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    setenv("ALSOFT_CONF", "/dev/null", 1);
  }
} noDevice;

TEST(SoundNoDevice, ReportsOnceAndEveryOperationIsSafe) {
  ScratchDir dir;
  writeFile("a.wav", "not really a wave file");
  testing::internal::CaptureStdout();
  Sound::initContext();
  Sound::initContext();
  Sound s, t;
  EXPECT_EQ(s.loadSound("a.wav", "buzz"), 0);
  EXPECT_EQ(s.loadSound("b.wav", "hit"), 1);
  EXPECT_EQ(t.loadSound("a.wav", "buzz"), 0);
  s.playSound(0, false);
  s.playSound(1, true);
  s.playSound(7, true);
  D3Vector p(1, 2, 3);
  s.setPosition(&p);
  s.setMaxGain(0.5f);
  s.setThisPlaybackSpeed(1.0f);
  Sound::setPlaybackSpeed(0.8f);
  Sound::setListenerPosition(&p);
  Sound::setListenerOrieantation(&p, &p);
  s.pauseLooping();
  s.endLoopPause();
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_FALSE(Sound::contextInitialised);
  // The code after the message depends on why the device failed to open.
  EXPECT_TRUE(testing::Matches(
      testing::MatchesRegex("OpenAL error: couldn't open device [0-9]+\nhit1\n"))(out))
      << out;
  EXPECT_FALSE(s.hasSources);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isLooping());
  EXPECT_FALSE(s.loopPaused());
  EXPECT_EQ(s.names, (std::vector<std::string>{"buzz", "hit"}));
  EXPECT_EQ(Sound::loadedFiles.size(), 2u);
  EXPECT_FLOAT_EQ(Sound::orientation[4], 2.0f);
  Sound::clear();
  EXPECT_TRUE(Sound::soundBuffer.empty());
  EXPECT_TRUE(Sound::sources.empty());
}

}  // namespace
