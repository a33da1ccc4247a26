// TextFile: line reading and safe writing for the game's text data (maps, lists,
// missions). Lines are read whole, whatever their length; writes go to a
// temporary file beside the target and are renamed over it, so a failed write
// never leaves a half-written or emptied file behind.
#pragma once

#include <string>
#include <vector>

class Debug;

class TextFile {
 public:
  // The lines of the file split at line feeds; a file ending in a line feed
  // gives one last empty line, an empty file none. False when it cannot be read.
  static bool readLines(const std::string& path, std::vector<std::string>* lines);
  // True when path is relative, starts with "Data/", has no ".." component and,
  // with links followed, still lies inside Data/ (see DataPath).
  static bool isDataPath(const std::string& path);
  // The first half of an atomic write: text in a freshly created temporary file beside
  // path. Returns its name, or empty (reported) on failure; nothing else changed.
  static std::string stage(const std::string& path, const std::string& text, Debug* log);
  // The second half: renames the staged file over path (or removes it and reports).
  static bool commit(const std::string& temp, const std::string& path, Debug* log);
  // Writes text to path through a temporary file and a rename (making missing
  // folders on the way); on failure the
  // old file is kept, the reason reported through log's ErrLog, and false returned.
  static bool writeAtomic(const std::string& path, const std::string& text, Debug* log);
  // writeAtomic, refused (and reported) for a path outside Data/.
  static bool writeDataFile(const std::string& path, const std::string& text, Debug* log);
};
