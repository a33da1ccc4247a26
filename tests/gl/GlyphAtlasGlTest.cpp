// Text drawn from the glyph atlas against GLUT's own glBitmap path, read back from
// the virtual display: every pixel's colour and depth must be the same, for strings
// at whole and half pixels, across the window's edges, blended and under whatever
// matrices and viewport a level left behind, and in whole frames of the shipped
// game (HUD, messages, help, the screens), so the faster path changes no picture.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "GameDriver.h"
#include "TestSupport.h"
#include "app/Platform.h"
#include "render/GlyphAtlas.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"

namespace {

// What one path drew: colours and depths of the whole window.
struct Picture {
  FrameGrab colour;
  std::vector<float> depth;
};

Picture grab() {
  return {FrameGrab::window(),
          FrameGrab::depths(0, 0, Platform::windowWidth(), Platform::windowHeight())};
}

int differingDepths(const Picture& a, const Picture& b) {
  int n = 0;
  for (size_t i = 0; i < a.depth.size() && i < b.depth.size(); ++i) n += a.depth[i] != b.depth[i];
  return n;
}

// A background with some structure (so blending shows), depth cleared to 1.
void clearScene() {
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Draws `draw` once with each path into a fresh back buffer.
std::pair<Picture, Picture> bothPaths(Menu& menu, const std::function<void()>& draw) {
  clearScene();
  menu.bitmapGlyphs = true;
  draw();
  Picture reference = grab();
  clearScene();
  menu.bitmapGlyphs = false;
  draw();
  Picture atlas = grab();
  return {reference, atlas};
}

std::string allCharacters(int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(c);
  return s;
}

struct TextCase {
  const char* what;
  bool smallFont;
  float x, y;
  std::string text;
  enum { Left, Right, Centre } align;
};

const std::vector<TextCase>& textCases() {
  static const std::vector<TextCase> cases = {
      {"printable ASCII", false, 3.0f, 40.0f, allCharacters(32, 126), TextCase::Left},
      {"small printable ASCII", true, 3.0f, 40.0f, allCharacters(32, 126), TextCase::Left},
      {"Latin-1 upper half", false, 3.0f, 80.0f, allCharacters(160, 223), TextCase::Left},
      {"Latin-1 rest", true, 3.0f, 80.0f, allCharacters(224, 255), TextCase::Left},
      {"control bytes draw nothing", false, 3.0f, 80.0f, allCharacters(1, 31) + "A",
       TextCase::Left},
      {"half-pixel start", false, 100.5f, 200.5f, "Mhmmm tasty - enough blood!", TextCase::Left},
      {"centred (odd width)", false, 320.0f, 240.0f, "*TINY, MEAN AND DEAD*", TextCase::Centre},
      {"centred small", true, 320.0f, 60.0f, "Hurry up!", TextCase::Centre},
      {"right-aligned", false, 60.0f, 60.0f, "FPS: 119.8", TextCase::Right},
      {"over the right edge", false, 600.0f, 300.0f, "START NEXT LEVEL", TextCase::Left},
      {"over the left edge", false, -7.25f, 300.0f, "MAIN MENU", TextCase::Left},
      {"over the top edge", true, 60.0f, 4.0f, "Zirpel Time 5.2 s left", TextCase::Left},
      {"under the bottom edge", false, 60.0f, 486.0f, "gjpqy descenders", TextCase::Left},
  };
  return cases;
}

void drawCase(Menu& menu, const TextCase& c) {
  if (c.align == TextCase::Centre)
    menu.renderBitmapStringCenter(c.x, c.y, c.text);
  else
    menu.renderBitmapString(c.x, c.y, c.text, c.align == TextCase::Right);
}

// The states text meets in the game, each set up before the text is drawn.
struct StateCase {
  const char* what;
  std::function<void()> set;
};

const std::vector<StateCase>& stateCases() {
  static const std::vector<StateCase> cases = {
      {"plain white", [] { glColor3f(1, 1, 1); }},
      {"blended translucent, depth test on",
       [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LEQUAL);
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glColor4f(0.9f, 0.1f, 0.0f, 0.5f);
       }},
      {"lit, textured, culled, a level's matrices and the occlusion viewport",
       [] {
         glEnable(GL_LIGHTING);
         glEnable(GL_LIGHT0);
         glEnable(GL_TEXTURE_2D);
         glEnable(GL_CULL_FACE);
         glCullFace(GL_FRONT);
         glViewport(0, 0, 320, 320);
         glMatrixMode(GL_PROJECTION);
         glLoadIdentity();
         gluPerspective(60.0, 4.0 / 3.0, 0.1, 100.0);
         glMatrixMode(GL_MODELVIEW);
         glLoadIdentity();
         glTranslatef(3.0f, -2.0f, -10.0f);
         glRotatef(30.0f, 0, 1, 0);
         glColor3f(0.6f, 0.0f, 0.0f);
       }},
  };
  return cases;
}

// Puts back what a state case changed.
void resetState() {
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, Platform::windowWidth(), Platform::windowHeight());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

TEST(GlyphAtlas, StringsLightTheSamePixelsAsGlBitmap) {
  Menu large;
  Menu small(GLUT_BITMAP_HELVETICA_12, 12);
  ASSERT_NE(GlyphAtlas::forFont(large.font), nullptr);
  ASSERT_NE(GlyphAtlas::forFont(small.font), nullptr);
  for (const StateCase& s : stateCases()) {
    for (const TextCase& c : textCases()) {
      Menu& menu = c.smallFont ? small : large;
      auto [reference, atlas] = bothPaths(menu, [&] {
        resetState();
        s.set();
        drawCase(menu, c);
        resetState();
      });
      SCOPED_TRACE(std::string(s.what) + " / " + c.what);
      // The reference must have drawn something, or the comparison proves nothing.
      clearScene();
      const FrameGrab empty = FrameGrab::window();
      EXPECT_GT(reference.colour.differing(empty), 0);
      EXPECT_EQ(atlas.colour.differing(reference.colour), 0);
      EXPECT_EQ(differingDepths(atlas, reference), 0);
    }
  }
  // Text stands at depth 0: a plate drawn after it with the depth test on leaves it,
  // on both paths (the screens draw their backdrop after some of their text).
  auto [reference, atlas] = bothPaths(large, [&] {
    resetState();
    glColor3f(0, 0, 0);
    large.renderBitmapString(100, 100, "CREDITS", false);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 640, 0, 480, -1, 1);
    glColor3f(1, 1, 1);
    glRectf(80, 360, 300, 400);
    resetState();
  });
  EXPECT_EQ(atlas.colour.differing(reference.colour), 0);
  EXPECT_GT(atlas.colour.count([](const FrameGrab::Rgb& p) { return p.sum() == 0; }), 50);
}

