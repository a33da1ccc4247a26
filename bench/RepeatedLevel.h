// RepeatedLevel: a large level made from a shipped one for scale figures. The map's
// objects are laid out again in a square grid of copies side by side (the player
// only once), and a mission like the original plays it; written into Data/ of the
// working folder, never into the source tree.
#pragma once

#include <string>

class RepeatedLevel {
 public:
  // Distance between neighbouring copies, wider than any shipped room.
  static constexpr float kSpacing = 60.0f;

  // Writes Data/Level/repeat_<copies>.txt and Data/Mission/repeat_<copies>.txt from
  // the mission file given (relative to the working folder), lists the mission,
  // unlocked, in Data/Mission/mislist.txt, and returns its name; empty when the
  // mission or its map cannot be read. Floor reflections stay on the first copy only,
  // so a larger level does not also mean more mirrored passes.
  static std::string write(const std::string& missionFile, int copies);

  // The map text with every block but the player's repeated `copies` times.
  static std::string repeatMap(const std::string& map, int copies);
};
