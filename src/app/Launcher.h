// Launcher: what happens before the window opens. It answers --help and --version, and
// when the game runs as an installed command (its data lies in the installed data
// directory, not beside the binary) it brings that data into the player's own folder,
// $XDG_DATA_HOME/zirpel-trox, and runs the game there, so the installed tree is never
// written. A binary beside its Data/ (the build's game folder) runs where it is started.
#pragma once

#include <string>
#include <vector>

class Launcher {
 public:
  struct Outcome {
    bool run = true;  // false: leave with exitCode (help, version, a failure)
    int exitCode = 0;
    std::string folder;  // the folder the game now runs in (empty: unchanged)
  };

  // Handles the options, prepares and enters the player's folder when installed.
  static Outcome start(const std::vector<std::string>& args, const std::string& exePath);

  // The player's folder: $XDG_DATA_HOME/zirpel-trox when that is an absolute path,
  // else $HOME/.local/share/zirpel-trox; empty when neither is known.
  static std::string playerFolder(const char* xdgDataHome, const char* home);
  // The installed Data/ that belongs to a binary in exeDir, or empty when the binary
  // sits in a game folder (a Data/ beside it) or no installed data is found.
  static std::string installedData(const std::string& exeDir);
  // Copies the installed data into folder/Data (keeping what the game wrote there) and
  // says on standard output what it kept. False when the folder cannot be prepared.
  static bool preparePlayerFolder(const std::string& installedData, const std::string& folder);

  static std::string usage();
  static std::string version();
};
