// Mission: reads the mission list and every mission file it names at start-up,
// keeps the records for the whole run and writes mission files and the list back
// (unlocking, the editor's "Save as new map"). Writes are atomic: a failed write
// keeps the old file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Debug.h"
#include "world/mis.h"

class MissionLogic;

class Mission {
 public:
  const char* classname = "Mission";
  float version = 1.0f;
  Debug debug;

  bool inBlock = false;       // a START line was read and its END not yet
  int32_t blockPosition = 0;  // position in the key order inside a record
  mis current;                // the record being read
  std::string listFile = "Data/Mission/mislist.txt";
  MissionLogic* logic = nullptr;  // created by the constructor, deleted by the destructor
  std::vector<mis> missions;      // every record read, in list order

  // Filled by the menu screens, emptied by the game's clean-up.
  std::vector<mis> menuMissions;
  std::vector<int> menuIndices;
  std::vector<mis> unlockedMissions;
  std::vector<int> unlockedIndices;

  // List entries that load_mis stopped before reading (the failed one and the
  // rest), kept so that rewriting the list never drops them, and the number of
  // records that had been read when it stopped (they come first in the list).
  std::vector<std::string> unreadEntries;
  // The list's entries that were read, in list order (each once), whether or not
  // they gave a record: rewriting the list keeps all of them.
  std::vector<std::string> listEntries;
  size_t listedMissions = 0;
  // Lines inside records that no key or goal took, and START lines with more on
  // them that open nothing (content checks).
  std::vector<std::string> ignoredLines;
  // The key (in the record order, 0 NAME= .. 8 BRIEFING=) the last line given to
  // load_mis_logic was taken as, or -1.
  int lastKey = -1;
  static const int kKeyCount = 9;

  Mission();
  ~Mission();
  Mission(const Mission&) = delete;
  Mission& operator=(const Mission&) = delete;

  // Reads the mission list and every mission file it names into missions; false
  // when the list or one of its files cannot be opened (earlier records stay).
  bool load_mis();
  // Interprets one line of the mission file at path.
  void load_mis_logic(std::string line, std::string path);
  // Resets a record to the defaults of a new record numbered missions.size() + 1.
  void defaultMis(mis* m);
  // Writes the mission file at path holding record (and any other record read
  // from that file, in order); false, with the old file kept, when it fails or
  // the path lies outside Data/.
  bool save_mis(std::string path, mis* record);
  // Rewrites the mission list from missions (each file once); false on failure.
  bool save_mislist();

  // The text save_mis writes for one record (exact file format).
  static std::string formatMis(const mis& record);
  // The text of record key number `key` ("NAME=", ..., "BRIEFING="); "" out of range.
  static const char* keyName(int key);
};
