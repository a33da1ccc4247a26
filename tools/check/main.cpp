// zt-check: the level checker a designer runs on a map, a definition, a model, a
// mission, the mission list, an editor list or a whole Data/ folder. Every finding
// names its file and line; the exit status is 1 when there is an error.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "LevelChecker.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "Usage: zt-check [--strict] PATH...\n"
    "\n"
    "Checks Zirpel Trox content the way the game reads it, and tells why a line would be\n"
    "skipped or a level would not play as written. PATH is a Data/ folder (or the game\n"
    "folder holding it), a map, an object definition (.ini), a model (.md2), a mission,\n"
    "Data/Mission/mislist.txt, Data/Textures/texlist.txt or Data/Models/md2list.txt.\n"
    "Paths inside content (MODEL=, MAP=, NEXTLEVEL=, ...) are read from the folder that\n"
    "holds Data/, as the game reads them from its own folder.\n"
    "\n"
    "Each finding is printed as FILE:LINE: error|warning: MESSAGE [KIND]. An error means\n"
    "the game will not do what the file says (a skipped line, a missing file, a goal that\n"
    "names the wrong object, a start inside a human's box, ...); a warning means it will,\n"
    "but the level is unlikely to play as meant. The last line counts both.\n"
    "\n"
    "  --strict   exit with 1 on warnings too\n"
    "  --help     this text\n"
    "\n"
    "Exit status: 0 when no error was found, 1 when one was, 2 on a usage error.\n";

// The folder holding the path's Data/ and the path as the game names it from there.
void split(const std::string& arg, fs::path* root, std::string* inside) {
  const fs::path full = fs::absolute(arg).lexically_normal();
  std::vector<fs::path> parts(full.begin(), full.end());
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  for (size_t i = parts.size(); i-- > 0;) {
    if (parts[i] != "Data") continue;
    fs::path r, in;
    for (size_t k = 0; k < i; ++k) r /= parts[k];
    for (size_t k = i; k < parts.size(); ++k) in /= parts[k];
    *root = r;
    *inside = in.generic_string();
    return;
  }
  std::error_code ec;
  if (fs::is_directory(full / "Data", ec)) {
    *root = full;
    *inside = "Data";
    return;
  }
  *root = fs::current_path();
  *inside = arg;
}

}  // namespace

int main(int argc, char** argv) {
  bool strict = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--strict") {
      strict = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "zt-check: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  CheckReport report;
  const fs::path start = fs::current_path();
  for (const std::string& p : paths) {
    fs::path root;
    std::string inside;
    split(p, &root, &inside);
    std::error_code ec;
    fs::current_path(root, ec);
    if (ec) {
      report.error(p, 0, "missing-file", "cannot enter " + root.string());
      continue;
    }
    LevelChecker checker(&report);
    checker.check(inside);
    fs::current_path(start, ec);
  }
  report.print(std::cout);
  return report.errors() > 0 || (strict && report.warnings() > 0) ? 1 : 0;
}
