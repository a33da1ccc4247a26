// Skins: paints every texture the game ships (skins of the cast, room surfaces, sky,
// ground, the menu backdrop and the soft-focus mask) and saves them under Data/Textures.
#pragma once

#include <string>

class Skins {
 public:
  // Writes every texture into dataDir/Textures; false when a file could not be written.
  static bool writeAll(const std::string& dataDir);
};
