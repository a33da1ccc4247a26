// PerfCounter: a millisecond stopwatch on the game clock that also turns frame
// times into a frame rate, keeps lowest/highest/average, and writes Performance.txt.
#pragma once

#include <sstream>
#include <string>

#include "app/Debug.h"

class PerfCounter {
 public:
  const char* name = "PerfCounter";
  float version = 1.0f;
  Debug log;
  float lowestFps = 1.0f;
  float highestFps = 1.0f;
  float fpsSum = 1.0f;
  int fpsSamples = 1;
  bool waitingForFirst = true;
  double frameTime = 0.0;
  double fps = 1.0;
  int startTicks = 0;
  int nowTicks = 0;
  double windowTime = 0.0;
  std::stringstream textStream;
  std::string fpsText;
  int windowFrames = 0;

  // Restarts the stopwatch.
  void startCount();
  // Seconds since the last startCount (does not restart).
  double getTime();
  // The frame-rate text "FPS: n"; updates the statistics. Once per frame.
  std::string getFPS();

 private:
  void writePerformance();
};
