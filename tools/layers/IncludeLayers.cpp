// IncludeLayers: the layer table and the allow-list live here, beside the reader, so a
// change of layering is one edit that the include check and its tests both see.
#include "IncludeLayers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// From the bottom up. A file may read its own layer and every layer below it.
const char* const kLayerNames[] = {"base",  "collision kit", "math", "audio",           "render",
                                   "world", "game",          "ui",   "composition root"};
constexpr int kLayerCount = static_cast<int>(sizeof(kLayerNames) / sizeof(kLayerNames[0]));

// The base every folder uses lives in app/ beside the composition root; these are its files.
const char* const kBaseStems[] = {"Debug", "Util", "Platform", "PerfCounter", "DataPath"};

struct Upward {
  const char* from;  // a file below src/, or a prefix ending in '*'
  const char* to;    // the header it may read
};

// The upward includes the design needs, each with its reason. Keep this list short: where a
// header is read only for a name, move the code or declare the class instead.
const Upward kAllowed[] = {
    // Culling sorts and tests the scene objects the loader keeps in its lists, blended
    // ones by their texture's transparency.
    {"math/ViewFrustum.cpp", "render/SceneObject.h"},
    {"math/ViewFrustum.cpp", "render/Texture.h"},
    {"math/ViewFrustum.cpp", "world/LevelLoader.h"},
    // The loader builds pushing objects (creatures, eggs, plugs) from their records.
    {"world/LevelLoader_Build.cpp", "game/PushingSceneObject.h"},
    // A mission owns its one mission logic, made and cleared with its records.
    {"world/Mission.cpp", "game/MissionLogic.h"},
    // The controls drive the game menu: menu keys, editor steps, and option keys whose
    // confirmations go through the menu's message list.
    {"game/Controls*", "ui/GameMenu.h"},
    {"game/Controls_Options.cpp", "ui/Menu.h"},
};

bool matches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*')
    return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string stemOf(const std::string& path) { return fs::path(path).stem().string(); }

}  // namespace

int IncludeLayers::layerOf(const std::string& path) {
  const std::string folder = folderOf(path);
  if (folder == "app") {
    const std::string stem = stemOf(path);
    for (const char* base : kBaseStems)
      if (stem == base) return 0;
    return kLayerCount - 1;
  }
  const char* const folders[] = {nullptr,  "collision", "math", "audio",
                                 "render", "world",     "game", "ui"};
  for (int i = 1; i < kLayerCount - 1; ++i)
    if (folder == folders[i]) return i;
  return -1;
}

std::string IncludeLayers::layerName(int layer) {
  return layer >= 0 && layer < kLayerCount ? kLayerNames[layer] : "none";
}

bool IncludeLayers::allowedUpward(const std::string& from, const std::string& to) {
  return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                     [&](const Upward& u) { return matches(u.from, from) && u.to == to; });
}

std::vector<IncludeLayers::Finding> IncludeLayers::check(const std::string& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
      files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());  // findings in a stable order on every file system

  std::vector<Finding> findings;
  for (const std::string& file : files) {
    std::ifstream in(fs::path(root) / file);
    std::string text;
    const int fromLayer = layerOf(file);
    for (int line = 1; std::getline(in, text); ++line) {
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      const std::string inc = m[1];
      auto report = [&](const std::string& why) { findings.push_back({file, line, inc, why}); };
      if (inc.find('/') == std::string::npos) {
        report("does not name its folder from src/");
        continue;
      }
      if (!fs::is_regular_file(fs::path(root) / inc)) {
        report("names no header under src/");
        continue;
      }
      if (folderOf(inc) == "collision" && inc.rfind("collision/include/", 0) != 0 &&
          folderOf(file) != "collision") {
        report("reaches into the collision kit's private headers");
        continue;
      }
      const int toLayer = layerOf(inc);
      if (fromLayer < 0 || toLayer < 0) {
        report("from or to a file of no layer (add its folder to the layer table)");
        continue;
      }
      if (toLayer > fromLayer && !allowedUpward(file, inc))
        report("reads upward, " + layerName(fromLayer) + " -> " + layerName(toLayer) +
               ", and is not on the allow-list");
    }
  }
  return findings;
}
