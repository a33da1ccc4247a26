// Content that is broken or planted on purpose: line ends from other systems, a
// record without END, a file listed twice, links under Data/ leading out, splitting
// very long lines. Nothing is lost, nothing is written outside Data/.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "app/Debug.h"
#include "app/Util.h"
#include "world/LevelLoader.h"
#include "world/Mission.h"
#include "world/TextFile.h"

namespace fs = std::filesystem;

TEST(TextFileRead, CarriageReturnsEndLinesToo) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"START\r\nNAME=A\r\nEND\r\n", {"START", "NAME=A", "END", ""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\n", {"a\rb", ""}},  // a lone carriage return inside a line stays
      {"last\r", {"last"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    writeFile("f.txt", c.text);
    std::vector<std::string> lines;
    ASSERT_TRUE(TextFile::readLines("f.txt", &lines));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(TextFileWrite, StaysInsideDataWhateverTheLinksSay) {
  ScratchDir dir;
  fs::create_directories("Data/Mission");
  fs::create_directories("outside");
  fs::create_directory_symlink(dir.path() + "/outside", "Data/linked");
  writeFile("outside/target.txt", "theirs");
  fs::create_symlink(dir.path() + "/outside/target.txt", "Data/Mission/link.txt");
  Debug log;
  const struct {
    const char* path;
    bool allowed;
  } cases[] = {
      {"Data/Mission/m.txt", true},
      {"Data/linked/m.txt", false},      // a linked folder leads out
      {"Data/Mission/link.txt", false},  // a linked file leads out
      {"Data/../outside/m.txt", false},
      {"Data2/m.txt", false},
      {"/tmp/m.txt", false},
      {"Data", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFile::isDataPath(c.path), c.allowed) << c.path;
    EXPECT_EQ(TextFile::writeDataFile(c.path, "mine", &log), c.allowed) << c.path;
  }
  EXPECT_EQ(readFile("outside/target.txt"), "theirs");
  EXPECT_FALSE(fs::exists("outside/m.txt"));
  EXPECT_EQ(readFile("Data/Mission/m.txt"), "mine");
}

TEST(TextFileWrite, ATemporaryFilePlantedAtAnyNameIsNeverWrittenThrough) {
  ScratchDir dir;
  fs::create_directories("Data/Level");
  writeFile("theirs.txt", "theirs");
  for (const char* n : {"Data/Level/map.txt.tmp", "Data/Level/map.txt.tmp0"})
    fs::create_symlink(dir.path() + "/theirs.txt", n);
  Debug log;
  ASSERT_TRUE(TextFile::writeDataFile("Data/Level/map.txt", "new map", &log));
  EXPECT_EQ(readFile("Data/Level/map.txt"), "new map");
  EXPECT_EQ(readFile("theirs.txt"), "theirs");
}

namespace {
const char* kA = "START\nNAME=A\nNEXTLEVEL=Data/Mission/b.txt\nUNLOCKED\nEND\n";
const char* kB = "START\nNAME=B\nEND\n";
}  // namespace

// Lists and mission files that gave trouble: every listed entry survives a rewrite,
// each file is read once, and a broken record stays in its own file.
TEST(MissionListHostile, EntriesSurviveAndRecordsStayInTheirFiles) {
  const struct {
    const char* what;
    const char* list;
    const char* a;
    const char* b;
    std::vector<std::string> names;
    const char* rewritten;
  } cases[] = {
      {"carriage returns everywhere",
       "Data/Mission/a.txt\r\nData/Mission/b.txt\r\n",
       "START\r\nNAME=A\r\nEND\r\n",
       "START\r\nNAME=B\r\nEND\r\n",
       {"A", "B"},
       "Data/Mission/a.txt\nData/Mission/b.txt"},
      {"a record without END",
       "Data/Mission/a.txt\nData/Mission/b.txt",
       "START\nNAME=A\n",
       kB,
       {"B"},
       "Data/Mission/a.txt\nData/Mission/b.txt"},
      {"a file listed twice",
       "Data/Mission/a.txt\nData/Mission/b.txt\nData/Mission/a.txt",
       kA,
       kB,
       {"A", "B"},
       "Data/Mission/a.txt\nData/Mission/b.txt"},
      {"a file without a record",
       "Data/Mission/a.txt\nData/Mission/b.txt",
       "just words\n",
       kB,
       {"B"},
       "Data/Mission/a.txt\nData/Mission/b.txt"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    writeFile("Data/Mission/mislist.txt", c.list);
    writeFile("Data/Mission/a.txt", c.a);
    writeFile("Data/Mission/b.txt", c.b);
    Mission m;
    m.load_mis();
    std::vector<std::string> names;
    for (const mis& r : m.missions) names.push_back(r.name);
    EXPECT_EQ(names, c.names) << c.what;
    ASSERT_TRUE(m.save_mislist()) << c.what;
    EXPECT_EQ(readFile("Data/Mission/mislist.txt"), c.rewritten) << c.what;
    // Saving a record writes its file with its own records only, once each.
    for (mis& r : m.missions) {
      ASSERT_TRUE(m.save_mis(r.file, &r)) << c.what;
      const std::string text = readFile(r.file);
      EXPECT_EQ(text.find("START"), text.rfind("START")) << c.what << ": " << r.file;
    }
  }
}

TEST(UtilSplit, PiecesOfLongAndEmptyLines) {
  const struct {
    std::string text;
    size_t pieces;
    std::string first, last;
  } cases[] = {
      {"", 1, "", ""},
      {",", 2, "", ""},
      {"a,,b", 3, "a", "b"},
      {std::string(200000, ','), 200001, "", ""},
      {"x" + std::string(5, ',') + "y", 6, "x", "y"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> parts = Util_Split(",", c.text);
    ASSERT_EQ(parts.size(), c.pieces) << c.text.size();
    EXPECT_EQ(parts.front(), c.first);
    EXPECT_EQ(parts.back(), c.last);
  }
}

// A map line the reader cannot use is reported with its file and line number.
TEST(MapHostile, AnUnusableLineIsReportedWithItsPlace) {
  ScratchDir dir;
  writeFile("Data/Level/a.txt", "START\nMODEL=Data/Models/a.md2\nPOSITON=1,2,3\nEND\n");
  LevelLoader l;
  testing::internal::CaptureStdout();
  l.load_map("Data/Level/a.txt", 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Data/Level/a.txt:3: POSITON=1,2,3"), std::string::npos) << out;
}
