// Debug: a per-owner plain-text log. An owner composes a message in `text`
// and appends it to its own file, or as a numbered line to the shared error.txt.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

class Debug {
 public:
  const char* name = "";
  float version = 1.0f;
  std::string fileName;
  std::ofstream file;
  std::stringstream text;

  // Number of the next line written to error.txt, shared by all logs.
  static int errcount;
  // The shared error file, "error.txt"; empty: errors are only echoed (tools that
  // read content must leave no file behind).
  static std::string errorFile;

  // Stores the file, owner and version; empties the file if asked; writes the banner.
  void Init(std::string fileName, const char* name, float version, bool clear);
  // Truncates the log file.
  void Clear();
  // Appends text and a line feed; also echoes "file: text" on stdout if toConsole.
  void Log(std::string text, bool toConsole);
  // Appends what was composed in `text`, then empties the stream.
  void Log(bool toConsole);
  // Appends the composed text to error.txt as "ERROR<n>(<name>): ..." and echoes it.
  void ErrLog();
  // Deletes error.txt (start of a run).
  void ErrClear();

 private:
  std::string takeComposed();
};
