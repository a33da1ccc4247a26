// Reading object definitions, map blocks and the editor lists: the one key
// order with its position rule, the loop-flag rule, the definition cache, odd
// input, and the loader's block state across lines and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Debug.h"
#include "math/Camera.h"
#include "world/LevelLoader.h"

namespace {

// The block names this path and the definition is written to the same path plus ".ini", so the
// text of each case reaches the loader through its MODEL= line.
const std::string kModel = "Data/Models/thing.md2";

// Feeds a block's lines to the loader as load_map would and returns the stdout.
std::string feedBlock(LevelLoader& l, const std::string& text, short listType = 0) {
  // gtest allows one stdout capture at a time, so a caller must not have its own capture open
  // around this helper. The capture ends at the return, which hands back whatever the loader
  // printed for these lines.
  testing::internal::CaptureStdout();
  size_t start = 0;
  // With <= rather than <, a text that ends in a line feed also feeds a last empty line. For "a\n"
  // the size is 2: the first pass feeds "a" and moves start to 2, the second feeds "", and start 3
  // ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    l.loadLogic(text.substr(start, end - start), listType);
    start = end + 1;
  }
  return testing::internal::GetCapturedStdout();
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The check is a plain function pointer, so the lambdas in the table can't capture anything; they
// see only the record and names of namespace scope or static storage.
struct DefCase {
  const char* label;
  std::string definition;  // written to thing.md2.ini
  void (*check)(const obj2load&);
};

// Each definition is loaded through a map block holding nothing but MODEL=, so any value in the
// resulting record comes either from the definition or from the defaults. Keys are accepted in one
// fixed order: once a line has matched, keys that stand earlier in that order are passed over.
TEST(ObjectDefinition, KeyOrderAndValues) {
  const std::string longName(6000, 'n');
  std::vector<DefCase> cases = {
      {"reversed keys apply only the first line",
       "FX_REFLECTION,0.25\nSOUND=a.wav,buzz\nL_SHI=5\nROT=0,9,0\nPFORCE=2\nFPS=0,9\n"
       "ANIM=1\nISWORLD\nSCALE=3\nTEXTURE=Data/Textures/t.png\nMODEL=" +
           kModel + "\nTYPE=PSO\nNAME=EGG",
       [](const obj2load& r) {
         // FX_REFLECTION is the last key in the order, so matching it on the first line leaves
         // every other line too late. The rest of the record must therefore show defaults, among
         // them kind 1 despite TYPE=PSO and the name UNDEFINED.
         EXPECT_TRUE(r.reflectionSet);
         EXPECT_FLOAT_EQ(r.reflection, 0.25f);
         EXPECT_FALSE(r.soundSet || r.shininessSet || r.rotSet || r.forceTypeSet || r.animSet);
         EXPECT_TRUE(r.fpsAnimation.empty());
         EXPECT_FALSE(r.isWorld);
         EXPECT_FLOAT_EQ(r.scale, 1.0f);
         EXPECT_EQ(r.texture, "Data/Textures/grey.png");
         EXPECT_EQ(r.kind, 1);
         EXPECT_EQ(r.name, "UNDEFINED");
       }},
      {"every key in order",
       "NAME=HUMAN\nTYPE=PSO\nMODEL=" + kModel +
           "\nTEXTURE=Data/Textures/skin.png\nSCALE=2.5\nMROT=45\nUSEGL\nISWORLD\nMAT=WOOD\n"
           "NOBFC\nANIM=1\nLOOPANIM\nNEXTANIM=6\nLOOPNEXTANIM\nFPS=1,12\nPFORCE=2\n"
           "PFSTRENGTH=-4\nPFGRAVRAD=3.5\nPFDIR=0,1,0\nFBMINX=*,2\nFBMAXX=+,1\nFBMINY==,-1.5\n"
           "FBMAXY=x,3\nFBMINZ=*\nFBMAXZ==,4\nROT=0,90,0\nROTONCEY=30\nL_AMB=0.1,0.2,0.3,1\n"
           "L_DIF=0.4,0.5,0.6,1\nL_SPE=1,1,1,1\nL_EMI=0,0,0.5,1\nL_SHI=20\nSOUND=a.wav,walk\n"
           "SOUND=b.wav,hit\nFX_REFLECTION=0.3",
       [](const obj2load& r) {
         EXPECT_EQ(r.name, "HUMAN");
         EXPECT_EQ(r.kind, 2);
         EXPECT_EQ(r.type, "SO");  // the definition's TYPE= word is not copied
         EXPECT_EQ(r.texture, "Data/Textures/skin.png");
         EXPECT_FLOAT_EQ(r.scale, 2.5f);
         EXPECT_TRUE(r.modelRotationSet);
         EXPECT_FLOAT_EQ(r.modelRotation, 45.0f);
         EXPECT_TRUE(r.useGlCommands && r.isWorld && r.noBackfaceCulling);
         EXPECT_EQ(r.material, "WOOD");
         EXPECT_TRUE(r.animSet && r.loopAnim && r.nextAnimSet && r.loopNextAnim);
         EXPECT_EQ(r.anim, 1);
         EXPECT_EQ(r.nextAnim, 6);
         // One FPS= line feeds two parallel lists: "1,12" puts animation 1 in fpsAnimation and
         // rate 12 at the same index of fpsValue.
         EXPECT_EQ(r.fpsAnimation, (std::vector<int32_t>{1}));
         EXPECT_EQ(r.fpsValue, (std::vector<int32_t>{12}));
         EXPECT_EQ(r.forceType, 2);
         EXPECT_EQ(r.forceStrength, -4);
         EXPECT_FLOAT_EQ(r.gravityRadius, 3.5f);
         EXPECT_FLOAT_EQ(r.forceDirection[1], 1.0f);
         EXPECT_EQ(r.forceBoxOp[FB_MINX], "*");
         EXPECT_FLOAT_EQ(r.forceBoxValue[FB_MINX], 2.0f);
         // In "FBMINY==,-1.5" the first equals sign ends the key and the second is the operator;
         // the value follows the comma.
         EXPECT_EQ(r.forceBoxOp[FB_MINY], "=");
         EXPECT_FLOAT_EQ(r.forceBoxValue[FB_MINY], -1.5f);
         EXPECT_EQ(r.forceBoxOp[FB_MAXY], "x");
         EXPECT_EQ(r.forceBoxOp[FB_MINZ], "*");
         // All six sides count as set, even FBMINZ, whose line "FBMINZ=*" gives an operator and no
         // value.
         for (bool set : r.forceBoxSet) EXPECT_TRUE(set);
         EXPECT_TRUE(r.rotSet);
         EXPECT_FLOAT_EQ(r.rot[1], 90.0f);
         EXPECT_TRUE(r.rotOnceYSet);
         EXPECT_FLOAT_EQ(r.rotOnceY, 30.0f);
         EXPECT_FLOAT_EQ(r.ambient[2], 0.3f);
         EXPECT_FLOAT_EQ(r.emission[2], 0.5f);
         EXPECT_TRUE(r.ambientSet && r.diffuseSet && r.specularSet && r.emissionSet &&
                     r.shininessSet);
         EXPECT_EQ(r.soundFiles, (std::vector<std::string>{"a.wav", "b.wav"}));
         EXPECT_EQ(r.soundNames, (std::vector<std::string>{"walk", "hit"}));
         EXPECT_TRUE(r.reflectionSet);
         EXPECT_FLOAT_EQ(r.reflection, 0.3f);
       }},
      {"repeated FPS= until a later key; FPS= after PFORCE= ignored",
       "MODEL=" + kModel + "\nFPS=0,10\nFPS=2,25\nPFORCE=3\nFPS=1,99",
       [](const obj2load& r) {
         // FPS= may repeat as long as no later key has matched. "0,10" and "2,25" give animations
         // {0, 2} with rates {10, 25}; "1,99" comes after PFORCE= and must appear in neither list.
         EXPECT_EQ(r.fpsAnimation, (std::vector<int32_t>{0, 2}));
         EXPECT_EQ(r.fpsValue, (std::vector<int32_t>{10, 25}));
       }},
      {"a key after a later key is ignored", "MODEL=" + kModel + "\nSCALE=2\nTEXTURE=late.png",
       [](const obj2load& r) {
         EXPECT_FLOAT_EQ(r.scale, 2.0f);
         EXPECT_EQ(r.texture, "Data/Textures/grey.png");
       }},
      {"ANIM=, LOOPANIM, PFORCE= loops", "MODEL=" + kModel + "\nANIM=1\nLOOPANIM\nPFORCE=3",
       [](const obj2load& r) {
         EXPECT_TRUE(r.loopAnim);
         EXPECT_FALSE(r.loopNextAnim);
       }},
      {"ANIM=, PFORCE= does not loop", "MODEL=" + kModel + "\nANIM=1\nPFORCE=3",
       [](const obj2load& r) {
         // ANIM= alone sets the animation but not its looping; the line that follows decides that,
         // and here it is PFORCE= instead of LOOPANIM.
         EXPECT_TRUE(r.animSet);
         EXPECT_FALSE(r.loopAnim);
       }},
      {"LOOPANIM as the last line without a line feed", "MODEL=" + kModel + "\nANIM=2\nLOOPANIM",
       [](const obj2load& r) { EXPECT_TRUE(r.loopAnim); }},
      {"an unknown line before LOOPANIM switches it off",
       "MODEL=" + kModel + "\nANIM=2\nBOGUS\nLOOPANIM\nNEXTANIM=3\nJUNK\nLOOPNEXTANIM",
       [](const obj2load& r) {
         // BOGUS decides the flag (off); the LOOPANIM after it still matches.
         EXPECT_TRUE(r.loopAnim);
         EXPECT_TRUE(r.loopNextAnim);
       }},
      {"TYPE=HUMAN keeps kind 1; NAME= decides the creature word",
       "NAME=BIRD\nTYPE=HUMAN\nMODEL=" + kModel,
       [](const obj2load& r) {
         EXPECT_EQ(r.kind, 1);
         EXPECT_EQ(r.name, "BIRD");
       }},
      {"FX_REFLECTION alone", "MODEL=" + kModel + "\nFX_REFLECTION",
       [](const obj2load& r) {
         EXPECT_TRUE(r.reflectionSet);
         // Without a number the key falls back to a reflection of 0.6, whereas the next case takes
         // its 0.3 from after the comma.
         EXPECT_FLOAT_EQ(r.reflection, 0.6f);
       }},
      {"FX_REFLECTION,0.3", "MODEL=" + kModel + "\nFX_REFLECTION,0.3",
       [](const obj2load& r) { EXPECT_FLOAT_EQ(r.reflection, 0.3f); }},
      {"nothing is accepted after FX_REFLECTION",
       "MODEL=" + kModel + "\nFX_REFLECTION\nSOUND=a.wav,x",
       [](const obj2load& r) { EXPECT_FALSE(r.soundSet); }},
      {"missing comma pieces read as empty",
       "MODEL=" + kModel + "\nFPS=2\nPFDIR=1\nFBMINX=*\nL_AMB=0.5\nSOUND=a.wav",
       [](const obj2load& r) {
         EXPECT_EQ(r.fpsAnimation, (std::vector<int32_t>{2}));
         // A missing rate is stored as 0 rather than skipped, which keeps fpsValue as long as
         // fpsAnimation so that the shared index still holds. The empty sound name below keeps
         // soundNames in step with soundFiles in the same way.
         EXPECT_EQ(r.fpsValue, (std::vector<int32_t>{0}));
         EXPECT_FLOAT_EQ(r.forceDirection[0], 1.0f);
         EXPECT_TRUE(r.forceBoxSet[FB_MINX]);
         EXPECT_FLOAT_EQ(r.ambient[0], 0.5f);
         // "L_AMB=0.5" fills only the first component; the fourth reads as 0, not as a default of
         // 1.
         EXPECT_FLOAT_EQ(r.ambient[3], 0.0f);
         EXPECT_EQ(r.soundNames, (std::vector<std::string>{""}));
       }},
      {"a very long line is read whole", "NAME=" + longName + "\nMODEL=" + kModel + "\nSCALE=4",
       [](const obj2load& r) {
         EXPECT_EQ(r.name.size(), 6000u);
         EXPECT_FLOAT_EQ(r.scale, 4.0f);
       }},
  };
  for (const DefCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    writeFile(kModel + ".ini", c.definition);
    // The loader must be new for each case. They all use the same model path, and a loader that
    // had already cached a definition for it would answer from its cache instead of reading the
    // file just written.
    LevelLoader l;
    Camera cam;
    l.init(&cam);
    feedBlock(l, "START\nMODEL=" + kModel + "\nEND");
    // This has to be an ASSERT: after a failure the lines below would index an empty list.
    ASSERT_EQ(l.levelObjects.size(), 1u);
    EXPECT_EQ(l.levelObjects[0].model, kModel);
    c.check(l.levelObjects[0]);
  }
}

struct BlockCase {
  const char* label;
  std::string block;
  // The count is compared exactly, so a case fails both when a bad line goes unreported and when a
  // good line is reported.
  int unknown;  // "Unknown cmd" lines expected
  void (*check)(const obj2load&);
};

// These cases start from the one definition written in the loop below and check what the lines of
// the map block change on top of it. The fixed key order holds in the block as well, and MODEL= is
// the point where the definition is copied in.
TEST(MapBlock, OrderOverridesAndMapOnlyKeys) {
  std::vector<BlockCase> cases = {
      {"three lines give the definition at the origin", "START\nMODEL=" + kModel + "\nEND", 0,
       [](const obj2load& r) {
         EXPECT_EQ(r.name, "EGG");
         EXPECT_FLOAT_EQ(r.scale, 2.0f);
         EXPECT_TRUE(r.loopAnim);
         EXPECT_FLOAT_EQ(r.position[0], 0.0f);
         EXPECT_FALSE(r.isPlayer);
       }},
      {"NAME= before MODEL= is overwritten", "START\nNAME=FOO\nMODEL=" + kModel + "\nEND", 0,
       [](const obj2load& r) { EXPECT_EQ(r.name, "EGG"); }},
      {"TYPE= before MODEL= keeps its word, not its kind",
       "START\nTYPE=SO\nMODEL=" + kModel + "\nEND", 0,
       [](const obj2load& r) {
         EXPECT_EQ(r.type, "SO");
         // The kind is 2 because the definition's TYPE=PSO decides it when MODEL= is reached; the
         // block's earlier TYPE=SO survives only as the word in type.
         EXPECT_EQ(r.kind, 2);
       }},
      {"POSITION= before TEXTURE= ignores the texture",
       "START\nMODEL=" + kModel + "\nPOSITION=1,2,3\nTEXTURE=Data/Textures/late.png\nEND", 1,
       [](const obj2load& r) {
         EXPECT_EQ(r.texture, "Data/Textures/egg.png");
         EXPECT_FLOAT_EQ(r.position[2], 3.0f);
       }},
      {"ISPLAYER then POSITION= uses the position",
       "START\nMODEL=" + kModel + "\nISPLAYER\nPOSITION=4,5,6\nEND", 0,
       [](const obj2load& r) {
         EXPECT_TRUE(r.isPlayer);
         EXPECT_FLOAT_EQ(r.position[0], 4.0f);
         EXPECT_FLOAT_EQ(r.position[1], 5.0f);
       }},
      {"ISPLAYER alone takes the camera position", "START\nMODEL=" + kModel + "\nISPLAYER\nEND", 0,
       [](const obj2load& r) {
         EXPECT_TRUE(r.isPlayer);
         // The numbers are the camera position set in the loop, chosen away from the origin so
         // that they can't be mistaken for the default position.
         EXPECT_FLOAT_EQ(r.position[0], 7.0f);
         EXPECT_FLOAT_EQ(r.position[1], 8.0f);
         EXPECT_FLOAT_EQ(r.position[2], 9.0f);
       }},
      {"POSITION= with missing pieces keeps the others",
       "START\nMODEL=" + kModel + "\nPOSITION=1\nEND", 0,
       [](const obj2load& r) {
         EXPECT_FLOAT_EQ(r.position[0], 1.0f);
         EXPECT_FLOAT_EQ(r.position[1], 0.0f);
       }},
      {"an unknown line before LOOPANIM switches the definition's looping off",
       "START\nMODEL=" + kModel + "\nPOSITON=1,2,3\nEND", 1,
       [](const obj2load& r) {
         // The definition had switched looping on with ANIM=0 and LOOPANIM. The misspelt POSITON=
         // line arrives while the loop flag is still undecided, so besides being reported it turns
         // the flag off.
         EXPECT_FALSE(r.loopAnim);
         EXPECT_FLOAT_EQ(r.position[0], 0.0f);
       }},
      {"map FPS= and SOUND= add to the definition's lists",
       "START\nMODEL=" + kModel + "\nFPS=3,30\nSOUND=c.wav,tick\nEND", 0,
       [](const obj2load& r) {
         // The block appends to what the definition left: {0} from "FPS=0,8" becomes {0, 3}. Other
         // keys, such as SCALE=, replace the value instead.
         EXPECT_EQ(r.fpsAnimation, (std::vector<int32_t>{0, 3}));
         EXPECT_EQ(r.soundFiles, (std::vector<std::string>{"egg.wav", "c.wav"}));
       }},
      {"every line after FX_REFLECTION is unknown",
       "START\nMODEL=" + kModel + "\nFX_REFLECTION\nSCALE=3\nFX_REFLECTION\nEND", 2,
       [](const obj2load& r) { EXPECT_FLOAT_EQ(r.scale, 2.0f); }},
      {"a block without MODEL= gets no definition", "START\nSCALE=5\nEND", 0,
       [](const obj2load& r) {
         EXPECT_EQ(r.name, "UNDEFINED");
         EXPECT_FLOAT_EQ(r.scale, 5.0f);
         EXPECT_EQ(r.texture, "Data/Textures/grey.png");
       }},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    writeFile(kModel + ".ini",
              "NAME=EGG\nTYPE=PSO\nMODEL=" + kModel +
                  "\nTEXTURE=Data/Textures/egg.png\nSCALE=2\nANIM=0\nLOOPANIM\nFPS=0,8\n"
                  "SOUND=egg.wav,pop\n");
    LevelLoader l;
    Camera cam;
    cam.setPosition(D3Vector(7, 8, 9));
    l.init(&cam);
    std::string out = feedBlock(l, c.block);
    // After FX_REFLECTION even a second FX_REFLECTION is unknown, so that case expects 2: one for
    // SCALE=3 and one for the repeated key.
    EXPECT_EQ(countOf(out, "LoadLevel - LoadLogic: Unknown cmd\n"), c.unknown) << out;
    ASSERT_EQ(l.levelObjects.size(), 1u);
    c.check(l.levelObjects[0]);
  }
}

// A cache entry is found by the MODEL= line inside the definition file, not by the path the file
// was opened under. A definition without that line is therefore read again for each block that
// uses it.
TEST(DefinitionCache, ReadOncePerModelLine) {
  ScratchDir dir;
  const std::string keyed = "Data/Models/keyed.md2";
  const std::string unkeyed = "Data/Models/unkeyed.md2";
  writeFile(keyed + ".ini", "NAME=EGG\nMODEL=" + keyed + "\nSCALE=2\nPFORCE=1\n");
  writeFile(unkeyed + ".ini", "NAME=ANTIMOS\nSCALE=3\n");
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  feedBlock(l, "START\nMODEL=" + keyed + "\nEND");
  feedBlock(l, "START\nMODEL=" + unkeyed + "\nEND");
  // Changing the files now shows which definitions are read again.
  writeFile(keyed + ".ini", "NAME=HUMAN\nMODEL=" + keyed + "\nSCALE=9\n");
  writeFile(unkeyed + ".ini", "NAME=BIRD\nSCALE=4\n");
  feedBlock(l, "START\nMODEL=" + keyed + "\nEND");
  feedBlock(l, "START\nMODEL=" + unkeyed + "\nEND");
  ASSERT_EQ(l.levelObjects.size(), 4u);
  EXPECT_EQ(l.levelObjects[2].name, "EGG");
  EXPECT_FLOAT_EQ(l.levelObjects[2].scale, 2.0f);
  EXPECT_EQ(l.levelObjects[3].name, "BIRD");
  EXPECT_FLOAT_EQ(l.levelObjects[3].scale, 4.0f);
  // The keyed file adds one entry and is then reused, while the unkeyed file adds one on each of
  // its two reads: 1 + 2 = 3.
  EXPECT_EQ(l.definitionCache.size(), 3u);
  // A file without MODEL= inherits the previous file's model path into its entry,
  // and the earlier file's force type without its flag.
  EXPECT_EQ(l.definitionCache[1].model, keyed);
  EXPECT_EQ(l.definitionCache[1].forceType, 1);
  EXPECT_FALSE(l.levelObjects[1].forceTypeSet);
}

// A missing definition doesn't drop the object. The block still yields a record with default
// values, and its own later lines, such as POSITION=, still apply.
TEST(DefinitionCache, MissingDefinitionGivesDefaultsAndIsReported) {
  ScratchDir dir;
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  feedBlock(l, "START\nMODEL=Data/Models/none.md2\nPOSITION=1,1,1\nEND");
  ASSERT_EQ(l.levelObjects.size(), 1u);
  EXPECT_EQ(l.levelObjects[0].name, "UNDEFINED");
  EXPECT_EQ(l.levelObjects[0].kind, 1);
  EXPECT_FLOAT_EQ(l.levelObjects[0].position[0], 1.0f);
  EXPECT_NE(readFile("error.txt").find("Couldn't open Data/Models/none.md2.ini"),
            std::string::npos);
}

TEST(LoadMap, IgnoredLinesAreCollectedForContentChecks) {
  ScratchDir dir;
  writeFile(kModel + ".ini", "MODEL=" + kModel + "\nSCALE=2\nNAME=late\n\n");
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  feedBlock(l, "title\nSTART\nMODEL=" + kModel + "\nSCALE=1\nMODEL=again\nEND\n\nEND\n");
  // The definition's line comes first because it is read while the first MODEL= line is handled,
  // and it carries its file name; the block's line has no prefix. "MODEL=again" is too late after
  // SCALE=. The title, the blank lines and the stray END outside a block are not collected.
  EXPECT_EQ(l.ignoredLines, (std::vector<std::string>{kModel + ".ini: NAME=late", "MODEL=again"}));
}

TEST(LoadMap, ListTypesAndMapFile) {
  ScratchDir dir;
  writeFile("Data/Textures/texlist.txt",
            "START\nTEXTURE=Data/Textures/a.png\nEND\nfree text\nSTART\nTEXTURE=Data/Textures/"
            "b.png\nSCALE=2\nEND\nSTART\nEND\n");
  writeFile("Data/Level/one.txt", "START\nSCALE=2\nEND\n\nSTART\nSCALE=3\nEND\n");
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  ASSERT_TRUE(l.load_map("Data/Level/one.txt", 0));
  // The capture shows that "free text" between two blocks is passed over without any message.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(l.load_map("Data/Textures/texlist.txt", 1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Three blocks give three entries, since even a START followed directly by END counts as one.
  EXPECT_EQ(l.textureList.size(), 3u);
  EXPECT_EQ(l.textureList[1].texture, "Data/Textures/b.png");
  EXPECT_EQ(l.levelObjects.size(), 2u);
  EXPECT_EQ(l.mapFile, "Data/Level/one.txt");  // lists do not move it
  // A list type the loader doesn't know still reports success, but its blocks are stored nowhere:
  // levelObjects stays at the 2 entries of the first load.
  ASSERT_TRUE(l.load_map("Data/Level/one.txt", 7));
  EXPECT_EQ(l.levelObjects.size(), 2u);
  EXPECT_TRUE(l.modelList.empty());
}

TEST(LoadMap, MissingFileIsReportedAndStillBecomesTheMapFile) {
  ScratchDir dir;
  // The error counter is static and shared by all tests in the process. Setting it here makes the
  // "ERROR1" in the expected text independent of which tests ran before.
  Debug::errcount = 1;
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  EXPECT_FALSE(l.load_map("Data/Level/gone.txt", 0));
  EXPECT_EQ(l.mapFile, "Data/Level/gone.txt");
  EXPECT_EQ(readFile("error.txt"),
            "ERROR1(LevelLoader): LevelLoader: Couldn't open Data/Level/gone.txt\n");
}

TEST(LoadMap, BlockStateCarriesAcrossFilesAndInitKeepsLists) {
  ScratchDir dir;
  writeFile("Data/Level/a.txt", "START\nTEXTURE=Data/Textures/x.png");
  writeFile("Data/Level/b.txt", "POSITION=1,2,3\nEND");
  LevelLoader l;
  Camera cam;
  l.init(&cam);
  ASSERT_TRUE(l.load_map("Data/Level/a.txt", 0));
  // The first file ends inside its block, and the loader keeps both the open block and its
  // half-filled record for the next load.
  EXPECT_TRUE(l.inBlock);
  ASSERT_TRUE(l.load_map("Data/Level/b.txt", 0));
  // The two files together make a single object, with the texture from a.txt and the position from
  // b.txt.
  ASSERT_EQ(l.levelObjects.size(), 1u);
  EXPECT_EQ(l.levelObjects[0].texture, "Data/Textures/x.png");
  EXPECT_FLOAT_EQ(l.levelObjects[0].position[1], 2.0f);
  l.objectCount = 5;
  l.newMapNumber = 2;
  l.init(&cam);
  EXPECT_EQ(l.objectCount, 0);
  EXPECT_EQ(l.newMapNumber, 0);
  EXPECT_EQ(l.mapFile, "");
  // init resets the counters and the map file name but not the loaded objects, so calling it again
  // is not enough to start from an empty level.
  EXPECT_EQ(l.levelObjects.size(), 1u);
}

}  // namespace
