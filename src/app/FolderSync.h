// FolderSync: brings the shipped files of one folder into another without overwriting
// what the game wrote there. The same rule as the build's game-folder sync: a manifest
// (".source-manifest", lines "SHA1 relative/path") remembers every file as last copied,
// and a file that has changed since then at the destination is kept as it is.
#pragma once

#include <string>
#include <vector>

class FolderSync {
 public:
  struct Report {
    bool ok = true;                   // false when a copy or the manifest write failed
    std::vector<std::string> copied;  // relative paths written this time
    std::vector<std::string> kept;    // game-written files left as they were
    std::vector<std::string> errors;  // what failed, one line each
  };

  static constexpr const char* kManifest = ".source-manifest";

  // Syncs every regular file under src (recursively) into dst.
  static Report sync(const std::string& src, const std::string& dst);
};
