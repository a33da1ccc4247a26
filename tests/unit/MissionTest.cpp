// Mission files and the mission list: the fixed key order, goal lines, list edge
// cases, the exact written format, and saves that never lose the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "world/Mission.h"

namespace {

namespace fs = std::filesystem;

// Feeds the text line by line as load_mis does for one file.
void feed(Mission& m, const std::string& text, const std::string& path) {
  // The bound is <= so that text ending in a line feed yields one last empty line: for "END\n" the
  // second pass starts at 4, equal to the size, and substr(4, 0) gives "". Empty text likewise
  // feeds one empty line.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    m.load_mis_logic(text.substr(start, end - start), path);
    start = end + 1;
  }
}

// Compares with EXPECT throughout, so one run reports all fields that differ instead of stopping
// at the first.
void expectSameRecord(const mis& a, const mis& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.file, b.file);
  EXPECT_EQ(a.map, b.map);
  EXPECT_EQ(a.lightSet, b.lightSet);
  EXPECT_EQ(a.hasNextLevel, b.hasNextLevel);
  // The path means something only when the flag is set: a record without its own NEXTLEVEL= line
  // can still hold the path left by the record before it, so comparing it unconditionally could
  // report a difference that does not matter.
  if (a.hasNextLevel) {
    EXPECT_EQ(a.nextLevel, b.nextLevel);
  }
  EXPECT_EQ(a.campaign, b.campaign);
  EXPECT_EQ(a.unlocked, b.unlocked);
  EXPECT_EQ(a.saved, b.saved);
  EXPECT_EQ(a.briefing, b.briefing);
  const Objectives& x = a.objectives;
  const Objectives& y = b.objectives;
  EXPECT_EQ(x.reachLocation, y.reachLocation);
  EXPECT_EQ(x.locations, y.locations);
  EXPECT_EQ(x.locationReached, y.locationReached);
  EXPECT_EQ(x.locationsDone, y.locationsDone);
  EXPECT_EQ(x.findItem, y.findItem);
  EXPECT_EQ(x.itemCount, y.itemCount);
  EXPECT_EQ(x.itemsDone, y.itemsDone);
  EXPECT_EQ(x.bite, y.bite);
  EXPECT_EQ(x.biteTargets, y.biteTargets);
  EXPECT_EQ(x.bitten, y.bitten);
  EXPECT_EQ(x.biteDone, y.biteDone);
  EXPECT_EQ(x.bloodGoal, y.bloodGoal);
  EXPECT_EQ(x.bloodAmount, y.bloodAmount);
  EXPECT_EQ(x.bloodDone, y.bloodDone);
  EXPECT_EQ(x.hasObjectives, y.hasObjectives);
}

struct ReadCase {
  const char* label;
  std::string text;
  // A plain function pointer, so the lambdas in the table cannot capture. Expected values have to
  // be written out inside them, which is why the long-line case checks 5000u rather than
  // longLine.size().
  void (*check)(const mis&);
};

