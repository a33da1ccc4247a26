// MissionCheck: mission files and the mission list, read with the game's Mission
// reader line by line. Goals are checked against the objects their map builds
// (ids, kinds, eggs, the blood economy, the start), the list against what the
// game's list reader needs, and the NEXTLEVEL= chain for breaks, loops and
// campaign missions play can never unlock.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "world/Mission.h"

class ContentCache;
class MapCheck;

class MissionCheck {
 public:
  // One OBJ= line as the reader took it.
  struct Goal {
    std::string kind;      // REACHLOCATION, FINDITEM, BITE or BLOOD
    std::vector<int> ids;  // the ids this line added
    int amount = 0;        // FINDITEM's count, BLOOD's amount
    int line = 0;
  };
  // One record as read, with where its parts stand in its file.
  struct Record {
    mis record;
    int start = 0;
    std::array<int, Mission::kKeyCount> keyLine{};
    std::vector<Goal> goals;
  };
  // Gives the checked map at a path (named at a line of a file).
  using MapSource =
      std::function<MapCheck*(const std::string& path, const std::string& namedIn, int namedAt)>;

  MissionCheck(ContentCache* cache, CheckReport* report, MapSource maps);

  // Checks one mission file (named at a line of the list, if it is); false when it
  // cannot be read.
  bool run(const std::string& path, const std::string& namedIn = "", int namedAt = 0);
  // Checks the mission list, every mission it names and the NEXTLEVEL= chain.
  void runList(const std::string& path);

  std::vector<Record> records;  // every record read, in reading order
  std::set<std::string> read;   // mission files checked

 private:
  ContentCache* cache;
  CheckReport* report;
  MapSource maps;

  void checkRecord(const std::string& path, const Record& r);
  void checkGoal(const std::string& path, const Goal& g, MapCheck* map);
  void checkChain(const std::string& listPath, const std::vector<std::string>& listed);
};
