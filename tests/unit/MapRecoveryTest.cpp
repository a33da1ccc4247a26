// The recovery file on its own: where it lies, when it is due, that it is only
// ever written inside Data/ and beside (never over) its map, and whether one left
// behind is newer than its map.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "app/Debug.h"
#include "world/MapRecovery.h"

namespace fs = std::filesystem;

namespace {

const char* kMap = "Data/Level/room.txt";

TEST(MapRecovery, IsDueOnlyWhenChangedAndTheIntervalHasPassed) {
  ScratchDir scratch;
  Debug log;
  MapRecovery r;
  r.saved(1000);
  EXPECT_FALSE(r.due(1000 + 60000));  // nothing changed
  r.changed();
  EXPECT_FALSE(r.due(1000 + 29999));
  EXPECT_TRUE(r.due(1000 + 30000));
  ASSERT_TRUE(r.write(kMap, "text", 31000, &log));
  EXPECT_FALSE(r.due(31000 + 60000));  // written, nothing new since
  r.changed();
  EXPECT_FALSE(r.due(31000 + 29999));
  EXPECT_TRUE(r.due(31000 + 30000));
  r.saved(40000);  // "Save map"
  EXPECT_FALSE(r.due(40000 + 60000));
}

TEST(MapRecovery, IsWrittenBesideTheMapInsideDataOnly) {
  ScratchDir scratch;
  Debug log;
  writeFile(kMap, "the map");
  MapRecovery r;
  r.changed();
  ASSERT_TRUE(r.write(kMap, "unsaved work", 0, &log));
  EXPECT_EQ(MapRecovery::pathFor(kMap), "Data/Level/room.txt.recover");
  EXPECT_EQ(readFile("Data/Level/room.txt.recover"), "unsaved work");
  EXPECT_EQ(readFile(kMap), "the map");
  // A map path from content that leads out of Data/ gets no recovery file.
  for (const char* outside : {"../room.txt", "/tmp/room.txt", "Data/../room.txt", "room.txt"}) {
    r.changed();
    EXPECT_FALSE(r.write(outside, "x", 0, &log)) << outside;
    EXPECT_FALSE(fileExists(MapRecovery::pathFor(outside))) << outside;
    EXPECT_TRUE(r.pending) << "a failed write is tried again: " << outside;
  }
  EXPECT_TRUE(MapRecovery::discard(kMap));
  EXPECT_FALSE(fileExists("Data/Level/room.txt.recover"));
  EXPECT_TRUE(fileExists(kMap));
}

TEST(MapRecovery, OnlyARecoveryNewerThanItsMapIsOffered) {
  struct Case {
    const char* what;
    bool map, recovery;
    int recoveryAgeS;  // seconds the recovery file is older than the map
    bool offered;
  };
  const Case cases[] = {
      {"no recovery", true, false, 0, false},
      {"newer recovery", true, true, -10, true},
      {"recovery older than a later save", true, true, 10, false},
      {"recovery of a map that is gone", false, true, 0, true},
  };
  for (const Case& c : cases) {
    ScratchDir scratch;
    const auto now = fs::file_time_type::clock::now();
    if (c.map) {
      writeFile(kMap, "map");
      fs::last_write_time(kMap, now);
    }
    if (c.recovery) {
      writeFile(MapRecovery::pathFor(kMap), "work");
      fs::last_write_time(MapRecovery::pathFor(kMap), now - std::chrono::seconds(c.recoveryAgeS));
    }
    EXPECT_EQ(MapRecovery::newerThanMap(kMap), c.offered) << c.what;
  }
  EXPECT_FALSE(MapRecovery::newerThanMap(""));
}

}  // namespace
