// Sounds: synthesizes every sample the game ships (the insect's buzz and hurt squeak, human
// voices, bird chirps, the fan's and lamp's hum, the status jingles) under Data/Sounds.
#pragma once

#include <string>

class Sounds {
 public:
  // Writes every sample below dataDir/Sounds; false when a file could not be written.
  static bool writeAll(const std::string& dataDir);
};