TEST(MissionRead, KeyOrderGoalsAndOddLines) {
  const std::string longLine(5000, 'x');
  std::vector<ReadCase> cases = {
      {"defaults of an empty record", "START\nEND",
       [](const mis& m) {
         // The default name carries the record's number, counted from 1; the file field is simply
         // the path handed to feed.
         EXPECT_EQ(m.name, "MAP 1");
         EXPECT_EQ(m.file, "Data/Mission/a.txt");
         EXPECT_EQ(m.map, "Data/Levels/new.txt");
         EXPECT_EQ(m.lightSet, -1);
         EXPECT_EQ(m.campaign, "none");
         EXPECT_FALSE(m.unlocked || m.saved || m.hasNextLevel);
         EXPECT_FALSE(m.objectives.hasObjectives);
         // The done flags start out true and a goal line turns its own flag to false. A record
         // without goals therefore reads as done in all four, and hasObjectives is what tells it
         // from a finished mission.
         EXPECT_TRUE(m.objectives.locationsDone && m.objectives.itemsDone &&
                     m.objectives.biteDone && m.objectives.bloodDone);
       }},
      {"every key in order",
       "START\nNAME=Kitchen\nMAP=Data/Level/k.txt\nLIGHTSET=1\nOBJ=REACHLOCATION,4,5\n"
       "NEXTLEVEL=Data/Mission/b.txt\nCAMPAIGN=ZIRPEL TROX\nUNLOCKED\nSAVED\nBRIEFING=one\n"
       "BRIEFING=two\nEND",
       [](const mis& m) {
         EXPECT_EQ(m.name, "Kitchen");
         EXPECT_EQ(m.map, "Data/Level/k.txt");
         EXPECT_EQ(m.lightSet, 1);
         EXPECT_EQ(m.objectives.locations, (std::vector<int32_t>{4, 5}));
         // locationReached runs parallel to locations, one flag per id, so the two ids 4 and 5
         // need two false entries.
         EXPECT_EQ(m.objectives.locationReached, (std::vector<bool>{false, false}));
         EXPECT_FALSE(m.objectives.locationsDone);
         EXPECT_TRUE(m.hasNextLevel);
         EXPECT_EQ(m.nextLevel, "Data/Mission/b.txt");
         EXPECT_EQ(m.campaign, "ZIRPEL TROX");
         EXPECT_TRUE(m.unlocked && m.saved);
         EXPECT_EQ(m.briefing, (std::vector<std::string>{"one", "two"}));
       }},
      {"CAMPAIGN= before OBJ= ignores the goal", "START\nCAMPAIGN=X\nOBJ=BLOOD,50\nEND",
       [](const mis& m) {
         EXPECT_EQ(m.campaign, "X");
         // Reading CAMPAIGN= moves past the place where goals are accepted, so the later OBJ= line
         // leaves no trace, not even in hasObjectives.
         EXPECT_FALSE(m.objectives.bloodGoal);
         EXPECT_FALSE(m.objectives.hasObjectives);
       }},
      {"a key after a later key is ignored", "START\nLIGHTSET=0\nMAP=Data/Level/late.txt\nEND",
       [](const mis& m) {
         EXPECT_EQ(m.lightSet, 0);
         // The default path stays because MAP= comes before LIGHTSET= in the key order and is no
         // longer accepted here.
         EXPECT_EQ(m.map, "Data/Levels/new.txt");
       }},
      {"finditem and blood together", "START\nOBJ=FINDITEM,3\nOBJ=BLOOD,150\nEND",
       [](const mis& m) {
         // Goals of different kinds live side by side in one record; OBJ= may repeat without
         // closing its place in the key order.
         EXPECT_TRUE(m.objectives.findItem && m.objectives.bloodGoal);
         EXPECT_EQ(m.objectives.itemCount, 3);
         EXPECT_EQ(m.objectives.bloodAmount, 150);
         EXPECT_FALSE(m.objectives.itemsDone || m.objectives.bloodDone);
         EXPECT_TRUE(m.objectives.hasObjectives);
       }},
      {"two bite lines add up; empty pieces name nothing", "START\nOBJ=BITE,2,,3\nOBJ=BITE,7,\nEND",
       [](const mis& m) {
         // The first line splits into 2, an empty piece and 3, the second into 7 and an empty
         // piece. Empty pieces are dropped rather than read as 0, which leaves 2, 3, 7, and bitten
         // grows in step with the targets.
         EXPECT_EQ(m.objectives.biteTargets, (std::vector<int32_t>{2, 3, 7}));
         EXPECT_EQ(m.objectives.bitten.size(), 3u);
         EXPECT_FALSE(m.objectives.biteDone);
       }},
      {"reach location without ids", "START\nOBJ=REACHLOCATION\nEND",
       [](const mis& m) {
         EXPECT_TRUE(m.objectives.reachLocation);
         EXPECT_TRUE(m.objectives.locations.empty());
         // The goal is switched on by its word alone, so an empty id list still counts as not
         // done.
         EXPECT_FALSE(m.objectives.locationsDone);
         EXPECT_TRUE(m.objectives.hasObjectives);
       }},
      {"finditem and blood without a number switch nothing on",
       "START\nOBJ=FINDITEM\nOBJ=BLOOD,\nOBJ=BLOOD,lots\nEND",
       [](const mis& m) {
         // Unlike REACHLOCATION, these two goals need a number: a missing one, an empty one after
         // the comma and the word "lots" are all refused, and the done flags keep their default of
         // true.
         EXPECT_FALSE(m.objectives.findItem || m.objectives.bloodGoal);
         EXPECT_TRUE(m.objectives.itemsDone && m.objectives.bloodDone);
         EXPECT_FALSE(m.objectives.hasObjectives);
       }},
      {"blood of zero is a goal as written", "START\nOBJ=BLOOD,0\nEND",
       [](const mis& m) {
         EXPECT_TRUE(m.objectives.bloodGoal);
         EXPECT_EQ(m.objectives.bloodAmount, 0);
       }},
      {"unknown goal and unknown lines are ignored",
       "START\nNAME=A\nOBJ=FLY,3\nWHATEVER\nOBJ=BITE,1\nEND",
       [](const mis& m) {
         EXPECT_EQ(m.name, "A");
         // The refused FLY goal and the unknown line do not move the reader on in the key order,
         // so the BITE goal after them is still accepted.
         EXPECT_EQ(m.objectives.biteTargets, (std::vector<int32_t>{1}));
       }},
      {"START with more on the line opens nothing", "START here\nNAME=B\nEND\nSTART\nEND",
       [](const mis& m) { EXPECT_EQ(m.name, "MAP 1"); }},
      {"a very long briefing line is kept whole", "START\nBRIEFING=" + longLine + "\nEND",
       [](const mis& m) {
         // Must be an ASSERT, since the next line indexes the first element.
         ASSERT_EQ(m.briefing.size(), 1u);
         EXPECT_EQ(m.briefing[0].size(), 5000u);
       }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh Mission per case keeps the numbering at "MAP 1" and the record at index 0.
    Mission m;
    feed(m, c.text, "Data/Mission/a.txt");
    ASSERT_EQ(m.missions.size(), 1u);
    c.check(m.missions[0]);
  }
}

TEST(MissionRead, TwoRecordsInOneFileAndNumbering) {
  Mission m;
  feed(m, "START\nNAME=first\nNEXTLEVEL=Data/Mission/n.txt\nEND\nSTART\nEND\n",
       "Data/Mission/two.txt");
  ASSERT_EQ(m.missions.size(), 2u);
  EXPECT_EQ(m.missions[0].file, "Data/Mission/two.txt");
  EXPECT_EQ(m.missions[1].file, "Data/Mission/two.txt");
  EXPECT_EQ(m.missions[1].name, "MAP 2");
  // The next-level path carries over into the following record, but not its flag.
  EXPECT_EQ(m.missions[1].nextLevel, "Data/Mission/n.txt");
  // The flag is what code must test before using nextLevel; a non-empty path alone does not mean
  // that this record has a next level.
  EXPECT_FALSE(m.missions[1].hasNextLevel);
}

TEST(MissionRead, IgnoredLinesAreCollectedForContentChecks) {
  Mission m;
  feed(m, "notes\nSTART now\nSTART\nNAME=A\nOBJ=FLY\nOBJ=BLOOD\nOBJ=BITE,1\nWHAT\nNAME=B\nEND\n\n",
       "p");
  // Entries have the form path, colon, line, in reading order. Plain text outside a record
  // ("notes") and empty lines are not collected, but a malformed START is. NAME=B is listed
  // because it follows the goals, where a name is no longer accepted.
  EXPECT_EQ(m.ignoredLines, (std::vector<std::string>{"p: START now", "p: OBJ=FLY", "p: OBJ=BLOOD",
                                                      "p: WHAT", "p: NAME=B"}));
}

// expected is the return value of load_mis, missions the number of records read up to the stop,
// and unread the entries that must be remembered for a later rewrite of the list.
struct ListCase {
  const char* label;
  std::string list;
  bool expected;
  size_t missions;
  std::vector<std::string> unread;
};

TEST(MissionList, LoadStopsAtTheFirstUnreadableEntry) {
  std::vector<ListCase> cases = {
      {"plain list", "Data/Mission/a.txt\nData/Mission/b.txt", true, 2, {}},
      {"trailing line feed loads all, then fails",
       "Data/Mission/a.txt\nData/Mission/b.txt\n",
       false,
       2,
       {}},
      {"missing entry stops the list",
       "Data/Mission/a.txt\nData/Mission/gone.txt\nData/Mission/b.txt",
       false,
       1,
       {"Data/Mission/gone.txt", "Data/Mission/b.txt"}},
      {"empty line in the middle",
       "Data/Mission/a.txt\n\nData/Mission/b.txt",
       false,
       1,
       {"Data/Mission/b.txt"}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    writeFile("Data/Mission/a.txt", "START\nNAME=A\nEND\n");
    writeFile("Data/Mission/b.txt", "START\nNAME=B\nEND\n");
    writeFile("Data/Mission/mislist.txt", c.list);
    Mission m;
    EXPECT_EQ(m.load_mis(), c.expected);
    EXPECT_EQ(m.missions.size(), c.missions);
    // The entry that failed and those after it are kept in order, even if they could be read, like
    // b.txt behind the missing file. An empty line also ends the loading but is not itself kept.
    EXPECT_EQ(m.unreadEntries, c.unread);
  }
}

TEST(MissionList, MissingListReadsNothing) {
  ScratchDir dir;
  Mission m;
  EXPECT_FALSE(m.load_mis());
  EXPECT_TRUE(m.missions.empty());
}

TEST(MissionList, RewriteKeepsUnreadEntriesAndWritesEachFileOnce) {
  ScratchDir dir;
  writeFile("Data/Mission/a.txt", "START\nNAME=A1\nEND\nSTART\nNAME=A2\nEND\n");
  writeFile("Data/Mission/b.txt", "START\nNAME=B\nEND\n");
  // Loading stops at gone.txt, so c.txt is never tried and both end up among the unread entries.
  writeFile("Data/Mission/mislist.txt",
            "Data/Mission/a.txt\nData/Mission/b.txt\nData/Mission/gone.txt\nData/Mission/c.txt");
  Mission m;
  EXPECT_FALSE(m.load_mis());
  // Three records from two files: a.txt holds A1 and A2.
  ASSERT_EQ(m.missions.size(), 3u);
  mis added = m.missions[2];
  added.file = "Data/Mission/newmap_1.txt";
  m.missions.push_back(added);
  ASSERT_TRUE(m.save_mislist());
  // a.txt appears once despite its two records, the unread entries keep their places, and the new
  // file goes last. There is no line feed at the end, since that would make the next load_mis
  // return false.
  EXPECT_EQ(readFile("Data/Mission/mislist.txt"),
            "Data/Mission/a.txt\nData/Mission/b.txt\nData/Mission/gone.txt\nData/Mission/c.txt\n"
            "Data/Mission/newmap_1.txt");
}

TEST(MissionWrite, ExactFormat) {
  ScratchDir dir;
  Mission m;
  mis r;
  m.defaultMis(&r);
  r.name = "Hall";
  r.map = "Data/Level/hall.txt";
  r.lightSet = 0;
  r.objectives.reachLocation = true;  // with no ids: the bare goal word
  r.objectives.findItem = true;
  r.objectives.itemCount = 2;
  r.objectives.bite = true;
  r.objectives.biteTargets = {3, 9};
  r.objectives.bloodGoal = true;
  r.objectives.bloodAmount = 40;
  r.objectives.locationsDone = false;  // progress is never written
  r.hasNextLevel = true;
  r.nextLevel = "Data/Mission/m2.txt";
  r.campaign = "ZIRPEL TROX";
  r.unlocked = true;
  // The empty string has to come out as a bare BRIEFING= line, so that blank lines in a briefing
  // are not lost.
  r.briefing = {"Find the eggs.", ""};
  ASSERT_TRUE(m.save_mis("Data/Mission/m1.txt", &r));
  // The lines must stand in the order the reader demands, or it would ignore some on the next
  // load. SAVED is missing because the flag was left at its default.
  EXPECT_EQ(readFile("Data/Mission/m1.txt"),
            "START\nNAME=Hall\nMAP=Data/Level/hall.txt\nLIGHTSET=0\nOBJ=REACHLOCATION\n"
            "OBJ=FINDITEM,2\nOBJ=BITE,3,9\nOBJ=BLOOD,40\nNEXTLEVEL=Data/Mission/m2.txt\n"
            "CAMPAIGN=ZIRPEL TROX\nUNLOCKED\nBRIEFING=Find the eggs.\nBRIEFING=\nEND\n");
}

TEST(MissionWrite, RoundTripReadsBackTheSameRecord) {
  ScratchDir dir;
  // Already in the writer's own form, with MAP= and LIGHTSET= spelled out. Leaving those out would
  // make the rewritten file longer than the text and break the byte comparison.
  const std::string text =
      "START\nNAME=Loft\nMAP=Data/Level/loft.txt\nLIGHTSET=1\nOBJ=REACHLOCATION,4,6\n"
      "OBJ=FINDITEM,1\nOBJ=BITE,2\nOBJ=BLOOD,60\nNEXTLEVEL=Data/Mission/x.txt\n"
      "CAMPAIGN=ZIRPEL TROX\nSAVED\nBRIEFING=a, b and c\nEND\n";
  writeFile("Data/Mission/loft.txt", text);
  writeFile("Data/Mission/mislist.txt", "Data/Mission/loft.txt");
  Mission first;
  ASSERT_TRUE(first.load_mis());
  ASSERT_EQ(first.missions.size(), 1u);
  ASSERT_TRUE(first.save_mis("Data/Mission/loft.txt", &first.missions[0]));
  EXPECT_EQ(readFile("Data/Mission/loft.txt"), text);
  // A second object reads from disk, so the comparison covers what was written and not values
  // still in memory.
  Mission second;
  ASSERT_TRUE(second.load_mis());
  ASSERT_EQ(second.missions.size(), 1u);
  expectSameRecord(first.missions[0], second.missions[0]);
}

TEST(MissionWrite, SavingOneRecordOfASharedFileKeepsTheOthers) {
  ScratchDir dir;
  writeFile("Data/Mission/pair.txt",
            "START\nNAME=one\nCAMPAIGN=C\nEND\nSTART\nNAME=two\nCAMPAIGN=C\nEND\n");
  writeFile("Data/Mission/mislist.txt", "Data/Mission/pair.txt");
  Mission m;
  ASSERT_TRUE(m.load_mis());
  ASSERT_EQ(m.missions.size(), 2u);
  m.missions[1].unlocked = true;
  // The pointer refers to the stored record itself, yet the whole file is written again, with
  // record one taken from memory.
  ASSERT_TRUE(m.save_mis("Data/Mission/pair.txt", &m.missions[1]));
  // The input had no MAP= or LIGHTSET= lines; the writer adds them with the default values, for
  // the untouched record too.
  EXPECT_EQ(readFile("Data/Mission/pair.txt"),
            "START\nNAME=one\nMAP=Data/Levels/new.txt\nLIGHTSET=-1\nCAMPAIGN=C\nEND\n"
            "START\nNAME=two\nMAP=Data/Levels/new.txt\nLIGHTSET=-1\nCAMPAIGN=C\nUNLOCKED\nEND\n");
  // A copy of a record (not the stored one) replaces the record of the same name.
  mis copy = m.missions[0];
  copy.saved = true;
  ASSERT_TRUE(m.save_mis("Data/Mission/pair.txt", &copy));
  Mission again;
  ASSERT_TRUE(again.load_mis());
  ASSERT_EQ(again.missions.size(), 2u);
  EXPECT_TRUE(again.missions[0].saved);
  // The unlock from the first save must survive the second one, which only handed in a copy of
  // record one.
  EXPECT_TRUE(again.missions[1].unlocked);
}

struct FailCase {
  const char* label;
  std::string path;
  void (*prepare)(const std::string& path);
  unsigned long sizeLimit = 0;  // files may not grow past this (0: no limit)
};

TEST(MissionWrite, AFailedOrRefusedSaveKeepsTheOldFile) {
  std::vector<FailCase> cases = {
      {"the new file cannot be written in full", "Data/Mission/m.txt", [](const std::string&) {},
       1024},
      {"target is a directory", "Data/Mission/d.txt",
       [](const std::string& p) {
         // The old file has to go first, because a directory cannot be created where a regular
         // file stands. The inner x gives the check after the save something to find.
         fs::remove(p);
         fs::create_directories(p + "/x");
       }},
      {"path climbs out of Data", "Data/../m.txt", [](const std::string&) {}},
      {"path outside Data", "m.txt", [](const std::string&) {}},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    const std::string old = "START\nNAME=old\nEND\n";
    writeFile(c.path, old);
    c.prepare(c.path);
    Mission m;
    mis r;
    m.defaultMis(&r);
    r.name = "new";
    // Each line takes 58 bytes with its key and line feed, about 5800 in all, well past the limit
    // of 1024 in the first case.
    r.briefing.assign(100, "A line of briefing long enough to fill the file.");
    if (c.sizeLimit) {
      // The limit is held in this block only, around the save, so the checks that follow run
      // without it.
      FileSizeLimit full(c.sizeLimit);
      EXPECT_FALSE(m.save_mis(c.path, &r));
    } else {
      EXPECT_FALSE(m.save_mis(c.path, &r));
    }
    // Only the directory case takes the other branch, where the directory and its content must
    // still be there.
    if (fs::is_regular_file(c.path)) {
      EXPECT_EQ(readFile(c.path), old);
    } else {
      EXPECT_TRUE(fs::exists(c.path + "/x"));
    }
    // A refusal must also leave a message in error.txt, not just return false.
    EXPECT_NE(readFile("error.txt").find("(Mission): "), std::string::npos);
  }
}

TEST(MissionWrite, FailedListSaveKeepsTheOldList) {
  ScratchDir dir;
  writeFile("Data/Mission/mislist.txt", "Data/Mission/a.txt");
  Mission m;
  mis r;
  m.defaultMis(&r);
  for (int i = 0; i < 100; ++i) {
    // The paths must differ, since the list names a file only once: 100 equal ones would shrink to
    // a single short line that fits the limit. These come to about 2090 bytes against 1000.
    r.file = "Data/Mission/b" + std::to_string(i) + ".txt";
    m.missions.push_back(r);
  }
  {
    FileSizeLimit full(1000);
    EXPECT_FALSE(m.save_mislist());
  }
  // The old entry must be there unchanged, with no part of the new list in its place.
  EXPECT_EQ(readFile("Data/Mission/mislist.txt"), "Data/Mission/a.txt");
}

}  // namespace
