// The three render modes on a real context: the same animated, textured object
// gives the same picture in immediate mode, vertex arrays and buffer objects;
// buffer objects are made and freed once; the placement matrix matches the
// fixed pipeline's; the occlusion box list follows the object.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FrameGrab.h"
#include "ImageWriter.h"
#include "Md2Builder.h"
#include "TestSupport.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"

namespace {

// Small enough to compare every pixel of many draws quickly.
const int kW = 160, kH = 120;

// A 5 x 5 vertex sheet in the model's y-z plane (world x-y) that slides along
// model y from frame to frame, with one texture coordinate per vertex.
Md2Builder sheet(const std::vector<std::pair<std::string, int>>& sets) {
  Md2Builder b;
  // The texture coordinates below run 0, 16, ..., 64, so a skin size of 64 makes the sheet span
  // the whole skin.
  b.skinWidth = b.skinHeight = 64;
  int frame = 0;
  for (const auto& s : sets)
    for (int i = 1; i <= s.second; ++i, ++frame) {
      // The number in the name restarts at 001 for each set, while frame counts on through the
      // whole model. With {"stand", 3}, {"walk", 3} the name walk001 belongs to frame 3.
      Md2Frame f;
      char num[16];
      std::snprintf(num, sizeof num, "%03d", i);
      f.name = s.first + num;
      f.scale[1] = f.scale[2] = 0.5f;
      // MD2 stores a coordinate as byte * scale + translate. Columns 0 to 40 at scale 0.5 span 20
      // units, so frame 0 covers -10 to 10 and each later frame lies 1.5 further along.
      f.translate[1] = -10.0f + 1.5f * frame;
      f.translate[2] = -10.0f;
      // Odd columns also rise with the frame number and the normal index shifts by one per frame,
      // so shape and lighting change as well as position. The index wraps at 162, the size of
      // MD2's table of normals.
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
          f.vertices.push_back({uint8_t(frame), uint8_t(c * 10), uint8_t(r * 10 + (c % 2) * frame),
                                uint8_t((r * 5 + c + frame) % 162)});
      b.frames.push_back(f);
    }
  // Same row and column order as the vertices, so a triangle can use one index for both the vertex
  // and its texture coordinate.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) b.st.push_back({int16_t(c * 16), int16_t(r * 16)});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The corners of one cell: for r = 1, c = 2 they are 7, 8, 12 and 13, giving the triangles
      // (7, 12, 8) and (8, 12, 13). Both wind the same way.
      uint16_t a = uint16_t(r * 5 + c), bb = uint16_t(a + 1), d = uint16_t(a + 5),
               e = uint16_t(a + 6);
      b.tris.push_back({{a, d, bb}, {a, d, bb}});
      b.tris.push_back({{bb, d, e}, {bb, d, e}});
    }
  return b;
}

