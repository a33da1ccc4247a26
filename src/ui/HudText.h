// HudText: the words and numbers of the in-level HUD, apart from drawing, so
// they can be checked without a window: blood beside its bar (with the goal
// when the mission has one), the goals' progress, the Zirpel Time left and how
// far the bite zone is.
#pragma once

#include <string>

#include "math/D3Vector.h"
#include "world/Objectives.h"

class HudText {
 public:
  // "blood 32" or, with a blood goal, "blood 32 / 40"; whole units, never below 0.
  static std::string bloodLine(float blood, const Objectives& objectives);
  // Seconds of bullet time left, one decimal, never below 0, saying whether it runs
  // ("Zirpel Time 5.2 s left"), is full ("Zirpel Time ready: 8.0 s") or is filling
  // again ("Zirpel Time filling: 5.2 s"), so a refilling bar never reads as time left.
  static std::string zirpelTimeLine(double used, double budget, bool running);
  // The counted goals, e.g. "places 1/2  eggs 0/3  bite 0/1"; empty with none.
  static std::string progressLine(const Objectives& objectives, int itemsFound);
  // "In the bite zone" inside it; otherwise the way there: "Bite zone 1.4 ahead",
  // "Bite zone 2.5 ahead and below". The distance is rounded up to a tenth (never
  // 0.0 while still outside); the words follow the larger parts of `toward` (from
  // the insect to the zone), ahead or behind and left or right as the insect faces
  // (`facing`, flattened), above or below along the vertical.
  // Inside with little Zirpel Time left (`zirpelLeft` seconds; negative while it
  // does not run) the line says to get out: staying in when it ends is deadly.
  static std::string zoneLine(bool inside, float distance, D3Vector toward, D3Vector facing,
                              double zirpelLeft = -1.0);
  // True when the zone line should warn the insect out of the zone.
  static bool backOutNow(bool inside, double zirpelLeft);
  // Seconds of Zirpel Time left below which the warning shows: about what a player
  // needs to back out of a human's box.
  static constexpr double kBackOutSeconds = 3.0;
};
