// Screen effects on the virtual display: the fade and scroll arithmetic, and the
// pictures of motion blur (with and without the mask), the sickness blur, the sky
// and ground, and the render target following a window resize.
// Sections: fade and scroll arithmetic; motion blur and the sickness blur; window resize; sky,
// ground and the floor reflection.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>

#include "FrameGrab.h"
#include "ImageWriter.h"
#include "Md2Builder.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "render/Effects.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"

namespace {

using RGB = FrameGrab::Rgb;

// Writes a PNG whose pixel (x, y), y counted from the top, has the colour colour(x, y).
void writePng(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& colour) {
  std::vector<std::vector<Rgba>> rows(h, std::vector<Rgba>(w));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) rows[y][x] = colour(x, y);
  ASSERT_TRUE(writeImage(path, FIF_PNG, 32, rows)) << path;
}

void expectPixel(int x, int y, RGB want, int tolerance, const std::string& what) {
  RGB got = FrameGrab::pixel(x, y);
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(got[i], want[i], tolerance) << what << " at (" << x << ", " << y << ") channel "
                                            << i << ": " << got.r << "," << got.g << "," << got.b;
}

void clearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// A filled rectangle in window pixels (y from the top).
void rect(int x0, int y0, int x1, int y1, float r, float g, float b) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, Platform::windowWidth(), Platform::windowHeight(), 0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColor3f(r, g, b);
  glRectf(float(x0), float(y0), float(x1), float(y1));
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// One post-processing step as the level loop runs it after the scene.
void blurFrame(Effects& fx) {
  fx.fx_check_vf();
  fx.fx_motionblur(0.9f);
  fx.fx_capture_scene(true);
  fx.fx_draw_scene();
}

void resizeWindow(int w, int h) {
  glutReshapeWindow(w, h);
  for (int i = 0; i < 200 && (Platform::windowWidth() != w || Platform::windowHeight() != h); i++)
    glutMainLoopEvent();
  glViewport(0, 0, w, h);
}

class EffectsTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    resizeWindow(640, 480);
    std::string textures = dir.path() + "/Data/Textures";
    ASSERT_EQ(system(("mkdir -p " + textures).c_str()), 0);
    // Mask: transparent on the left half, opaque on the right.
    writePng("Data/Textures/fx_softmb2.png", 64, 64, [](int x, int) {
      return Rgba{255, 255, 255, uint8_t(x < 32 ? 0 : 255)};
    });
    writePng("Data/Textures/sky.png", 32, 32, [](int, int) { return Rgba{128, 128, 128, 255}; });
    writePng("Data/Textures/ground.png", 32, 32, [](int, int) { return Rgba{0, 200, 0, 255}; });
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

// ---- fade and scroll arithmetic ----

