// The include check on tiny planted trees: a tree that keeps its layers passes, and each
// kind of broken include (upward, folder not named, missing header, the collision kit's
// private headers, a folder of no layer) is found at its file and line. The real src/
// is checked by the include_layers test with the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IncludeLayers.h"
#include "TestSupport.h"

namespace {

// The headers every planted tree has, so that includes of them resolve.
const char* const kHeaders[] = {"app/Debug.h",          "app/App.h",
                                "math/Camera.h",        "audio/Sound.h",
                                "render/SceneObject.h", "world/LevelLoader.h",
                                "game/Controls.h",      "game/PushingSceneObject.h",
                                "ui/GameMenu.h",        "ui/Menu.h",
                                "collision/AabbTree.h", "collision/include/CollisionModel3D.h"};

struct Planted {
  const char* name;
  const char* file;  // the one planted source, below src/
  const char* text;  // its contents
  int line;          // line of the finding, 0 for none
  const char* why;   // part of the finding's reason
};

const Planted kCases[] = {
    {"downward includes and system headers", "game/Logic.cpp",
     "#include <vector>\n#include \"math/Camera.h\"\n#include \"app/Debug.h\"\n"
     "#include \"render/SceneObject.h\"\n",
     0, ""},
    {"upward include", "math/Light.cpp", "#include \"math/Camera.h\"\n#include \"ui/GameMenu.h\"\n",
     2, "reads upward, math -> ui"},
    {"an allowed upward include", "world/LevelLoader_Build.cpp",
     "#include \"game/PushingSceneObject.h\"\n", 0, ""},
    {"the same header from a file the allow-list does not name", "world/LevelLoader.cpp",
     "#include \"game/PushingSceneObject.h\"\n", 1, "not on the allow-list"},
    {"an allowed prefix covers every file of a class", "game/Controls_Editor.cpp",
     "#include \"ui/GameMenu.h\"\n", 0, ""},
    {"but not another header", "game/Controls_Editor.cpp", "#include \"ui/Menu.h\"\n", 1,
     "reads upward, game -> ui"},
    {"the base reads the composition root", "app/Debug.cpp", "#include \"app/App.h\"\n", 1,
     "base -> composition root"},
    {"the composition root reads everything", "app/App.cpp",
     "#include \"ui/GameMenu.h\"\n#include \"audio/Sound.h\"\n", 0, ""},
    {"scene objects own their sounds", "render/SceneObject.cpp", "#include \"audio/Sound.h\"\n", 0,
     ""},
    {"an include that does not name its folder", "game/Controls.cpp", "#include \"Controls.h\"\n",
     1, "does not name its folder"},
    {"a header that is not there", "render/Effects.cpp", "  #  include \"render/Nope.h\"\n", 1,
     "names no header"},
    {"the kit's private header from outside", "game/CollisionDetection.cpp",
     "#include \"collision/include/CollisionModel3D.h\"\n#include \"collision/AabbTree.h\"\n", 2,
     "private headers"},
    {"the kit's private header inside the kit", "collision/QuadTree.cpp",
     "#include \"collision/AabbTree.h\"\n", 0, ""},
    {"a folder of no layer", "net/Socket.cpp", "#include \"app/Debug.h\"\n", 1, "no layer"},
    {"a commented-out include", "math/Light.cpp", "// #include \"ui/GameMenu.h\"\n", 0, ""},
};

TEST(IncludeLayers, PlantedTreesAreJudgedIncludeByInclude) {
  for (const Planted& c : kCases) {
    ScratchDir scratch;
    for (const char* h : kHeaders) writeFile(std::string("src/") + h, "#pragma once\n");
    writeFile(std::string("src/") + c.file, c.text);
    const auto findings = IncludeLayers::check("src");
    if (c.line == 0) {
      EXPECT_TRUE(findings.empty()) << c.name << ": " << findings[0].file << ":" << findings[0].line
                                    << " " << findings[0].why;
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.name;
    EXPECT_EQ(findings[0].file, c.file) << c.name;
    EXPECT_EQ(findings[0].line, c.line) << c.name;
    EXPECT_NE(findings[0].why.find(c.why), std::string::npos) << c.name << ": " << findings[0].why;
  }
}

TEST(IncludeLayers, EveryBrokenIncludeOfATreeIsListedInFileOrder) {
  ScratchDir scratch;
  for (const char* h : kHeaders) writeFile(std::string("src/") + h, "#pragma once\n");
  writeFile("src/render/Texture.h", "#include \"world/LevelLoader.h\"\n");
  writeFile("src/math/Camera.cpp", "#include \"Camera.h\"\n#include \"game/Controls.h\"\n");
  const auto findings = IncludeLayers::check("src");
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].file + ":" + std::to_string(findings[0].line), "math/Camera.cpp:1");
  EXPECT_EQ(findings[1].file + ":" + std::to_string(findings[1].line), "math/Camera.cpp:2");
  EXPECT_EQ(findings[2].file + ":" + std::to_string(findings[2].line), "render/Texture.h:1");
  EXPECT_EQ(findings[2].include, "world/LevelLoader.h");
}

TEST(IncludeLayers, LayersRunFromTheBaseToTheCompositionRoot) {
  const char* const order[] = {"app/Util.h",    "collision/KitMath.h", "math/D3Vector.h",
                               "audio/Sound.h", "render/Texture.h",    "world/Mission.h",
                               "game/Logic.h",  "ui/Menu.h",           "app/main.cpp"};
  for (size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_LT(IncludeLayers::layerOf(order[i]), IncludeLayers::layerOf(order[i + 1])) << order[i];
  for (const char* base :
       {"app/Debug.cpp", "app/Platform.h", "app/PerfCounter.h", "app/DataPath.h"})
    EXPECT_EQ(IncludeLayers::layerName(IncludeLayers::layerOf(base)), "base") << base;
  for (const char* root : {"app/App.cpp", "app/Launcher.h", "app/FolderSync.cpp"})
    EXPECT_EQ(IncludeLayers::layerName(IncludeLayers::layerOf(root)), "composition root") << root;
  EXPECT_EQ(IncludeLayers::layerOf("tools/Foo.cpp"), -1);
}

}  // namespace
