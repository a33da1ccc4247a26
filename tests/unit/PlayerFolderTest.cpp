// The installed game's own folder: the launcher fills it from the installed data, the
// game's own writers (unlocking a mission) change only it, and a newer install brings its
// new and changed files without overwriting what the game wrote. Also the SHA-1 the
// manifests rely on, and where the player's folder and the installed data are found.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TestSupport.h"
#include "app/FolderSync.h"
#include "app/Launcher.h"
#include "app/Sha1.h"
#include "world/Mission.h"

namespace fs = std::filesystem;

namespace {
// Every file under root with its hash, to see that a tree did not change.
std::map<std::string, std::string> treeHashes(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out[fs::relative(e.path(), root).string()] = Sha1::hexOfFile(e.path().string());
  return out;
}
}  // namespace

TEST(Sha1, KnownDigests) {
  const struct {
    std::string in, hex;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the length no longer fits the first block's padding.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha1::hex(c.in), c.hex) << c.in.size() << " bytes";
  ScratchDir scratch;
  writeFile("f.bin", "abc");
  EXPECT_EQ(Sha1::hexOfFile("f.bin"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1::hexOfFile("missing.bin"), "");
}

// One file's fate for each state of the destination and the manifest.
TEST(FolderSync, KeepsWhatTheGameWroteAndCopiesTheRest) {
  const struct {
    const char* name;
    const char* dst;       // destination content, nullptr: absent
    const char* recorded;  // manifest content hash source, nullptr: no entry
    bool copied, kept;
    const char* after;
  } cases[] = {
      {"new file", nullptr, nullptr, true, false, "v2"},
      {"already equal", "v2", "v2", false, false, "v2"},
      {"shipped update, untouched copy", "v1", "v1", true, false, "v2"},
      {"changed by the game", "mine", "v1", false, true, "mine"},
      {"unknown to the manifest", "other", nullptr, true, false, "v2"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    fs::create_directories("src/Mission");
    fs::create_directories("dst/Mission");
    writeFile("src/Mission/m.txt", "v2");
    if (c.dst) writeFile("dst/Mission/m.txt", c.dst);
    if (c.recorded) writeFile("dst/.source-manifest", Sha1::hex(c.recorded) + " Mission/m.txt\n");
    writeFile("dst/newmap_1.txt", "made by the editor");

    const FolderSync::Report r = FolderSync::sync("src", "dst");
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.copied.size() == 1, c.copied) << c.name;
    EXPECT_EQ(r.kept.size() == 1, c.kept) << c.name;
    EXPECT_EQ(readFile("dst/Mission/m.txt"), c.after) << c.name;
    EXPECT_EQ(readFile("dst/newmap_1.txt"), "made by the editor") << c.name;
    // A kept file keeps the hash of its last copy, so the next sync keeps it again.
    const std::string wanted = Sha1::hex(c.kept ? c.recorded : "v2") + " Mission/m.txt\n";
    EXPECT_EQ(readFile("dst/.source-manifest"), wanted) << c.name;
    EXPECT_FALSE(fileExists("dst/Mission/m.txt.sync-tmp")) << c.name;
  }
}

TEST(FolderSync, AMissingSourceIsAFailure) {
  ScratchDir scratch;
  EXPECT_FALSE(FolderSync::sync("nowhere", "dst").ok);
}

TEST(Launcher, FindsThePlayersFolder) {
  const struct {
    const char *xdg, *home, *want;
  } cases[] = {
      {"/x/data", "/home/p", "/x/data/zirpel-trox"},
      {"relative/data", "/home/p", "/home/p/.local/share/zirpel-trox"},  // ignored when relative
      {"", "/home/p", "/home/p/.local/share/zirpel-trox"},
      {nullptr, "/home/p", "/home/p/.local/share/zirpel-trox"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Launcher::playerFolder(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "(unset)");
}

TEST(Launcher, TellsAnInstalledBinaryFromAGameFolder) {
  ScratchDir scratch;
  fs::create_directories("usr/bin");
  fs::create_directories("usr/share/zirpel-trox/Data/Level");
  fs::create_directories("game/Data");
  EXPECT_EQ(Launcher::installedData(scratch.path() + "/usr/bin"),
            fs::weakly_canonical(scratch.path() + "/usr/share/zirpel-trox/Data").string());
  EXPECT_EQ(Launcher::installedData(scratch.path() + "/game"), "");  // Data/ beside the binary
  EXPECT_EQ(Launcher::installedData(scratch.path() + "/usr"), "");   // no data anywhere
}

TEST(Launcher, HelpAndVersionLeaveBeforeTheWindow) {
  for (const char* opt : {"--help", "-h", "--version"}) {
    const Launcher::Outcome out = Launcher::start({"zirpel-trox", opt}, "/nowhere/zirpel-trox");
    EXPECT_FALSE(out.run) << opt;
    EXPECT_EQ(out.exitCode, 0) << opt;
  }
  EXPECT_NE(Launcher::usage().find("XDG_DATA_HOME"), std::string::npos);
  EXPECT_NE(Launcher::version().find("zirpel-trox "), std::string::npos);
}

// The whole life of a player's folder with the game's real mission writer.
TEST(PlayerFolder, UnlocksStayThePlayersAndUpdatesArrive) {
  ScratchDir scratch;
  const fs::path installed = fs::path(scratch.path()) / "usr/share/zirpel-trox/Data";
  const fs::path player = fs::path(scratch.path()) / "home/zirpel-trox";
  fs::create_directories(installed);
  for (const char* sub : {"Mission", "Level"})
    fs::copy(fs::path(ZT_GAME_DIR) / "Data" / sub, installed / sub, fs::copy_options::recursive);
  const auto shipped = treeHashes(installed);

  ASSERT_TRUE(Launcher::preparePlayerFolder(installed.string(), player.string()));
  // mission5 is the second of the list, the one the first unlocks.
  const std::string before = readFile((installed / "Mission/mission5.txt").string());
  {
    fs::current_path(player);
    Mission m;
    ASSERT_TRUE(m.load_mis());
    ASSERT_GE(m.missions.size(), 2u);
    ASSERT_EQ(m.missions[1].file, "Data/Mission/mission5.txt");
    ASSERT_FALSE(m.missions[1].unlocked);
    m.missions[1].unlocked = true;
    ASSERT_TRUE(m.save_mis(m.missions[1].file, &m.missions[1]));
    fs::current_path(scratch.path());
  }
  EXPECT_EQ(treeHashes(installed), shipped);  // the installed tree is never written
  const std::string unlocked = readFile((player / "Data/Mission/mission5.txt").string());
  EXPECT_NE(unlocked, before);
  EXPECT_NE(unlocked.find("UNLOCKED"), std::string::npos);

  // A newer version: one shipped file changed, one new, and the unlocked mission changed too.
  writeFile((installed / "Level/level1.txt").string(), "START\nEND\n");
  writeFile((installed / "Level/level_new.txt").string(), "START\nEND\n");
  writeFile((installed / "Mission/mission5.txt").string(), before + "\n");
  ASSERT_TRUE(Launcher::preparePlayerFolder(installed.string(), player.string()));
  EXPECT_EQ(readFile((player / "Data/Level/level1.txt").string()), "START\nEND\n");
  EXPECT_EQ(readFile((player / "Data/Level/level_new.txt").string()), "START\nEND\n");
  EXPECT_EQ(readFile((player / "Data/Mission/mission5.txt").string()), unlocked);
  // And it stays the player's at every later start.
  ASSERT_TRUE(Launcher::preparePlayerFolder(installed.string(), player.string()));
  EXPECT_EQ(readFile((player / "Data/Mission/mission5.txt").string()), unlocked);
}
