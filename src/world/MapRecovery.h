// MapRecovery: the editor's safety copy of a map with unsaved changes. Every
// interval while changes are unsaved, and when the game closes, the level is
// written beside its map as MAP + ".recover" (atomically, inside Data/), never
// over the map; a recovery file newer than its map is offered at the next start.
#pragma once

#include <string>

class Debug;

class MapRecovery {
 public:
  static constexpr int kDefaultIntervalMs = 30000;

  const char* classname = "MapRecovery";
  float version = 1.0f;
  int intervalMs = kDefaultIntervalMs;
  // The level changed since its map or its recovery file was last written.
  bool pending = false;
  // Clock time of the last recovery write, or of the opening of the level.
  int lastWriteMs = 0;

  // The recovery file of a map: MAP + ".recover".
  static std::string pathFor(const std::string& map);
  // True when the map's recovery file exists and is newer than the map (or the map is gone).
  static bool newerThanMap(const std::string& map);
  // Removes the map's recovery file; true when none is left.
  static bool discard(const std::string& map);

  // Notes a change of the level.
  void changed();
  // The level was saved to its map, or opened, at clock time nowMs: nothing to write.
  void saved(int nowMs);
  // True when the level changed since the last write and the interval since it has passed.
  bool due(int nowMs) const;
  // Writes text as the map's recovery file; false (reported) when it cannot, or when
  // the path lies outside Data/. The map itself is never touched.
  bool write(const std::string& map, const std::string& text, int nowMs, Debug* log);
};
