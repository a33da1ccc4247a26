// Sound heard through OpenAL Soft's wave writer: the device mixes in real time into a
// WAV file, and each test measures the stretch of the recording made while it played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "audio/Sound.h"

namespace {

const int kRate = 44100;

std::string recordingPath() { return "/tmp/zt_sound_rec_" + std::to_string(getpid()) + ".wav"; }

// Points OpenAL Soft at the wave writer before anything opens the device.
struct WaveOutput {
  WaveOutput() {
    useWaveOutput("/tmp/zt_sound_conf_" + std::to_string(getpid()) + ".conf", recordingPath(),
                  "channels=stereo\nsample-type=int16\nfrequency=" + std::to_string(kRate) + "\n");
  }
} waveOutput;

// Writes a mono 16-bit PCM WAV with a sine of the given frequency and amplitude.
void writeSine(const std::string& path, double hz, double seconds, double amplitude) {
  int n = static_cast<int>(seconds * kRate);
  std::string data;
  for (int i = 0; i < n; i++) {
    int16_t v = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * hz * i / kRate));
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string h = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                  u32(kRate) + u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(data.size());
  std::ofstream(path, std::ios::binary) << h << data;
}

struct Stereo {
  std::vector<float> left, right;
  static double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); i++) sum += s[i] * s[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
  }
  double rmsLeft() const { return rms(left, 0, left.size()); }
  double rmsRight() const { return rms(right, 0, right.size()); }
  // RMS of both channels over the given fraction of the stretch.
  double rmsPart(double from, double to) const {
    size_t n = left.size();
    return (rms(left, size_t(from * n), size_t(to * n)) +
            rms(right, size_t(from * n), size_t(to * n))) /
           2;
  }
  // Frequency from the upward zero crossings of the left channel.
  double frequency() const {
    int crossings = 0;
    for (size_t i = 1; i < left.size(); i++)
      if (left[i - 1] < 0 && left[i] >= 0) crossings++;
    return crossings * double(kRate) / left.size();
  }
};

std::string slurp() {
  std::ifstream f(recordingPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

size_t dataStart(const std::string& bytes) {
  size_t at = bytes.find("data");
  return at == std::string::npos ? std::string::npos : at + 8;
}

// Frame count of the recording so far.
size_t recordedFrames() {
  std::string b = slurp();
  size_t start = dataStart(b);
  return start == std::string::npos || b.size() < start ? 0 : (b.size() - start) / 4;
}

// Lets the mixer run for `seconds` and returns what it wrote meanwhile.
Stereo record(double seconds) {
  size_t from = recordedFrames();
  size_t want = from + size_t(seconds * kRate);
  for (int i = 0; i < 400 && recordedFrames() < want; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string b = slurp();
  size_t start = dataStart(b);
  Stereo s;
  for (size_t f = from; f < want && start + f * 4 + 3 < b.size(); f++) {
    const char* p = b.data() + start + f * 4;
    s.left.push_back(int16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)) / 32768.0f);
    s.right.push_back(int16_t(uint8_t(p[2]) | (uint8_t(p[3]) << 8)) / 32768.0f);
  }
  return s;
}

// Lets the frames mixed before the last command, which the writer may still hold in
// its file buffer, go by, so the next recording starts after the command.
void settle() { record(0.1); }

float pitchOf(uint32_t id) {
  float p = -1;
  alGetSourcef(id, AL_PITCH, &p);
  return p;
}

class SoundTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    Sound::initContext();
    ASSERT_TRUE(Sound::contextInitialised);
    Sound::clear();
    Sound::playbackSpeed = 1.0f;
    D3Vector origin;
    Sound::setListenerPosition(&origin);
    writeSine("tone.wav", 441, 0.3, 0.5);
    writeSine("high.wav", 1000, 0.2, 0.5);
  }
  void TearDown() override { Sound::clear(); }
};

TEST_F(SoundTest, LoopingSampleKeepsSoundingAndOneShotEnds) {
  // The sample lasts 0.3 s; from 0.6 s on only the loop can still be heard.
  struct Case {
    bool loop;
    bool heardLate;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    Sound s;
    s.loadSound("tone.wav", "buzz");
    s.playSound(0, c.loop);
    Stereo early = record(0.1);
    record(0.5);
    Stereo late = record(0.2);
    EXPECT_GT(early.rmsPart(0, 1), 0.05) << c.loop;
    EXPECT_EQ(late.rmsPart(0, 1) > 0.05, c.heardLate) << c.loop;
    EXPECT_EQ(s.isLooping(), c.loop);
    EXPECT_FALSE(s.isPlaying());
    s.stopLooping();
    EXPECT_FALSE(s.isLooping());
    settle();
    EXPECT_LT(record(0.1).rmsPart(0, 1), 0.01) << "silent after stopping " << c.loop;
    Sound::clear();
  }
}

