// Launcher: the installed layout is found relative to the binary (bin/ -> share/zirpel-trox),
// so an install under any prefix, or staged with DESTDIR, finds its own data.
#include "app/Launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/FolderSync.h"

#ifndef ZT_VERSION
#define ZT_VERSION "0"
#endif
#ifndef ZT_DATA_FROM_BIN
// The path is taken from the binary's folder: a binary in /usr/bin looks in
// /usr/bin/../share/zirpel-trox.
#define ZT_DATA_FROM_BIN "../share/zirpel-trox"
#endif

namespace fs = std::filesystem;

std::string Launcher::usage() {
  return "Usage: zirpel-trox [--help] [--version] [GLUT options such as -geometry WxH]\n"
         "Steer a tiny blood-sucking insect through furnished rooms.\n"
         "Menus: arrow keys and Enter. Play: w/a/s/d walk, the mouse steers, Space takes off\n"
         "and lands, the mouse buttons climb and sink, b or f starts Zirpel Time, p pauses,\n"
         "F1 shows the help, Escape quits.\n"
         "An installed game keeps its progress, saved maps and logs in\n"
         "$XDG_DATA_HOME/zirpel-trox (by default ~/.local/share/zirpel-trox).\n";
}

std::string Launcher::version() { return std::string("zirpel-trox ") + ZT_VERSION + "\n"; }

std::string Launcher::playerFolder(const char* xdgDataHome, const char* home) {
  // A relative value is passed over like an unset one, so "data" here still leads to the folder
  // under home. Both pointers may be null, as getenv returns null for an unset variable.
  if (xdgDataHome && xdgDataHome[0] == '/') return (fs::path(xdgDataHome) / "zirpel-trox").string();
  if (home && home[0] == '/') return (fs::path(home) / ".local" / "share" / "zirpel-trox").string();
  return "";
}

std::string Launcher::installedData(const std::string& exeDir) {
  std::error_code ec;
  // A Data/ beside the binary wins even when installed data exists too. With the error_code form a
  // path that cannot be examined counts as no directory instead of throwing.
  if (fs::is_directory(fs::path(exeDir) / "Data", ec)) return "";
  const fs::path data = fs::path(exeDir) / ZT_DATA_FROM_BIN / "Data";
  if (!fs::is_directory(data, ec)) return "";
  // Resolving the path removes the bin/.. detour and makes it independent of the working folder.
  return fs::weakly_canonical(data, ec).string();
}

bool Launcher::preparePlayerFolder(const std::string& installedData, const std::string& folder) {
  const FolderSync::Report report = FolderSync::sync(installedData, folder + "/Data");
  for (const std::string& rel : report.kept)
    std::printf("Kept your own %s (a newer version ships a different one)\n", rel.c_str());
  for (const std::string& line : report.errors)
    std::fprintf(stderr, "zirpel-trox: %s\n", line.c_str());
  // One file that failed to copy is enough for false, and start then refuses to run the game.
  return report.ok;
}

Launcher::Outcome Launcher::start(const std::vector<std::string>& args,
                                  const std::string& exePath) {
  Outcome out;
  // Element 0 is the program name. The options are answered before any folder is touched, and
  // arguments not known here are passed over without an error.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(usage().c_str(), stdout);
      out.run = false;
      return out;
    }
    if (args[i] == "--version") {
      std::fputs(version().c_str(), stdout);
      out.run = false;
      return out;
    }
  }
  const std::string data = installedData(fs::path(exePath).parent_path().string());
  // The untouched outcome means run, with exit code 0 and an empty folder: the game stays in the
  // folder it was started from.
  if (data.empty()) return out;

  const std::string folder = playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    std::fprintf(stderr,
                 "zirpel-trox: neither XDG_DATA_HOME nor HOME is set: no folder for your files\n");
    out = {false, 1, ""};
    return out;
  }
  if (!preparePlayerFolder(data, folder)) {
    std::fprintf(stderr, "zirpel-trox: could not prepare %s\n", folder.c_str());
    out = {false, 1, ""};
    return out;
  }
  std::error_code ec;
  // The working folder changes only after the lookup and the copy, because exePath may be relative
  // to the folder the game was started in. From here on, relative "Data/..." paths lead into the
  // player's copy.
  fs::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "zirpel-trox: cannot enter %s\n", folder.c_str());
    out = {false, 1, ""};
    return out;
  }
  out.folder = folder;
  return out;
}