// Red encodes the column and green the row, so no two texels are alike and a wrong texture
// coordinate changes the picture. The values stay within a byte: the largest red is 224 and the
// smallest blue is 87.
void writeSkin(const std::string& path) {
  std::vector<std::vector<Rgba>> rows(8, std::vector<Rgba>(8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      rows[y][x] = Rgba{uint8_t(x * 32), uint8_t(y * 32), uint8_t(255 - x * 16 - y * 8), 255};
  writeImage(path, FIF_PNG, 24, rows);
}

void setUpView() {
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, double(kW) / kH, 0.5, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // From 22 units away a 60 degree view shows about 12.7 units above and below the centre, enough
  // for the sheet's height of -10 to 10 in frame 0.
  gluLookAt(0, 0, 22, 0, 0, 0, 0, 1, 0);
  // Lit, so the normals each mode sends show in the picture too.
  const float lightDir[4] = {0.3f, 0.8f, 0.6f, 0.0f};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
}

// Pixels where anything was drawn over the black clear colour.
int lit(const FrameGrab& a) {
  return a.count([](const FrameGrab::Rgb& c) { return c.sum() > 0; });
}

// The scratch directory is declared first, so it exists before the constructor writes its files
// and outlives the texture. The filter setting is shared by all textures, which is why the
// destructor sets it again rather than leaving it to the next test. A current GL context is needed
// throughout.
struct Scene {
  ScratchDir dir;
  Texture skin;
  Scene(const Md2Builder& model) {
    model.write("m.md2");
    writeSkin("skin.png");
    skin.Init("skin.png");
    skin.Load();
    Texture::ChangeFilter(0);
    setUpView();
  }
  ~Scene() {
    Texture::ChangeFilter(2);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_NORMALIZE);
  }
};

// Draws one object per mode through the same script of time steps and returns
// the picture after every draw. `prepare` starts the animation.
std::vector<FrameGrab> run(Scene& s, int mode, const std::vector<double>& steps,
                           void (*prepare)(SceneObject&)) {
  MD2Loader m;
  EXPECT_TRUE(m.loadModel("m.md2", false));
  m.calculate_boundingBox(false);
  m.setRenderMode(mode);
  EXPECT_EQ(m.renderMode, mode);
  SceneObject o;
  D3Vector p(0, 0, 0);
  o.init(&m, &s.skin, &p, 1.0f);
  o.backfaceCulling = false;
  o.setAnims(m.animations, int(m.animations.size()));
  for (Animation& a : o.anims) a.fps = 10;
  prepare(o);
  std::vector<FrameGrab> pictures;
  for (double dt : steps) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    o.render_glcmd(dt);
    pictures.push_back(FrameGrab::viewport());
  }
  m.performance.freeGraphicsMemory();
  return pictures;
}

void compareModes(Scene& s, const std::vector<double>& steps, void (*prepare)(SceneObject&)) {
  auto immediate = run(s, 0, steps, prepare);
  auto arrays = run(s, 1, steps, prepare);
  auto buffers = run(s, 2, steps, prepare);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_GT(lit(immediate[i]), kW * kH / 10) << "draw " << i;
    EXPECT_EQ(immediate[i].differing(arrays[i]), 0) << "vertex arrays, draw " << i;
    EXPECT_EQ(immediate[i].differing(buffers[i]), 0) << "buffer objects, draw " << i;
  }
}

}  // namespace

TEST(RenderModesGl, AnimatedObjectLooksTheSameInEveryMode) {
  Scene s(sheet({{"stand", 4}, {"walk", 4}}));
  const std::vector<double> steps = {0.04, 0.04, 0.04, 0.07, 0.6, 0.0, 0.09, 0.13};
  auto looping = [](SceneObject& o) { o.animate(1, true); };
  compareModes(s, steps, looping);
  auto frames = run(s, 0, steps, looping);
  EXPECT_GT(frames[0].differing(frames[3]), 100) << "the animation is visible";
  EXPECT_EQ(frames[3].differing(frames[4]), 0) << "a long frame neither advances nor hides";
}

TEST(RenderModesGl, StoppedAndSwitchingAnimationsLookTheSameInEveryMode) {
  Scene s(sheet({{"stand", 3}, {"walk", 3}, {"jump", 2}}));
  std::vector<double> steps(40, 0.045);
  compareModes(s, steps, [](SceneObject& o) { o.animate(0, false); });
  compareModes(s, steps, [](SceneObject& o) {
    o.animate(0, false);
    o.setNextAnimation(2, false);
  });
  // Running out of the model's last set leaves its last frame on screen.
  auto frames = run(s, 2, steps, [](SceneObject& o) { o.animate(2, false); });
  auto last = run(s, 0, {0.0}, [](SceneObject& o) { o.frozenFrame = 7; });
  EXPECT_EQ(frames.back().differing(last[0]), 0);
}

