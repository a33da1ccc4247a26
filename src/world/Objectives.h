// Objectives: the goals of one mission and their progress. Stored as read in each
// mission record and copied into the mission logic, which updates its copy while
// the level runs. A default-constructed record is the cleared state.
#pragma once

#include <cstdint>
#include <vector>

class Objectives {
 public:
  std::vector<int32_t> locations;     // ids of the key-location pushing objects
  std::vector<bool> locationReached;  // one per entry of locations
  bool reachLocation = false;
  bool locationsDone = true;
  bool findItem = false;
  int32_t itemCount = 0;  // eggs to find
  bool itemsDone = true;
  bool bite = false;
  std::vector<int32_t> biteTargets;  // ids of the objects to bite
  std::vector<bool> bitten;          // one per entry of biteTargets
  bool biteDone = true;
  bool bloodGoal = false;
  int32_t bloodAmount = 0;
  bool bloodDone = true;
  bool failed = false;
  bool hasObjectives = false;  // at least one goal line was read

  // Puts the record back into the cleared state (no goal, every goal done).
  void clear() { *this = Objectives(); }
};
