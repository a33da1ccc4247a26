// The shipped creature and pusher models, textured with the skins their
// definitions name, animate and look the same in all three render modes.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FrameGrab.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"

namespace fs = std::filesystem;

namespace {

// The window must be at least this large, since pixels read back from outside it are undefined.
const int kW = 200, kH = 150;

// Value of the first "KEY=" line of a definition file.
std::string keyOf(const std::string& text, const std::string& key) {
  // rfind with position 0 tests only the start of the line, so a key further along does not match.
  // With the key "TEXTURE=", the line "TEXTURE=a" gives "a"; without a match the result is empty,
  // which the test checks before using it.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

// Copies one game-folder file into the scratch folder under the same relative path.
void copyIn(const std::string& rel) {
  // copy_file does not create missing folders, so the parent path has to be made first.
  fs::create_directories(fs::path(rel).parent_path());
  fs::copy_file(fs::path(ZT_GAME_DIR) / rel, rel, fs::copy_options::overwrite_existing);
}

// Pixels clearly brighter than the black clear colour.
int lit(const FrameGrab& a) {
  return a.count([](const FrameGrab::Rgb& c) { return c.r > 8 || c.g > 8 || c.b > 8; });
}

struct Shipped {
  const char* model;
  int set;  // an animation of the model that moves
};

// Pictures of the object drawn through `steps` in one render mode, framed by its box.
std::vector<FrameGrab> draw(const std::string& modelPath, Texture* skin, int set, int mode,
                            const std::vector<double>& steps) {
  MD2Loader m;
  EXPECT_TRUE(m.loadModel(modelPath.c_str(), false)) << modelPath;
  m.calculate_boundingBox(false);
  m.setRenderMode(mode);
  SceneObject o;
  D3Vector origin(0, 0, 0);
  o.init(&m, skin, &origin, 1.0f);
  o.setAnims(m.animations, static_cast<int>(m.animations.size()));
  for (Animation& a : o.anims) a.fps = 12;
  o.animate(set, true);
  o.angles[1] = 30.0;  // a three-quarter view

  BoundingBox b = o.getBBox(0, 1.0f);
  float cx = (b.maxX + b.minX) / 2, cy = (b.maxY + b.minY) / 2, cz = (b.maxZ + b.minZ) / 2;
  float size = std::max({b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ});
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50.0, double(kW) / kH, size * 0.05, size * 10.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(cx + size * 0.5, cy + size * 0.3, cz + size * 1.0, cx, cy, cz, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  // Lit, so the normals each mode sends show in the picture too.
  const float lightDir[4] = {0.3f, 0.8f, 0.6f, 0.0f};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
  const float ambient[4] = {0.6f, 0.6f, 0.6f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glClearColor(0, 0, 0, 1);

  std::vector<FrameGrab> pictures;
  for (double dt : steps) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    o.render_glcmd(dt);
    pictures.push_back(FrameGrab::viewport());
  }
  m.performance.freeGraphicsMemory();
  return pictures;
}

}  // namespace

TEST(ShippedModelGl, TexturedAnimatedModelsLookTheSameInEveryMode) {
  const Shipped models[] = {{"Data/Models/Human/human.md2", 1},
                            {"Data/Models/Insect/insect.md2", 0},
                            {"Data/Models/Bird/bird.md2", 1}};
  const std::vector<double> steps = {0.03, 0.05, 0.04, 0.06, 0.05, 0.07, 0.02, 0.08};
  for (const Shipped& s : models) {
    ScratchDir dir;
    copyIn(s.model);
    copyIn(std::string(s.model) + ".ini");
    std::string texture = keyOf(readFile(std::string(s.model) + ".ini"), "TEXTURE=");
    ASSERT_FALSE(texture.empty()) << s.model;
    copyIn(texture);
    Texture skin;
    skin.Init(texture.c_str());
    skin.Load();
    ASSERT_GT(skin.width, 0) << texture;
    Texture::ChangeFilter(1);

    auto immediate = draw(s.model, &skin, s.set, 0, steps);
    auto arrays = draw(s.model, &skin, s.set, 1, steps);
    auto buffers = draw(s.model, &skin, s.set, 2, steps);
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_GT(lit(immediate[i]), kW * kH / 40) << s.model << " draw " << i;
      EXPECT_EQ(immediate[i].differing(arrays[i]), 0) << s.model << " vertex arrays, draw " << i;
      EXPECT_EQ(immediate[i].differing(buffers[i]), 0) << s.model << " buffers, draw " << i;
    }
    EXPECT_GT(immediate.front().differing(immediate.back()), 20) << s.model << " moves";
    Texture::ChangeFilter(2);
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_NORMALIZE);
  const float defaultAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, defaultAmbient);
}
