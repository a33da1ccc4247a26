// LevelChecker: the entry of the level checker. Given a map, a definition, a model,
// a mission, the mission list, an editor list or a whole Data/ folder (paths as the
// game names them, relative to the game folder that is the working directory), it
// checks each file once with the game's own readers and leaves no file behind.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CheckReport.h"
#include "ContentCache.h"
#include "MapCheck.h"
#include "MissionCheck.h"

class LevelChecker {
 public:
  // What a path names, from its place and name (and, for plain text, its lines).
  enum Kind {
    kFolder,
    kDefinition,
    kModel,
    kMissionList,
    kMission,
    kMap,
    kTextureList,
    kModelList
  };

  explicit LevelChecker(CheckReport* report);
  ~LevelChecker();
  LevelChecker(const LevelChecker&) = delete;
  LevelChecker& operator=(const LevelChecker&) = delete;

  // Checks what the path names; false when it names nothing readable.
  bool check(const std::string& path);
  // Checks the mission list, every mission, map, definition and model of a Data/ folder,
  // and the editor's lists.
  void checkFolder(const std::string& dataFolder);
  static Kind kindOf(const std::string& path);

  // The map at path, checked the first time it is asked for.
  MapCheck* map(const std::string& path, const std::string& namedIn = "", int namedAt = 0);

  CheckReport* report;
  ContentCache cache;
  MissionCheck missions;

 private:
  std::map<std::string, std::unique_ptr<MapCheck>> maps;
  std::string savedErrorFile;
  void checkList(const std::string& path, short listType);
};
