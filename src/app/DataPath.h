// DataPath: where the game may write. Every file the game writes at a path that comes
// from content (a mission to unlock, a map to save, a model's log) must lie inside the
// game folder's Data/: as written (relative, "Data/..." with no ".." part) and as
// resolved (no symbolic link on the way leads out of Data/).
#pragma once

#include <string>

class DataPath {
 public:
  // The path as written: relative, starts with "Data/", no ".." component.
  static bool isWrittenInside(const std::string& path);
  // Both rules: as written and, with every link that exists on the way followed,
  // still below the working folder's Data/.
  static bool isInside(const std::string& path);
};
