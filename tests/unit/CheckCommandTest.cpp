// zt-check as a designer runs it: the path may be given from anywhere (the folder
// holding Data/ is found from it), findings name the file and line, and the exit
// status tells errors (1) from warnings (0, unless --strict) and usage faults (2).
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome run(const std::string& args) {
  const std::string cmd = std::string(ZT_GAME_DIR) + "/zt-check " + args + " 2>&1";
  Outcome r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(CheckCommand, ExitStatusAndFindingsFollowWhatWasFound) {
  ScratchDir dir;
  const std::string game = dir.path() + "/game";
  FIBITMAP* img = FreeImage_Allocate(8, 8, 24);
  fs::create_directories(game + "/Data/Textures");
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, img, (game + "/Data/Textures/a.png").c_str(), 0));
  FreeImage_Unload(img);
  // A carriage return is only a warning; a blood goal the insect meets at once an error.
  put(game + "/Data/Textures/texlist.txt", "START\r\nTEXTURE=Data/Textures/a.png\r\nEND\r\n");
  put(game + "/Data/Mission/m.txt",
      "START\nNAME=M\nMAP=Data/Level/none.txt\nLIGHTSET=0\nOBJ=BLOOD,20\nCAMPAIGN=X\n"
      "BRIEFING=Space\nEND\n");
  fs::create_directories("elsewhere");
  struct Case {
    const char* args;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"--help", 0, {"Usage: zt-check", "--strict"}},
      {"", 2, {"Usage: zt-check"}},
      {"--fast x", 2, {"unknown option --fast"}},
      {"GAME/Data/Textures/texlist.txt",
       0,
       {"Data/Textures/texlist.txt:1: warning:", "[carriage-return]", "0 errors, 1 warning"}},
      {"--strict GAME/Data/Textures/texlist.txt", 1, {"0 errors, 1 warning"}},
      {"GAME/Data/Mission/m.txt",
       1,
       {"Data/Mission/m.txt:5: error: a blood goal of 20", "[blood-goal]",
        "Data/Mission/m.txt:3: error: map Data/Level/none.txt does not exist"}},
      {"GAME", 1, {"[blood-goal]", "[not-listed]", "there is no mission list"}},
      {"GAME/Data/Level/none.txt", 1, {"Data/Level/none.txt: error:", "[missing-file]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    for (size_t at; (at = args.find("GAME")) != std::string::npos;) args.replace(at, 4, game);
    // From another folder: the checker finds the game folder from the path itself.
    fs::current_path(dir.path() + "/elsewhere");
    Outcome r = run(args);
    fs::current_path(dir.path());
    EXPECT_EQ(r.status, c.status) << r.out;
    for (const std::string& s : c.said)
      EXPECT_NE(r.out.find(s), std::string::npos) << s << " in:\n" << r.out;
  }
  EXPECT_TRUE(fs::is_empty(dir.path() + "/elsewhere")) << "checking writes nothing";
  EXPECT_FALSE(fs::exists(game + "/error.txt"));
}

}  // namespace