TEST_F(SoundTest, PausedLoopIsSilentAndResumes) {
  Sound s;
  s.loadSound("tone.wav", "buzz");
  s.playSound(0, true);
  EXPECT_GT(record(0.1).rmsPart(0, 1), 0.05);
  s.pauseLooping();
  EXPECT_TRUE(s.loopPaused());
  EXPECT_FALSE(s.isLooping());
  settle();
  EXPECT_LT(record(0.1).rmsPart(0, 1), 0.01);
  s.endLoopPause();
  EXPECT_FALSE(s.loopPaused());
  EXPECT_TRUE(s.isLooping());
  settle();
  EXPECT_GT(record(0.1).rmsPart(0, 1), 0.05);
}

TEST_F(SoundTest, SharedFileIsLoadedOnceAndSamplesKeepTheirOrder) {
  writeSine("b.wav", 300, 0.1, 0.5);
  Sound first, second;
  testing::internal::CaptureStdout();
  EXPECT_EQ(first.loadSound("tone.wav", "buzz"), 0);
  EXPECT_EQ(first.loadSound("b.wav", "hit"), 1);
  EXPECT_EQ(second.loadSound("b.wav", "hit"), 1);
  EXPECT_EQ(second.loadSound("tone.wav", "buzz"), 0);
  std::string out = testing::internal::GetCapturedStdout();

  size_t loads = 0;
  for (size_t at = out.find("sound loaded: "); at != std::string::npos;
       at = out.find("sound loaded: ", at + 1))
    loads++;
  EXPECT_EQ(loads, 2u) << out;
  EXPECT_NE(out.find("sound loaded: tone.wav\n"), std::string::npos) << out;
  EXPECT_EQ(Sound::soundBuffer.size(), 2u);
  EXPECT_EQ(Sound::loadedFiles, (std::vector<std::string>{"tone.wav", "b.wav"}));
  EXPECT_EQ(first.names, (std::vector<std::string>{"buzz", "hit"}));
  EXPECT_EQ(second.bufferIndices, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(Sound::sources.size(), 4u);
  EXPECT_NE(first.source, first.loopSource);

  // Sample 0 of the second object is b.wav: 300 Hz, not the 441 Hz tone.
  second.playSound(0, true);
  settle();
  EXPECT_NEAR(record(0.2).frequency(), 300, 15);
}

TEST_F(SoundTest, UnreadableFileKeepsItsSlotAndPlaysNothing) {
  Sound s;
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.loadSound("missing.wav", "gone"), 0);
  EXPECT_EQ(s.loadSound("tone.wav", "buzz"), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("alut couldn't open file: missing.wav  Alut error: "), std::string::npos)
      << out;
  s.playSound(0, true);
  settle();
  EXPECT_LT(record(0.1).rmsPart(0, 1), 0.01);
  s.playSound(1, false);
  EXPECT_GT(record(0.15).rmsPart(0, 1), 0.05);
}

