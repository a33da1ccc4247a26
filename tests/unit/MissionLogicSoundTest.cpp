// The mission's status jingles on a real (recording) audio device: reaching the
// blood goal plays "victory", a deadly touch cuts it off with "die" and silences
// the insect's own looping buzz.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "audio/Sound.h"
#include "game/MissionLogic.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"
#include "world/LevelLoader.h"

namespace {

// OpenAL Soft writes what it mixes into a file, so a device exists without hardware.
struct WaveOutput {
  WaveOutput() {
    const std::string base = "/tmp/zt_mlsound_" + std::to_string(getpid());
    useWaveOutput(base + ".conf", base + ".wav");
  }
} waveOutput;

// A mono 16-bit tone long enough to still play when the test looks.
void writeTone(const std::string& path, double hz) {
  const int rate = 22050, n = rate * 3;
  std::string data;
  for (int i = 0; i < n; i++) {
    auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string h = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                  u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size());
  std::ofstream(path, std::ios::binary) << h << data;
}

// The shared buffer of sample `index` of a Sound.
ALint bufferOf(Sound& s, int index) {
  return static_cast<ALint>(Sound::soundBuffer[s.bufferIndices[index]]);
}

ALint attached(ALuint source) {
  ALint b = 0;
  alGetSourcei(source, AL_BUFFER, &b);
  return b;
}

TEST(MissionLogicSound, VictoryOnTheBloodGoalAndDieOnADeadlyTouch) {
  ScratchDir dir;
  Sound::initContext();
  ASSERT_TRUE(Sound::contextInitialised);
  writeTone("victory.wav", 440);
  writeTone("die.wav", 220);
  writeTone("buzz.wav", 660);

  Sound status;
  status.loadSound("victory.wav", "victory");
  status.loadSound("die.wav", "die");
  LevelLoader loader;
  SceneObject player;
  player.sound.loadSound("buzz.wav", "buzz");
  player.sound.playSound(0, true);
  loader.players.push_back(&player);
  PushingSceneObject human;
  human.creatureKind = 0;
  loader.allObjects = {&player, &human};

  MissionLogic ml;
  ml.loader = &loader;
  ml.sound = &status;
  ml.objectives.bloodGoal = true;
  ml.objectives.bloodDone = false;
  ml.objectives.bloodAmount = 31;
  ml.objectives.hasObjectives = true;

  player.blood = 31.5f;
  ml.setTime(0.02);
  EXPECT_EQ(ml.checkMissionStatus(), 1);
  EXPECT_TRUE(status.isPlaying());
  EXPECT_EQ(attached(status.source), bufferOf(status, 0));
  EXPECT_TRUE(player.sound.isLooping());

  ml.checkMLFB(&human);  // still moving: deadly
  EXPECT_TRUE(status.isPlaying());
  EXPECT_EQ(attached(status.source), bufferOf(status, 1));
  EXPECT_FALSE(player.sound.isLooping());
  EXPECT_EQ(ml.checkMissionStatus(), 0);
  Sound::clear();
}

}  // namespace