TEST(GlyphAtlas, ABatchDrawsWhatItsStringsDrawOneByOne) {
  Menu small(GLUT_BITMAP_HELVETICA_12, 12);
  // Overlapping strings in two translucent colours: order and colour per string count.
  for (const StateCase& s : stateCases()) {
    auto [reference, atlas] = bothPaths(small, [&] {
      resetState();
      s.set();
      small.beginTextBatch();
      for (int line = 0; line < 3; ++line) {
        glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
        small.renderBitmapString(61, 75.5f + 15 * line, "blood 32 / 40", false);
        glColor4f(1.0f, 1.0f, 0.5f, 0.6f);
        small.renderBitmapString(60, 74.5f + 15 * line, "blood 32 / 40", false);
      }
      small.endTextBatch();
      resetState();
    });
    SCOPED_TRACE(s.what);
    EXPECT_EQ(atlas.colour.differing(reference.colour), 0);
    EXPECT_EQ(differingDepths(atlas, reference), 0);
  }
}

TEST(GlyphAtlas, GlyphsKeepGlutsAdvances) {
  Menu large;
  const GlyphAtlas* atlas = GlyphAtlas::forFont(large.font);
  ASSERT_NE(atlas, nullptr);
  for (int c = 1; c < 256; ++c)
    EXPECT_EQ(atlas->glyph(static_cast<unsigned char>(c)).advance, glutBitmapWidth(large.font, c))
        << c;
  // A glyph with ink has a size; the space has none and still moves on.
  EXPECT_GT(atlas->glyph('W').w, 0);
  EXPECT_EQ(atlas->glyph(' ').w, 0);
  EXPECT_GT(atlas->glyph(' ').advance, 0);
}

namespace {
// Every text renderer the game holds, switched to one path.
void useBitmapGlyphs(GameDriver& d, bool on) {
  d.text().bitmapGlyphs = on;
  for (Menu* m : {d.menu().messageMenu, d.menu().helpMenu, d.menu().editorTextMenu})
    if (m) m->bitmapGlyphs = on;
}

// The frame as the display callback draws it, once on each path; the first
// redraw on the atlas path checks that a redraw alone changes nothing.
void expectSameFrame(GameDriver& d, const std::string& where) {
  SCOPED_TRACE(where);
  useBitmapGlyphs(d, false);
  d.redraw();
  const FrameGrab first = FrameGrab::window();
  d.redraw();
  const FrameGrab atlas = FrameGrab::window();
  ASSERT_EQ(atlas.differing(first), 0) << "the frame is not the same when drawn twice";
  useBitmapGlyphs(d, true);
  d.redraw();
  const FrameGrab reference = FrameGrab::window();
  useBitmapGlyphs(d, false);
  EXPECT_EQ(atlas.differing(reference), 0);
  atlas.keep("atlas_" + where);
  reference.keep("bitmap_" + where);
}
}  // namespace

TEST(GlyphAtlas, ShippedFramesAreThoseOfTheBitmapPath) {
  ScratchDir scratch;
  copyGameData();
  GameDriver d;
  d.start();
  d.frame();
  d.menu().messageMenu->addMessage("Unsaved editor work found for Living Room (see EDITOR)");
  expectSameFrame(d, "start_screen");
  d.chooseItem(GameDriver::kNewGame);
  d.frame();
  expectSameFrame(d, "new_game_list");
  std::string why;
  d.chooseItem(1);
  ASSERT_TRUE(d.beginLevel(&why)) << why;
  d.frames(5);
  d.menu().messageMenu->addMessage("*To suck blood go into ZirpelTime and hit the object*");
  d.menu().messageMenu->addMessage("Hurry up!");
  expectSameFrame(d, "level_hud_messages");
  d.menu().helpShown = true;
  expectSameFrame(d, "level_help");
  d.menu().helpShown = false;
  d.tap('p');
  d.frame();
  expectSameFrame(d, "pause");
}
