// Mission: the mission list and mission files, read once at start-up and
// written back through TextFile's write-then-rename (see header).
#include "world/Mission.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "app/Util.h"
#include "game/MissionLogic.h"
#include "world/TextFile.h"

namespace {

// The record keys in their fixed order; OBJ= and BRIEFING= may repeat.
enum MisKey {
  K_NAME,
  K_MAP,
  K_LIGHTSET,
  K_OBJ,
  K_NEXTLEVEL,
  K_CAMPAIGN,
  K_UNLOCKED,
  K_SAVED,
  K_BRIEFING,
  K_COUNT
};
const char* const kMisKeys[K_COUNT] = {
    "NAME=",     "MAP=",     "LIGHTSET=", "OBJ=",     "NEXTLEVEL=",
    "CAMPAIGN=", "UNLOCKED", "SAVED",     "BRIEFING="};

bool startsWith(const std::string& line, const char* key) {
  return line.compare(0, std::char_traits<char>::length(key), key) == 0;
}

// The leading integer of text, or false when it starts with no number at all
// (an amount that is missing must not silently become 0).
bool readInt(const std::string& text, int32_t* value) {
  std::istringstream in(text);
  int32_t v = 0;
  if (!(in >> v)) return false;
  *value = v;
  return true;
}

// Appends the ids of pieces[1..] to ids (empty pieces, from a stray comma, name nothing).
void appendIds(const std::vector<std::string>& pieces, std::vector<int32_t>* ids,
               std::vector<bool>* flags) {
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    ids->push_back(Util_Str2Int(pieces[i]));
    flags->push_back(false);
  }
}

