// mis: one mission record as read from a mission file: the map it plays, its
// light set, goals, briefing and its place in the campaign. Plain value type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/Objectives.h"

class mis {
 public:
  std::string name;                         // NAME=
  std::string file;                         // path of the mission file it was read from
  std::string map = "Data/Levels/new.txt";  // MAP=
  int32_t lightSet = -1;                    // LIGHTSET=
  std::string nextLevel;                    // NEXTLEVEL= (path of the next mission's file)
  std::string campaign = "none";            // CAMPAIGN=
  Objectives objectives;                    // OBJ= lines
  bool unlocked = false;                    // UNLOCKED
  bool hasNextLevel = false;                // NEXTLEVEL= given
  bool saved = false;                       // SAVED
  std::vector<std::string> briefing;        // BRIEFING= lines, in order
};
