// PerfCounter: frame timer and frame-rate statistics.
#include "app/PerfCounter.h"

#include <cstdint>

#include "app/Platform.h"

// A stopwatch supplies the length of a frame, and the frame rate and its statistics are built from
// it. getTime stores the seconds since startCount in frameTime, and getFPS adds that stored value
// to its window, so each frame needs getTime before getFPS. The rate is renewed once the window
// passes half a second; until then the last one is repeated. A new extreme, or a clock reading
// divisible by 200, rewrites the report.
void PerfCounter::startCount() { startTicks = Platform::elapsedMs(); }

double PerfCounter::getTime() {
  nowTicks = Platform::elapsedMs();
  // The clock may wrap; the difference is taken as an unsigned 32-bit count.
  uint32_t diff = static_cast<uint32_t>(nowTicks) - static_cast<uint32_t>(startTicks);
  // A start at -16 and a reading at 16 differ by 32 as unsigned counts, which gives 0.032 s.
  frameTime = diff / 1000.0;
  return frameTime;
}

std::string PerfCounter::getFPS() {
  if (windowTime > 0.5) {
    fps = windowFrames / (windowTime + frameTime);
    windowFrames = 0;
    windowTime = 0;
  } else {
    windowFrames += 1;
    nowTicks = Platform::elapsedMs();
    windowTime += frameTime;
  }
  int whole = static_cast<int>(fps);
  textStream.str("");
  textStream.clear();
  textStream << "FPS: " << whole;
  fpsText = textStream.str();

  // fps starts at the placeholder 1, which must not enter the statistics as the lowest rate.
  if (waitingForFirst && whole != 1) {
    lowestFps = highestFps = fpsSum = static_cast<float>(fps);
    waitingForFirst = false;
  }
  bool extreme = false;
  if (!waitingForFirst) {
    // The seeding call is counted here as well, matching the initial count of 1: a first rate of
    // 60 gives sum 120 over 2 samples, still 60 on average.
    fpsSamples += 1;
    if (fps < lowestFps) {
      lowestFps = static_cast<float>(fps);
      extreme = true;
    }
    if (fps > highestFps) {
      highestFps = static_cast<float>(fps);
      extreme = true;
    }
    fpsSum += static_cast<float>(fps);
  }
  if (extreme || Platform::elapsedMs() % 200 == 0) writePerformance();
  return fpsText;
}

void PerfCounter::writePerformance() {
  // Clearing on each Init keeps just the latest report in the file.
  log.Init("Performance.txt", name, version, true);
  log.text << "YOUR SYSTEM SETTINGS\n";
  log.text << "Game resolution: " << Platform::windowWidth() << " * " << Platform::windowHeight()
           << "\n\n";
  log.text << "YOUR SYSTEM PERFORMANCE\n";
  log.text << "Lowest fps: " << static_cast<int>(lowestFps) << "\n";
  log.text << "Highest fps: " << static_cast<int>(highestFps) << "\n";
  log.text << "Average fps: " << static_cast<int>(fpsSum) / fpsSamples << "\n";
  log.Log(false);
}
