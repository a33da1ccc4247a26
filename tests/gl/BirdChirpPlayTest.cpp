// The birds of the Garden Room heard through OpenAL Soft's wave writer: walking
// (so the insect's own buzz is off) to the east window, the insect hears the birds
// outside call on their own, from where each bird is, loud enough in the recording
// at the insect's ear.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameDriver.h"
#include "TestSupport.h"
#include "audio/Sound.h"
#include "render/SceneObject.h"
#include "ui/GameMenu.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

std::string recordingPath() { return "/tmp/zt_chirp_rec_" + std::to_string(getpid()) + ".wav"; }

// Points OpenAL Soft at the wave writer before the game opens the device.
struct WaveOutput {
  WaveOutput() {
    useWaveOutput("/tmp/zt_chirp_conf_" + std::to_string(getpid()) + ".conf", recordingPath(),
                  "channels=stereo\nsample-type=int16\nfrequency=44100\n");
  }
} waveOutput;

// The recorded samples (both channels interleaved, -1..1) from sample frame `from` on.
std::vector<float> recorded(size_t from) {
  std::ifstream f(recordingPath(), std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), {});
  size_t at = b.find("data");
  std::vector<float> out;
  if (at == std::string::npos) return out;
  for (size_t i = at + 8 + from * 4; i + 1 < b.size(); i += 2)
    out.push_back(int16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)) / 32768.0f);
  return out;
}
size_t recordedFrames() { return recorded(0).size() / 2; }

// Loudest RMS over windows of 50 ms.
double loudestWindow(const std::vector<float>& s) {
  const size_t w = 4410;
  double best = 0;
  for (size_t i = 0; i + w <= s.size(); i += w / 2) {
    double sum = 0;
    for (size_t k = i; k < i + w; k++) sum += s[k] * s[k];
    best = std::max(best, std::sqrt(sum / w));
  }
  return best;
}

TEST(BirdChirpPlay, TheBirdsOutsideAreHeard) {
  ScratchDir scratch;
  copyGameData();
  Mission m;
  m.load_mis();
  for (mis& r : m.missions) {
    if (!r.unlocked) {
      r.unlocked = true;
      ASSERT_TRUE(m.save_mis(r.file, &r));
    }
  }
  GameDriver d;
  d.start();
  ASSERT_TRUE(Sound::contextInitialised);
  std::string why;
  ASSERT_TRUE(d.startMission("Garden Room", &why)) << why;
  std::vector<SceneObject*> birds;
  for (SceneObject* o : d.loader()->allObjects)
    if (o->creatureKind == 1) birds.push_back(o);
  ASSERT_FALSE(birds.empty());

  // On foot (the buzz is off) into the north-east corner, near the bird outside the
  // east window.
  ASSERT_TRUE(d.walkTo(D3Vector(10, 0, -12), 0.5f, 15)) << "did not get there";
  size_t from = recordedFrames();
  int chirps = 0;
  bool wasPlaying = false;
  for (int i = 0; i < 150; i++) {
    d.frame();
    bool playing = false;
    for (SceneObject* b : birds) {
      if (!b->sound.isPlaying()) continue;
      playing = true;
      // The chirp comes from the bird, wherever it is.
      ALfloat x, y, z;
      alGetSource3f(b->sound.source, AL_POSITION, &x, &y, &z);
      EXPECT_NEAR(x, b->position.x, 0.5f);
      EXPECT_NEAR(y, b->position.y, 0.5f);
      EXPECT_NEAR(z, b->position.z, 0.5f);
    }
    if (playing && !wasPlaying) chirps++;
    wasPlaying = playing;
  }
  ASSERT_EQ(d.menu().missionStatus, -1);
  // Let the writer catch up with what was mixed.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double loud = loudestWindow(recorded(from));
  std::printf("%d chirps, loudest 50 ms %g\n", chirps, loud);
  EXPECT_GT(chirps, 0) << "no bird chirped";
  // A chirp plays at about a fifth of full scale (RMS); heard from a bird some 20
  // units away it must stay clearly audible.
  EXPECT_GT(loud, 0.05) << "the chirps are too quiet to be heard";
}

}  // namespace
