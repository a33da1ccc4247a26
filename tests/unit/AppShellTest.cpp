// Frame-rate statistics, the logs and the Util_ helpers.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "app/Debug.h"
#include "app/PerfCounter.h"
#include "app/Platform.h"
#include "app/Util.h"

namespace {

// Feeds one frame of `ms` milliseconds through the counter as the idle and
// display callbacks do, and returns the frame-rate text.
std::string frame(PerfCounter& pc, int ms) {
  // The clock moves first, so getTime sees `ms` elapsed since the last startCount; startCount then
  // begins the next frame.
  Platform::advance(ms);
  pc.getTime();
  pc.startCount();
  return pc.getFPS();
}

TEST(PerfCounter, ShowsOneUntilTheFirstWindowCloses) {
  ScratchDir dir;
  Platform::setTime(1);
  PerfCounter pc;
  pc.startCount();
  // 25 frames of 20 ms add up to 0.5 s, which does not yet close the window.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(frame(pc, 20), "FPS: 1") << i;
  EXPECT_TRUE(pc.waitingForFirst);
  EXPECT_EQ(pc.fpsSamples, 1);
}

TEST(PerfCounter, FirstSampleIsCountedTwiceAndAverageEqualsIt) {
  ScratchDir dir;
  Platform::setTime(1);
  PerfCounter pc;
  pc.startCount();
  std::string text;
  // 30 ms frames: the window passes 0.5 s after 17 frames, the 18th closes it.
  for (int i = 0; i < 18; ++i) text = frame(pc, 30);
  // 17 frames over 0.51 + 0.03 s.
  EXPECT_EQ(text, "FPS: 31");
  EXPECT_FALSE(pc.waitingForFirst);
  // The count was already 1 before any measurement, so the first rate enters the sum twice: 2 *
  // 31.48 / 2 samples is still 31.48, written as 31.
  EXPECT_EQ(pc.fpsSamples, 2);
  EXPECT_FLOAT_EQ(pc.fpsSum, 2 * static_cast<float>(17 / 0.54));
  std::string perf = readFile("Performance.txt");
  EXPECT_NE(perf.find("Average fps: 31\n"), std::string::npos) << perf;
  EXPECT_NE(perf.find("Game resolution: 640 * 480\n\nYOUR SYSTEM PERFORMANCE"), std::string::npos);
}

TEST(PerfCounter, WindowRateOfExactlyOneKeepsWaiting) {
  ScratchDir dir;
  Platform::setTime(1);
  PerfCounter pc;
  pc.startCount();
  frame(pc, 600);  // one frame of 0.6 s fills the window
  frame(pc, 400);  // closes it: 1 frame / (0.6 + 0.4) = 1
  EXPECT_EQ(pc.fps, 1.0);
  // A measured rate of 1 reads the same as the text shown before any measurement, and the counter
  // goes on waiting.
  EXPECT_TRUE(pc.waitingForFirst);
}

TEST(PerfCounter, FrameTimeIsUnsignedDifference) {
  // As an unsigned 32-bit value -10 is 4294967286; 10 minus that wraps round to 20 ms, or 0.02 s.
  Platform::setTime(-10);  // the clock wrapped past the 32-bit range
  PerfCounter pc;
  pc.startCount();
  Platform::setTime(10);
  EXPECT_DOUBLE_EQ(pc.getTime(), 0.02);
}

TEST(Debug, ErrorLinesAreNumberedAcrossOwnersButNotOnConsole) {
  ScratchDir dir;
  // The number is shared by all Debug objects, so it is reset here to keep earlier errors in the
  // same process from shifting it.
  Debug::errcount = 1;
  Debug a, b;
  a.name = "LevelLoader";
  b.name = "Mission";
  testing::internal::CaptureStdout();
  a.text << "first";
  a.ErrLog();
  b.text << "second";
  b.ErrLog();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile("error.txt"), "ERROR1(LevelLoader): first\nERROR2(Mission): second\n");
  EXPECT_EQ(out, "ERROR (LevelLoader): first\nERROR (Mission): second\n");
  // Clearing through one owner removes the file that both wrote to.
  a.ErrClear();
  EXPECT_FALSE(fileExists("error.txt"));
}

