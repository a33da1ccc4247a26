// HudText: formats the HUD's lines from the blood level, the mission's goals
// and the bullet-time budget.
#include "HudText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
std::string count(const char* what, int done, int total) {
  return std::string(what) + " " + std::to_string(done) + "/" + std::to_string(total);
}

int reached(const std::vector<bool>& flags) {
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}
}  // namespace

std::string HudText::bloodLine(float blood, const Objectives& objectives) {
  // Whole units rounded down: the goal is met only above the amount, so the
  // number never claims it early.
  int shown = blood > 0.0f ? static_cast<int>(std::floor(blood)) : 0;
  std::string line = "blood " + std::to_string(shown);
  if (objectives.bloodGoal) line += " / " + std::to_string(objectives.bloodAmount);
  return line;
}

std::string HudText::zirpelTimeLine(double used, double budget, bool running) {
  double left = std::max(0.0, budget - used);
  // Recovery may end a little below zero used; what shows as 8.0 is full.
  const char* format = running                 ? "Zirpel Time %.1f s left"
                       : left >= budget - 0.05 ? "Zirpel Time ready: %.1f s"
                                               : "Zirpel Time filling: %.1f s";
  char text[48];
  std::snprintf(text, sizeof text, format, std::min(left, std::max(budget, 0.0)));
  return text;
}

std::string HudText::progressLine(const Objectives& objectives, int itemsFound) {
  std::vector<std::string> parts;
  // A completed goal switches itself off; its list still says it was one.
  if (objectives.reachLocation || !objectives.locations.empty())
    parts.push_back(count("places", reached(objectives.locationReached),
                          static_cast<int>(objectives.locations.size())));
  if (objectives.findItem)
    parts.push_back(count("eggs", std::min(std::max(itemsFound, 0), objectives.itemCount),
                          objectives.itemCount));
  if (objectives.bite || !objectives.biteTargets.empty())
    parts.push_back(
        count("bite", reached(objectives.bitten), static_cast<int>(objectives.biteTargets.size())));
  std::string line;
  for (const std::string& p : parts) line += (line.empty() ? "" : "  ") + p;
  return line;
}