// A world object sharing a model with a moving one shows its own frame in
// every mode, whatever the shared arrays held from the other object's draw.
TEST(RenderModesGl, StillObjectIsNotDrawnWithAnotherObjectsFrames) {
  Scene s(sheet({{"stand", 4}}));
  for (int mode : {0, 1, 2}) {
    MD2Loader m;
    ASSERT_TRUE(m.loadModel("m.md2", false));
    m.setRenderMode(mode);
    SceneObject mover, still;
    D3Vector far(0, 0, -500), here(0, 0, 0);
    mover.init(&m, &s.skin, &far, 1.0f);
    still.init(&m, &s.skin, &here, 1.0f);
    still.isWorld = true;
    still.backfaceCulling = mover.backfaceCulling = false;
    for (SceneObject* o : {&mover, &still}) o->setAnims(m.animations, int(m.animations.size()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    still.render_glcmd(0.0);
    FrameGrab alone = FrameGrab::viewport();
    mover.animate(0, true);
    mover.anims[0].fps = 10;
    for (int i = 0; i < 5; ++i) mover.render_glcmd(0.13);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    still.render_glcmd(0.0);
    EXPECT_EQ(alone.differing(FrameGrab::viewport()), 0) << "mode " << mode;
    m.performance.freeGraphicsMemory();
  }
}

TEST(RenderModesGl, BufferObjectsAreMadeAndFreedOnce) {
  Scene s(sheet({{"stand", 3}}));
  MD2Loader m;
  ASSERT_TRUE(m.loadModel("m.md2", false));
  SOPerformance& p = m.performance;
  ASSERT_TRUE(p.vboCreated);  // mode 2 is the initial mode
  // Copied because freeing resets the members to 0, and the old names are needed afterwards to ask
  // GL whether the buffers are gone.
  GLuint names[4] = {p.vboTexCoords, p.vboVertices, p.vboNormals, p.vboIndices};
  // A generated name counts as a buffer only once it has been bound, so this proves more than a
  // nonzero name would.
  for (GLuint n : names) EXPECT_TRUE(glIsBuffer(n)) << n;
  p.genVBO();
  EXPECT_EQ(p.vboVertices, names[1]) << "a second genVBO makes nothing";

  m.setRenderMode(0);
  EXPECT_FALSE(p.vboCreated);
  for (GLuint n : names) EXPECT_FALSE(glIsBuffer(n)) << n;
  p.freeGraphicsMemory();  // nothing to free: no effect
  m.setRenderMode(1);
  EXPECT_FALSE(p.vboCreated);
  EXPECT_EQ(p.vboVertices, 0u);

  // Blends the arrays to frame 2 while no buffers exist. The buffers made next must start from
  // these arrays and not from frame 0.
  p.animate(2, 2, 0.0);
  m.setRenderMode(2);
  ASSERT_TRUE(p.vboCreated);
  EXPECT_TRUE(glIsBuffer(p.vboVertices));
  std::vector<float> onCard(p.vertexArray.size());
  glBindBuffer(GL_ARRAY_BUFFER, p.vboVertices);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(onCard.size() * 4), onCard.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(onCard, p.vertexArray) << "made from the arrays as last blended";
  // uniqueSource leads from an entry of the drawn arrays back to its model vertex. Blending frame
  // 2 with itself must give that vertex's coordinate exactly.
  EXPECT_EQ(onCard[0], m.frames[2][p.uniqueSource[0]].x);

  m.setRenderMode(7);  // no such mode: nothing changes
  EXPECT_EQ(m.renderMode, 2);
  EXPECT_TRUE(p.vboCreated);
}

// The vertex buffer's contents as the card holds them.
std::vector<float> onCard(GLuint buffer, size_t floats) {
  std::vector<float> out(floats);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(floats * 4), out.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return out;
}

TEST(RenderModesGl, BuffersAreSentAgainOnlyWhenTheBlendChanged) {
  Scene s(sheet({{"stand", 3}}));
  MD2Loader m;
  ASSERT_TRUE(m.loadModel("m.md2", false));
  SOPerformance& p = m.performance;
  ASSERT_TRUE(p.vboCreated);
  const size_t floats = p.vertexArray.size();
  const float mark = -1234.5f;
  // A mark put into the buffer survives exactly those calls that send nothing.
  struct Step {
    const char* what;
    bool arraysOnly;  // mode 1's blend (animate) instead of mode 2's (animateVBO)
    int current, next;
    double blend;
    bool sent;
  } steps[] = {
      {"a new blend", false, 0, 1, 0.25, true},
      {"the same blend again", false, 0, 1, 0.25, false},
      {"another weight", false, 0, 1, 0.5, true},
      {"the same frame twice, any weight", false, 2, 2, 0.0, true},
      {"that frame with another weight", false, 2, 2, 0.7, false},
      {"a blend of the arrays alone, then the same for the buffers", true, 1, 2, 0.5, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    glBindBuffer(GL_ARRAY_BUFFER, p.vboVertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, 4, &mark);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (st.arraysOnly) p.animate(st.current, st.next, st.blend);
    p.animateVBO(st.current, st.next, st.blend);
    std::vector<float> card = onCard(p.vboVertices, floats);
    if (st.sent) {
      EXPECT_EQ(card, p.vertexArray);
      EXPECT_EQ(onCard(p.vboNormals, floats), p.normalArray);
    } else {
      EXPECT_EQ(card[0], mark) << "sent again without a change";
      EXPECT_TRUE(std::equal(card.begin() + 1, card.end(), p.vertexArray.begin() + 1));
    }
  }
  m.performance.freeGraphicsMemory();
}

TEST(RenderModesGl, PlacementMatrixMatchesTheFixedPipeline) {
  ScratchDir dir;
  // No model is loaded, because the matrix needs only the loader's rotation and the object's
  // placement.
  MD2Loader m;
  m.modelRotationSet = true;
  m.modelRotation = 35.0f;
  SceneObject o;
  D3Vector p(1, -2, 3);
  o.init(&m, nullptr, &p, 4.0f);
  o.angles[0] = 10, o.angles[1] = 200, o.angles[2] = 30;
  o.rotOnceYSet = true;
  o.rotOnceY = -60.0f;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(3, 4, 5, 0, 1, 0, 0, 1, 0);
  float view[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, view);
  glPushMatrix();
  // GL applies the last call to a vertex first. The two turns by -90 therefore come first and
  // carry model x to world z, model y to world x and model z to world y; then follow the one-off
  // turn, the model's own rotation, the object's angles in the order x, z, y, and the position.
  // The 4.0 passed to init has no counterpart here.
  glTranslatef(1, -2, 3);
  glRotated(200, 0, 1, 0);
  glRotated(30, 0, 0, 1);
  glRotated(10, 1, 0, 0);
  glRotatef(35, 0, 1, 0);
  glRotatef(-60, 0, 1, 0);
  glRotatef(-90, 1, 0, 0);
  glRotatef(-90, 0, 0, 1);
  float expected[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, expected);
  glPopMatrix();
  // The pop has put the bare view back, which getModelviewMatrix must combine with the placement
  // without changing the current matrix.
  float* got = o.getModelviewMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << i;
  float now[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, now);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(now[i], view[i]) << "the current matrix stays, " << i;
  glLoadIdentity();
}

TEST(RenderModesGl, OcclusionBoxListFollowsTheObject) {
  Scene s(sheet({{"stand", 2}}));
  MD2Loader m;
  ASSERT_TRUE(m.loadModel("m.md2", false));
  m.calculate_boundingBox(false);
  SceneObject o;
  D3Vector left(-8, 0, 0);
  o.init(&m, nullptr, &left, 0.5f);
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  o.render_boundingBox_OC(false, true);
  ASSERT_NE(o.boxList, 0u);
  EXPECT_TRUE(glIsList(o.boxList));
  auto boxAt = [&](SceneObject& obj) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    obj.render_boundingBox_OC(true, false);
    FrameGrab px = FrameGrab::viewport();
    auto red = [](const FrameGrab::Rgb& c) { return c.r > 0; };
    const int mid = px.left + px.width / 2, right = px.left + px.width, bottom = px.top + px.height;
    return std::make_pair(px.count(px.left, px.top, mid, bottom, red),
                          px.count(mid, px.top, right, bottom, red));
  };
  auto before = boxAt(o);
  EXPECT_GT(before.first, 50);
  EXPECT_EQ(before.second, 0);
  o.setPosition(D3Vector(8, 0, 0), true);
  auto after = boxAt(o);
  EXPECT_EQ(after.first, 0);
  EXPECT_GT(after.second, 50);
  GLuint list = o.boxList;
  {
    SceneObject gone;
    gone.init(&m, nullptr, &left, 1.0f);
    gone.render_boundingBox_OC(false, true);
    list = gone.boxList;
  }
  EXPECT_FALSE(glIsList(list)) << "the list goes with its object";
}
