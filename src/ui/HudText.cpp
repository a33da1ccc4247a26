// HudText: formats the HUD's lines from the blood level, the mission's goals,
// the bullet-time budget and the insect's place against the bite zone.
#include "ui/HudText.h"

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

// A part of the way to the zone: how long, and the word for its direction.
struct Part {
  float length;
  const char* word;
};

// "ahead", "ahead and below", or empty when no part has a length.
std::string direction(D3Vector toward, D3Vector facing) {
  D3Vector flat(facing.x, 0.0f, facing.z);
  float f = flat.length();
  float ahead = 0.0f, right = 0.0f;
  // Looking straight up or down there is no ahead: only the vertical part counts.
  if (f > 1e-3f) {
    ahead = (toward.x * flat.x + toward.z * flat.z) / f;
    // y up, right-handed: facing -z, the right is +x.
    right = (toward.x * -flat.z + toward.z * flat.x) / f;
  }
  Part parts[3] = {{std::fabs(ahead), ahead > 0 ? "ahead" : "behind"},
                   {std::fabs(right), right > 0 ? "to the right" : "to the left"},
                   {std::fabs(toward.y), toward.y > 0 ? "above" : "below"}};
  std::stable_sort(parts, parts + 3,
                   [](const Part& a, const Part& b) { return a.length > b.length; });
  if (!(parts[0].length > 0)) return "";
  std::string words = parts[0].word;
  // A second direction only when it is a good part of the way, or it only clutters.
  if (parts[1].length >= 0.5f * parts[0].length) words += std::string(" and ") + parts[1].word;
  return words;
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

bool HudText::backOutNow(bool inside, double zirpelLeft) {
  return inside && zirpelLeft >= 0.0 && zirpelLeft < kBackOutSeconds;
}

std::string HudText::zoneLine(bool inside, float distance, D3Vector toward, D3Vector facing,
                              double zirpelLeft) {
  if (backOutNow(inside, zirpelLeft)) {
    char left[48];
    std::snprintf(left, sizeof left, "%.1f", std::max(0.0, zirpelLeft));
    return std::string("Back out now! Zirpel Time ends in ") + left + " s";
  }
  if (inside) return "In the bite zone";
  float shown = std::isfinite(distance) ? distance : 0.0f;
  // Up to the next tenth: flying the distance shown gets the insect in; the small
  // slack keeps 1.4 from reading as 1.5 through float rounding.
  float tenths = std::max(1.0f, std::ceil(shown * 10.0f - 1e-3f));
  char number[24];
  std::snprintf(number, sizeof number, "%.1f", tenths / 10.0f);
  std::string where = direction(toward, facing);
  return std::string("Bite zone ") + number + " " + (where.empty() ? "away" : where);
}