TEST_F(EffectsTest, FadeStepsTowardItsLimitAndBack) {
  Effects fx;
  struct Step {
    float step, limit, want;
  } steps[] = {{0.05f, 0.4f, 0.95f}, {0.05f, 0.4f, 0.90f}, {0.3f, 0.4f, 0.60f},
               {0.3f, 0.4f, 0.40f},  {0.05f, 0.4f, 0.40f}, {-0.05f, 1.0f, 0.45f},
               {-0.6f, 1.0f, 1.0f}};
  for (const Step& s : steps) {
    fx.fx_blend_in(true, s.step, s.limit);
    EXPECT_NEAR(fx.fadeAlpha, s.want, 1e-5) << s.step;
    float colour[4];
    glGetFloatv(GL_BLEND_COLOR, colour);
    EXPECT_NEAR(colour[3], s.want, 1e-5);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    fx.fx_blend_in(false, 1.0f, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EffectsTest, SkyScrollsAndWrapsAndReflectorListsEmpty) {
  Effects fx;
  fx.fx_init_skyplane("Data/Textures/sky.png", "Data/Textures/ground.png");
  struct Case {
    float o1, o2;
    double dt;
    float want1, want2;
  } cases[] = {{0.99f, 0.99f, 2.0, 0.04f, 0.09f},
               {0.0f, 0.0f, 1.0, 0.025f, 0.05f},
               {0.5f, 0.96f, 0.0, 0.5f, 0.96f}};
  D3Vector eye(0, 5, 0);
  for (const Case& c : cases) {
    fx.skyOffset1 = c.o1;
    fx.skyOffset2 = c.o2;
    fx.fx_draw_skyplane(&eye, c.dt);
    EXPECT_NEAR(fx.skyOffset1, c.want1, 1e-5) << c.dt;
    EXPECT_NEAR(fx.skyOffset2, c.want2, 1e-5) << c.dt;
  }

  float strengths[] = {0.3f, 0.6f};
  for (float s : strengths) fx.fx_add_reflection(true, nullptr, s);
  EXPECT_TRUE(fx.reflectionsFound);
  EXPECT_EQ(fx.reflectors.size(), 2u);
  EXPECT_EQ(fx.reflectorStrengths, (std::vector<float>{0.3f, 0.6f}));
  fx.fx_add_reflection(false, nullptr, 0.9f);
  EXPECT_FALSE(fx.reflectionsFound);
  EXPECT_TRUE(fx.reflectors.empty());
  EXPECT_TRUE(fx.reflectorStrengths.empty());
}

// ---- motion blur and the sickness blur ----

TEST_F(EffectsTest, FirstFrameAfterSwitchingOnShowsNoTrail) {
  Effects fx;
  fx.fx_setup_r2t();
  fx.softFocus = false;
  fx.fx_set_motionblur(true);
  EXPECT_TRUE(fx.motionBlur);
  EXPECT_TRUE(fx.blurFirstFrame);
  // Whatever the fresh target holds (here an opaque red frame) must not show.
  clearTo(1, 0, 0);
  fx.fx_capture_scene(true);

  clearTo(0, 1, 0);
  blurFrame(fx);
  EXPECT_FALSE(fx.blurFirstFrame);
  expectPixel(320, 240, {0, 255, 0}, 2, "first frame is the scene alone");

  clearTo(0, 0, 1);
  blurFrame(fx);
  expectPixel(320, 240, {0, 230, 25}, 4, "second frame carries the first as a trail");

  fx.fx_set_motionblur(false);
  EXPECT_FALSE(fx.motionBlur);
}

TEST_F(EffectsTest, MovingObjectLeavesAFadingTrail) {
  Effects fx;
  fx.fx_setup_r2t();
  fx.softFocus = false;
  fx.fx_set_motionblur(true);
  const int xs[] = {100, 200, 300};
  for (int x : xs) {
    clearTo(0, 0, 0);
    rect(x, 200, x + 40, 280, 1, 1, 1);
    blurFrame(fx);
  }
  // Shown in full once, then 0.9 of the last picture per frame; a newcomer adds a tenth.
  struct Spot {
    int x;
    int grey;
  } spots[] = {{120, 207}, {220, 23}, {320, 25}, {500, 0}};
  for (const Spot& s : spots) expectPixel(s.x, 240, {s.grey, s.grey, s.grey}, 5, "trail");
}

TEST_F(EffectsTest, SoftFocusMaskWeighsTheTrail) {
  struct Case {
    bool softFocus;
    int left, right;  // grey of the trail on each half
  } cases[] = {{true, 0, 230}, {false, 230, 230}};
  for (const Case& c : cases) {
    Effects fx;
    fx.fx_setup_r2t();
    fx.softFocus = c.softFocus;
    fx.fx_set_motionblur(true);
    clearTo(1, 1, 1);
    blurFrame(fx);
    clearTo(0, 0, 0);
    blurFrame(fx);
    expectPixel(100, 240, {c.left, c.left, c.left}, 5, c.softFocus ? "masked" : "plain");
    expectPixel(540, 240, {c.right, c.right, c.right}, 5, c.softFocus ? "masked" : "plain");
  }
}

TEST_F(EffectsTest, SicknessBlurSoftensAHardEdge) {
  Effects fx;
  fx.fx_setup_r2t();
  clearTo(0, 0, 0);
  rect(0, 0, 320, 480, 1, 1, 1);
  expectPixel(322, 240, {0, 0, 0}, 0, "sharp before");
  fx.fx_capture_scene(true);
  fx.fx_draw_scene();
  fx.fx_blur(4, 0);
  int nearEdge = FrameGrab::pixel(322, 240).r;
  EXPECT_GT(nearEdge, 60) << "the white side spreads over the edge";
  EXPECT_LT(nearEdge, 230);
  expectPixel(400, 240, {0, 0, 0}, 3, "far from the edge");
  expectPixel(200, 240, {255, 255, 255}, 3, "inside the white side");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// ---- window resize ----

TEST_F(EffectsTest, ResizeWithMotionBlurOnRecreatesTheTargetBeforeTheNextCapture) {
  Effects fx;
  fx.fx_setup_r2t();
  fx.softFocus = false;
  fx.fx_set_motionblur(true);
  EXPECT_EQ(fx.renderTarget->width, 640);
  EXPECT_EQ(fx.renderTarget->height, 480);

  resizeWindow(320, 240);
  ASSERT_EQ(Platform::windowWidth(), 320);
  clearTo(0, 0, 1);
  rect(0, 0, 20, 20, 1, 0, 0);
  fx.blurFirstFrame = true;  // judge the copy alone, without a trail
  blurFrame(fx);
  EXPECT_EQ(fx.targetWidth, 320);
  EXPECT_EQ(fx.renderTarget->width, 320);
  EXPECT_EQ(fx.renderTarget->height, 240);
  // The captured frame comes back in place: its top-left corner is still red.
  expectPixel(5, 5, {255, 0, 0}, 2, "top-left after resize");
  expectPixel(200, 200, {0, 0, 255}, 2, "rest after resize");
  resizeWindow(640, 480);
}

// ---- sky, ground and the floor reflection ----

TEST_F(EffectsTest, SkyAndGroundFollowTheEyeBehindEverything) {
  Effects fx;
  fx.fx_init_skyplane("Data/Textures/sky.png", "Data/Textures/ground.png");
  // The upper layer lightens the grey lower one: 0.5 (1 - 0.5) + 0.5 = 0.75.
  struct Case {
    D3Vector eye;
    float lookY;
    RGB want;
  } cases[] = {{D3Vector(0, 5, 0), 1, {191, 191, 191}},
               {D3Vector(9000, 40, -7000), 1, {191, 191, 191}},
               {D3Vector(0, 5, 0), -1, {0, 200, 0}},
               {D3Vector(-9000, 3, 9000), -1, {0, 200, 0}}};
  for (const Case& c : cases) {
    clearTo(1, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 640.0 / 480.0, 0.1, 20000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    D3Vector e = c.eye;
    gluLookAt(e.x, e.y, e.z, e.x, e.y + c.lookY, e.z, 0, 0, -1);
    fx.fx_draw_skyplane(&e, 0.0);
    // Something far beyond the planes, drawn after them, is not hidden by them.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    float y = e.y + c.lookY * 50;
    glVertex3f(e.x - 1, y, e.z - 1);
    glVertex3f(e.x + 1, y, e.z - 1);
    glVertex3f(e.x + 1, y, e.z + 1);
    glVertex3f(e.x - 1, y, e.z + 1);
    glEnd();
    expectPixel(60, 60, c.want, 6, c.lookY > 0 ? "sky" : "ground");
    expectPixel(320, 240, {255, 0, 0}, 2, "object beyond the plane");
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// A 4 x 4 floor at y = 0 around the origin, wound clockwise as seen from above.
Md2Builder floorModel() {
  Md2Builder b;
  b.st = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  b.tris = {{{0, 3, 2}, {0, 3, 2}}, {{0, 2, 1}, {0, 2, 1}}};
  Md2Frame f;
  f.name = "floor001";
  f.translate[0] = f.translate[1] = -2;
  f.vertices = {{0, 0, 0, 5}, {4, 0, 0, 5}, {4, 4, 0, 5}, {0, 4, 0, 5}};
  b.frames.push_back(f);
  return b;
}

// A red square at height 1 over x in [x0, x0 + 1], z in [-0.5, 0.5].
void redSquare(float x0) {
  glDisable(GL_CULL_FACE);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(x0, 1, -0.5f);
  glVertex3f(x0 + 1, 1, -0.5f);
  glVertex3f(x0 + 1, 1, 0.5f);
  glVertex3f(x0, 1, 0.5f);
  glEnd();
  glEnable(GL_CULL_FACE);
}

TEST_F(EffectsTest, FloorReflectionShowsOnlyInsideTheFloor) {
  std::vector<unsigned char> bytes = floorModel().bytes();
  MD2Loader model;
  ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
  SceneObject floor;
  D3Vector at(0, 0, 0);
  floor.init(&model, nullptr, &at, 1.0f);
  floor.backfaceCulling = false;

  Effects fx;
  clearTo(0, 0, 0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 640.0 / 480.0, 0.1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 10, 0, 0, 0, 0, 0, 0, -1);  // straight down, +x to the right
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  float before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);

  fx.fx_reflection_mark(&floor, 0.0);
  fx.fx_reflection_begin_mirror(nullptr);
  redSquare(0.5f);  // its mirror image lies over the floor
  redSquare(2.5f);  // its mirror image lies beside the floor
  fx.fx_reflection_end_mirror();
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
  fx.fx_reflection_overlay(&floor, 0.5f, nullptr);
  EXPECT_FALSE(floor.backfaceCulling) << "the floor's own setting comes back";

  // About 53 pixels per unit at the mirrored depth of 11; the floor spans x 204..436.
  expectPixel(372, 240, {255, 128, 128}, 6, "reflection under the translucent floor");
  expectPixel(260, 240, {128, 128, 128}, 6, "floor without reflection");
  expectPixel(478, 240, {0, 0, 0}, 2, "mirror image beside the floor is cut away");
  expectPixel(100, 240, {0, 0, 0}, 2, "outside everything");
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CW);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

namespace {

// An opaque red wall across the lower left and a translucent blue pane over the
// middle, looking slightly up so both sky and ground are on screen.
void drawWall() {
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex3f(-30, -10, -20), glVertex3f(2, -10, -20), glVertex3f(2, 8, -20),
      glVertex3f(-30, 8, -20);
  glEnd();
}

void drawPane() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 1, 0.5f);
  glBegin(GL_QUADS);
  glVertex3f(-3, 3, -10), glVertex3f(3, 3, -10), glVertex3f(3, 9, -10), glVertex3f(-3, 9, -10);
  glEnd();
  glDisable(GL_BLEND);
}

}  // namespace

TEST_F(EffectsTest, SkyBehindTheSceneGivesThePictureOfSkyDrawnFirst) {
  Effects fx;
  fx.fx_init_skyplane("Data/Textures/sky.png", "Data/Textures/ground.png");
  D3Vector eye(0, 5, 0);
  auto view = [&] {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 640.0 / 480.0, 0.1, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, eye.x, eye.y + 0.1, eye.z - 1, 0, 1, 0);
  };
  struct Case {
    const char* name;
    bool stencilOn;  // as inside a floor's mirrored pass: the sky must fill the window
  } cases[] = {{"plain", false}, {"inside the mirror's stencil", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearTo(0, 0, 0);
    view();
    fx.fx_draw_skyplane(&eye, 0.0);
    drawWall();
    drawPane();
    const FrameGrab first = FrameGrab::window();

    clearTo(0, 0, 0);
    view();
    drawWall();
    if (c.stencilOn) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_EQUAL, 1, 1);  // the stencil was cleared to 0: nothing is marked
    }
    fx.fx_draw_skyplane(&eye, 0.0, true);
    glDisable(GL_STENCIL_TEST);
    drawPane();
    const FrameGrab behind = FrameGrab::window();

    EXPECT_EQ(first.differing(behind), 0);
    // Both layers and the wall really are in the picture.
    expectPixel(60, 420, {255, 0, 0}, 2, "wall");
    expectPixel(600, 60, {191, 191, 191}, 6, "sky");
    expectPixel(320, 240, {128, 0, 128}, 6, "pane over the wall");
    // Nothing of the sky's state stays behind.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    float range[2];
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.0f);
    EXPECT_EQ(range[1], 1.0f);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