// Applies one OBJ= value; false when it names no goal or lacks its number.
bool applyGoal(const std::string& value, Objectives* o) {
  std::vector<std::string> pieces = Util_Split(",", value);
  const std::string& goal = pieces[0];
  int32_t amount = 0;
  if (goal == "REACHLOCATION") {
    o->reachLocation = true;
    appendIds(pieces, &o->locations, &o->locationReached);
    o->locationsDone = false;
    o->hasObjectives = true;
  } else if (goal == "FINDITEM") {
    if (pieces.size() < 2 || !readInt(pieces[1], &amount)) return false;
    o->findItem = true;
    o->itemCount = amount;
    o->itemsDone = false;
    o->hasObjectives = true;
  } else if (goal == "BITE") {
    o->bite = true;
    appendIds(pieces, &o->biteTargets, &o->bitten);
    o->biteDone = false;
    o->hasObjectives = true;
  } else if (goal == "BLOOD") {
    if (pieces.size() < 2 || !readInt(pieces[1], &amount)) return false;
    o->bloodGoal = true;
    o->bloodAmount = amount;
    o->bloodDone = false;
    o->hasObjectives = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

static_assert(K_COUNT == Mission::kKeyCount, "the record keys and their count agree");

const char* Mission::keyName(int key) { return key >= 0 && key < K_COUNT ? kMisKeys[key] : ""; }

Mission::Mission() {
  debug.name = classname;
  logic = new MissionLogic();
}

Mission::~Mission() { delete logic; }

bool Mission::load_mis() {
  std::vector<std::string> entries;
  if (!TextFile::readLines(listFile, &entries)) return false;
  unreadEntries.clear();
  listEntries.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    // A file listed twice is read once: its records would otherwise be written twice.
    if (!entries[i].empty() &&
        std::find(listEntries.begin(), listEntries.end(), entries[i]) != listEntries.end()) {
      debug.text << listFile << ":" << (i + 1) << ": " << entries[i] << " is listed twice";
      debug.ErrLog();
      continue;
    }
    std::vector<std::string> lines;
    if (!TextFile::readLines(entries[i], &lines)) {
      if (!entries[i].empty()) {
        debug.text << "Couldn't open mission " << entries[i];
        debug.ErrLog();
      }
      for (size_t j = i; j < entries.size(); ++j)
        if (!entries[j].empty()) unreadEntries.push_back(entries[j]);
      listedMissions = missions.size();
      return false;
    }
    listEntries.push_back(entries[i]);
    for (const std::string& line : lines) load_mis_logic(line, entries[i]);
    if (inBlock) {
      // A record never closed stops at its own file instead of swallowing the next one.
      debug.text << entries[i] << ": the record opened here has no END line; it is left out";
      debug.ErrLog();
      ignoredLines.push_back(entries[i] + ": no END");
      inBlock = false;
      blockPosition = 0;
    }
  }
  listedMissions = missions.size();
  return true;
}

void Mission::load_mis_logic(std::string line, std::string path) {
  lastKey = -1;
  if (!inBlock) {
    if (line == "START") {
      inBlock = true;
      defaultMis(&current);
      current.file = path;
    } else if (startsWith(line, "START")) {
      ignoredLines.push_back(path + ": " + line);  // a record that does not open
    }
    return;
  }
  if (startsWith(line, "END")) {
    inBlock = false;
    missions.push_back(current);
    blockPosition = 0;
    return;
  }
  for (int k = blockPosition; k < K_COUNT; ++k) {
    if (!startsWith(line, kMisKeys[k])) continue;
    std::string value = line.substr(std::char_traits<char>::length(kMisKeys[k]));
    switch (k) {
      case K_NAME:
        current.name = value;
        break;
      case K_MAP:
        current.map = value;
        break;
      case K_LIGHTSET:
        current.lightSet = Util_Str2Int(value);
        break;
      case K_OBJ:
        if (!applyGoal(value, &current.objectives)) ignoredLines.push_back(path + ": " + line);
        break;
      case K_NEXTLEVEL:
        current.nextLevel = value;
        current.hasNextLevel = true;
        break;
      case K_CAMPAIGN:
        current.campaign = value;
        break;
      case K_UNLOCKED:
        current.unlocked = true;
        break;
      case K_SAVED:
        current.saved = true;
        break;
      case K_BRIEFING:
        current.briefing.push_back(value);
        break;
    }
    blockPosition = (k == K_OBJ || k == K_BRIEFING) ? k : k + 1;
    lastKey = k;
    return;
  }
  if (!line.empty()) ignoredLines.push_back(path + ": " + line);
}

void Mission::defaultMis(mis* m) {
  std::string number = Util_2Str(static_cast<int>(missions.size() + 1));
  m->name = "MAP " + number;
  m->file = "Data/Mission/map_" + number;
  m->map = "Data/Levels/new.txt";
  m->lightSet = -1;
  m->campaign = "none";
  m->unlocked = false;
  m->hasNextLevel = false;
  m->saved = false;
  m->briefing.clear();
  logic->clearMissionLogic();
  m->objectives = logic->objectives;
}

std::string Mission::formatMis(const mis& r) {
  // Every key is spelt by the reader's own table, in the reader's order.
  std::ostringstream out;
  const Objectives& o = r.objectives;
  out << "START\n";
  out << kMisKeys[K_NAME] << r.name << "\n";
  out << kMisKeys[K_MAP] << r.map << "\n";
  out << kMisKeys[K_LIGHTSET] << r.lightSet << "\n";
  if (o.reachLocation) {
    out << kMisKeys[K_OBJ] << "REACHLOCATION";
    for (int32_t id : o.locations) out << "," << id;
    out << "\n";
  }
  if (o.findItem) out << kMisKeys[K_OBJ] << "FINDITEM," << o.itemCount << "\n";
  if (o.bite) {
    out << kMisKeys[K_OBJ] << "BITE";
    for (int32_t id : o.biteTargets) out << "," << id;
    out << "\n";
  }
  if (o.bloodGoal) out << kMisKeys[K_OBJ] << "BLOOD," << o.bloodAmount << "\n";
  if (r.hasNextLevel) out << kMisKeys[K_NEXTLEVEL] << r.nextLevel << "\n";
  out << kMisKeys[K_CAMPAIGN] << r.campaign << "\n";
  if (r.unlocked) out << kMisKeys[K_UNLOCKED] << "\n";
  if (r.saved) out << kMisKeys[K_SAVED] << "\n";
  for (const std::string& line : r.briefing) out << kMisKeys[K_BRIEFING] << line << "\n";
  out << "END\n";
  return out.str();
}

bool Mission::save_mis(std::string path, mis* record) {
  // A file may hold several records: write every record read from it, in order,
  // with the given one in its place, so that saving one never drops the others.
  std::vector<const mis*> group;
  bool inGroup = false;
  for (const mis& m : missions) {
    if (m.file != path) continue;
    group.push_back(&m);
    if (&m == record) inGroup = true;
  }
  if (!inGroup) {
    bool replaced = false;
    for (const mis*& m : group)
      if (!replaced && m->name == record->name) {
        m = record;
        replaced = true;
      }
    if (!replaced) group.push_back(record);
  }
  std::string text;
  for (const mis* m : group) text += formatMis(*m);
  return TextFile::writeDataFile(path, text, &debug);
}

bool Mission::save_mislist() {
  std::vector<std::string> order;
  auto add = [&order](const std::string& file) {
    if (file.empty()) return;
    for (const std::string& f : order)
      if (f == file) return;
    order.push_back(file);
  };
  // Every entry the list held stays, whether or not it gave a record (a file whose
  // record is broken must not vanish from the game when the list is written again).
  for (const std::string& entry : listEntries) add(entry);
  for (const std::string& entry : unreadEntries) add(entry);
  for (const mis& m : missions) add(m.file);
  std::string text;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) text += "\n";
    text += order[i];
  }
  return TextFile::writeDataFile(listFile, text, &debug);
}