TEST(Debug, LogEchoesFileNameAndBannerHasVersion) {
  ScratchDir dir;
  Debug d;
  d.Init("model.md2.txt", "Data/model.md2", 1.0f, true);
  testing::internal::CaptureStdout();
  d.text << "hello " << 3;
  d.Log(true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "model.md2.txt: hello 3\n");
  std::string log = readFile("model.md2.txt");
  std::string rule(43, '#');
  // rfind with position 0 can only match at the very start, so this checks a prefix. It stops
  // after the third "#   " and leaves the rest of that line open.
  EXPECT_EQ(log.rfind("\n" + rule + "\n#   Data/model.md2(v1)\n#   ", 0), 0u) << log;
  EXPECT_NE(log.find(rule + "\n\nhello 3\n"), std::string::npos) << log;
}

struct SplitCase {
  std::string text;
  std::vector<std::string> parts;
};

TEST(Util, SplitTable) {
  // Each separator adds a part, even an empty one: "1,,2," has three commas and gives four parts.
  // Spaces are kept.
  std::vector<SplitCase> cases = {
      {"1,2,3", {"1", "2", "3"}},
      {"", {""}},
      {"1,,2,", {"1", "", "2", ""}},
      {" a , b", {" a ", " b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Util_Split(",", c.text), c.parts) << c.text;
}

TEST(Util, NumberParsingFollowsStreamExtraction) {
  EXPECT_FLOAT_EQ(Util_Str2Float("0.5abc"), 0.5f);
  EXPECT_FLOAT_EQ(Util_Str2Float("-1e2"), -100.0f);
  EXPECT_EQ(Util_Str2Int("abc"), 0);
  EXPECT_EQ(Util_Str2Int("   42"), 42);
  // Extraction stops at the dot, so the value is cut off, not rounded.
  EXPECT_EQ(Util_Str2Int("7.9"), 7);
  EXPECT_EQ(Util_Str2Int(""), 0);
  EXPECT_EQ(Util_2Str(1.5f), "1.5");
  EXPECT_EQ(Util_2Str(2.0f), "2");
  // Six significant digits are kept, so reading this text back would give 1234570.
  EXPECT_EQ(Util_2Str(1234567.0f), "1.23457e+06");
}

TEST(Util, ByteSwaps) {
  EXPECT_EQ(Util_SwapShort(0x0102), 0x0201);
  EXPECT_EQ(Util_SwapInt(0x01020304u), 0x04030201u);
  EXPECT_EQ(Util_SwapInt(Util_SwapInt(0xDEADBEEFu)), 0xDEADBEEFu);
  EXPECT_FLOAT_EQ(Util_SwapFloat(Util_SwapFloat(3.25f)), 3.25f);
  // Guards the round trip above, which a function returning its input unchanged would also pass.
  EXPECT_NE(Util_SwapFloat(3.25f), 3.25f);
  // Ties the suite to little-endian hosts.
  EXPECT_TRUE(Util_IsLittleEndian());
}

}  // namespace

TEST(Platform, FrameCapSleepsWhatIsLeftOfTheShortestFrame) {
  const long long frame = Platform::kMinFrameMicros;
  struct Case {
    long long last, now, sleep;
  } cases[] = {
      {-1, 5000, 0},               // the first frame waits for nothing
      {1000, 1000, frame},         // no time passed: a whole frame
      {1000, 5000, frame - 4000},  // the rest of it
      {1000, 1000 + frame, 0},     // exactly one frame passed
      {1000, 90000, 0},            // a slow frame is not slowed further
      {5000, 1000, 0},             // a clock that went back never stalls the game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now - c.last);
    EXPECT_EQ(Platform::paceDelay(c.last, c.now), c.sleep);
  }
}

TEST(Platform, FrameCapNeverSleepsOnAScriptedClockOrHeadless) {
  int sleeps = 0;
  Platform::setSleeper([&](long long) { sleeps++; });
  struct Case {
    bool window;
    bool scripted;
  } cases[] = {{false, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Platform::markGlutReady(c.window);
    if (c.scripted)
      Platform::setTime(1000);
    else
      Platform::setClock({});
    for (int i = 0; i < 3; i++) Platform::paceFrame();
  }
  Platform::markGlutReady(false);
  Platform::setClock({});
  Platform::setSleeper({});
  EXPECT_EQ(sleeps, 0);
  EXPECT_FALSE(Platform::enableVsync());  // headless: no swap control to set
}