TEST_F(SoundTest, IndexOutsideTheSamplesIsIgnored) {
  Sound s;
  s.loadSound("tone.wav", "buzz");
  for (int index : {1, 5, -1}) {
    testing::internal::CaptureStdout();
    s.playSound(index, true);
    s.playSound(index, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << index;
    EXPECT_FALSE(s.isLooping()) << index;
    EXPECT_FALSE(s.isPlaying()) << index;
  }
  Sound none;
  none.playSound(0, true);
  EXPECT_FALSE(none.hasSources);
  EXPECT_FALSE(none.isLooping());
  EXPECT_FALSE(none.isPlaying());
}

TEST_F(SoundTest, PlaybackSpeedSetsPitchOnExistingSourcesOnly) {
  Sound a, b;
  a.loadSound("tone.wav", "buzz");
  b.loadSound("tone.wav", "buzz");
  struct Step {
    float speed;
    float pitch;
  } steps[] = {{0.25f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.1f, 0.5f}, {0.0f, 1.0f}, {0.8f, 0.5f}};
  for (const Step& st : steps) {
    Sound::setPlaybackSpeed(st.speed);
    EXPECT_EQ(Sound::playbackSpeed, st.speed);
    for (uint32_t id : Sound::sources) EXPECT_FLOAT_EQ(pitchOf(id), st.pitch) << st.speed;
  }
  // The same speed again touches no source.
  a.setThisPlaybackSpeed(0.75f);
  Sound::setPlaybackSpeed(0.8f);
  EXPECT_FLOAT_EQ(pitchOf(a.loopSource), 0.75f);
  EXPECT_FLOAT_EQ(pitchOf(b.loopSource), 0.5f);
  // A source made after the last change keeps pitch 1 until the speed changes.
  Sound late;
  late.loadSound("tone.wav", "buzz");
  EXPECT_FLOAT_EQ(pitchOf(late.source), 1.0f);
  EXPECT_FLOAT_EQ(pitchOf(late.loopSource), 1.0f);
  Sound::setPlaybackSpeed(0.1f);
  EXPECT_FLOAT_EQ(pitchOf(late.loopSource), 0.5f);
}

TEST_F(SoundTest, BulletTimeHalvesTheHeardFrequency) {
  struct Case {
    float speed;
    double hz;
  } cases[] = {{1.0f, 1000}, {0.8f, 500}, {0.0f, 1000}};
  for (const Case& c : cases) {
    Sound s;
    s.loadSound("high.wav", "tone");
    Sound::setPlaybackSpeed(c.speed);
    s.playSound(0, true);
    settle();
    EXPECT_NEAR(record(0.25).frequency(), c.hz, c.hz * 0.03) << c.speed;
    Sound::clear();
  }
}

TEST_F(SoundTest, SourcesFollowTheObjectAndTheListener) {
  // Listener at the origin looking down -z: +x is to its right.
  struct Case {
    float sourceX, listenerX;
    bool rightLouder;
  } cases[] = {{5, 0, true}, {-5, 0, false}, {5, 10, false}, {-5, -10, true}};
  for (const Case& c : cases) {
    Sound s;
    s.loadSound("tone.wav", "buzz");
    s.playSound(0, true);
    D3Vector at(c.sourceX, 0, 0), listener(c.listenerX, 0, 0);
    s.setPosition(&at);
    Sound::setListenerPosition(&listener);
    settle();
    Stereo rec = record(0.1);
    EXPECT_GT(rec.rmsLeft() + rec.rmsRight(), 0.01) << c.sourceX;
    EXPECT_EQ(rec.rmsRight() > 1.5 * rec.rmsLeft(), c.rightLouder)
        << c.sourceX << " " << c.listenerX;
    EXPECT_EQ(rec.rmsLeft() > 1.5 * rec.rmsRight(), !c.rightLouder)
        << c.sourceX << " " << c.listenerX;
    Sound::clear();
  }
}

TEST_F(SoundTest, MaxGainCapsTheSourcesWhetherAskedBeforeOrAfterTheFirstSample) {
  // A level caps its status sound before it loads the jingles, when the object has no
  // source yet; the cap must reach the sources the first sample makes.
  enum When { kAfterLoading, kBeforeLoading };
  struct Case {
    When when;
    bool loop;
    double ratio;  // heard against the uncapped sample
  } cases[] = {{kAfterLoading, true, 0.5},
               {kBeforeLoading, true, 0.5},
               {kAfterLoading, false, 0.5},
               {kBeforeLoading, false, 0.5}};
  // Long enough that the stretch measured stays inside a sample played once even when
  // the waits on the wall-clock mixer return late on a busy machine: with 0.3 s the
  // stretch now and then ran past the end and the once-played cases measured too quiet.
  writeSine("long.wav", 441, 3.0, 0.5);
  double uncapped[2] = {0, 0};
  for (bool loop : {false, true}) {
    Sound s;
    s.loadSound("long.wav", "buzz");
    s.playSound(0, loop);
    settle();
    uncapped[loop] = record(0.1).rmsPart(0, 1);
    Sound::clear();
    ASSERT_GT(uncapped[loop], 0.01);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "when " << c.when << " loop " << c.loop);
    Sound s;
    if (c.when == kBeforeLoading) s.setMaxGain(0.5f);
    s.loadSound("long.wav", "buzz");
    if (c.when == kAfterLoading) s.setMaxGain(0.5f);
    s.playSound(0, c.loop);
    settle();
    EXPECT_NEAR(record(0.1).rmsPart(0, 1) / uncapped[c.loop], c.ratio, 0.05);
    Sound::clear();
  }
}

TEST_F(SoundTest, ShippedSamplesLoadAndPlay) {
  // Every sample the game ships decodes, and the positional ones are mono so that
  // OpenAL can place them; the status jingles are stereo.
  std::string root = std::string(ZT_GAME_DIR) + "/Data/Sounds";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.path().extension() == ".wav") files.push_back(entry.path().string());
  ASSERT_FALSE(files.empty()) << root;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Sound s;
    testing::internal::CaptureStdout();
    s.loadSound(file, "shipped");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "sound loaded: " + file + "\n");
    ALint channels = 0, bits = 0;
    alGetBufferi(Sound::soundBuffer.back(), AL_CHANNELS, &channels);
    alGetBufferi(Sound::soundBuffer.back(), AL_BITS, &bits);
    EXPECT_EQ(bits, 16);
    bool status = file.find("/status/") != std::string::npos;
    EXPECT_EQ(channels, status ? 2 : 1);
    s.playSound(0, false);
    // A quarter second covers most of the shortest sample, whatever its attack.
    EXPECT_GT(record(0.25).rmsPart(0, 1), 0.001);
    Sound::clear();
  }
}

}  // namespace
