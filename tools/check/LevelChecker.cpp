// LevelChecker: telling what a path names and checking it (see header).
#include "LevelChecker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Debug.h"
#include "world/TextFile.h"

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Files of one extension below a folder, sorted, as "Data/..." paths.
std::vector<std::string> filesUnder(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ext)
      out.push_back(e.path().generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

LevelChecker::LevelChecker(CheckReport* r)
    : report(r),
      cache(r),
      missions(&cache, r, [this](const std::string& path, const std::string& namedIn, int at) {
        return map(path, namedIn, at);
      }) {
  // Reading content must leave nothing behind: the readers' errors are the report's.
  savedErrorFile = Debug::errorFile;
  Debug::errorFile.clear();
}

LevelChecker::~LevelChecker() { Debug::errorFile = savedErrorFile; }

LevelChecker::Kind LevelChecker::kindOf(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return kFolder;
  const std::string name = fs::path(path).filename().string();
  if (endsWith(name, ".ini")) return kDefinition;
  if (endsWith(name, ".md2")) return kModel;
  if (name == "mislist.txt") return kMissionList;
  if (name == "texlist.txt") return kTextureList;
  if (name == "md2list.txt") return kModelList;
  // A mission record has keys no map block has.
  std::vector<std::string> lines;
  TextFile::readLines(path, &lines);
  for (const std::string& l : lines)
    for (const char* key : {"MAP=", "LIGHTSET=", "OBJ=", "NEXTLEVEL=", "CAMPAIGN=", "BRIEFING="})
      if (l.compare(0, std::char_traits<char>::length(key), key) == 0) return kMission;
  return kMap;
}

MapCheck* LevelChecker::map(const std::string& path, const std::string& namedIn, int namedAt) {
  auto found = maps.find(path);
  if (found != maps.end()) return found->second.get();
  MapCheck* m = new MapCheck(&cache, report);
  maps[path].reset(m);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) && !namedIn.empty()) {
    report->error(namedIn, namedAt, "missing-file", "map " + path + " does not exist");
    m->path = path;
    return m;
  }
  m->run(path, 0);
  return m;
}

void LevelChecker::checkList(const std::string& path, short listType) {
  MapCheck list(&cache, report);
  list.run(path, listType);
}

bool LevelChecker::check(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    report->error(path, 0, "missing-file", path + " does not exist");
    return false;
  }
  switch (kindOf(path)) {
    case kFolder:
      checkFolder(path);
      break;
    case kDefinition:
      cache.definition(path.substr(0, path.size() - 4));
      break;
    case kModel:
      cache.model(path);
      break;
    case kMissionList:
      missions.runList(path);
      break;
    case kMission:
      missions.run(path);
      break;
    case kMap:
      map(path);
      break;
    case kTextureList:
      checkList(path, 1);
      break;
    case kModelList:
      checkList(path, 2);
      break;
  }
  return true;
}

void LevelChecker::checkFolder(const std::string& dataFolder) {
  std::string data = dataFolder;
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  const std::string list = data + "/Mission/mislist.txt";
  std::error_code ec;
  if (fs::is_regular_file(list, ec))
    missions.runList(list);
  else
    report->error(list, 0, "missing-file", "there is no mission list: the game offers no mission");
  for (const std::string& f : filesUnder(data + "/Mission", ".txt")) {
    if (f == list || missions.read.count(f)) continue;
    report->warning(f, 0, "not-listed",
                    "the mission list does not name this file: the game never offers it");
    missions.run(f);
  }
  for (const std::string& f : filesUnder(data + "/Level", ".txt")) map(f);
  for (const std::string& f : filesUnder(data + "/Models", ".ini"))
    cache.definition(f.substr(0, f.size() - 4));
  for (const std::string& f : filesUnder(data + "/Models", ".md2")) cache.model(f);
  for (const char* name : {"/Textures/texlist.txt", "/Models/md2list.txt"}) {
    const std::string f = data + name;
    if (fs::is_regular_file(f, ec)) checkList(f, name[1] == 'T' ? 1 : 2);
  }
}
