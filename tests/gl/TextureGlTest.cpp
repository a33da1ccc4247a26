// Texture uploads on a real context: t = 0 is the picture's top row in all three
// copies, each copy has its filter, JPEG uploads opaque, a missing file still
// gives three valid empty names, render targets, and names freed with the object.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "ImageWriter.h"
#include "TestSupport.h"
#include "render/Texture.h"

namespace {
// Gives level 0 as RGBA bytes, so texel (x, y) starts at 4 * (y * w + x) and row 0 is the row at t
// = 0. The caller's w and h must match the level, because glGetTexImage writes the whole level
// without knowing how long the buffer is.
std::vector<unsigned char> readBack(GLuint name, int w, int h) {
  std::vector<unsigned char> px(size_t(w) * h * 4);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return px;
}
// Handles 2D textures and single-value parameters only. GL writes nothing to v when the query
// fails, so an error reads as 0.
GLint param(GLuint name, GLenum p) {
  GLint v = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
  glBindTexture(GL_TEXTURE_2D, 0);
  return v;
}
}  // namespace

TEST(TextureGl, EveryCopyStartsWithTheTopRowAndHasItsFilter) {
  ScratchDir dir;
  // The alpha of 90 in the lower row is what makes the picture count as transparent.
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 90};
  ASSERT_TRUE(writeImage("two.png", FIF_PNG, 32, {{red, red}, {blue, blue}}));
  Texture t;
  t.Init("two.png");
  t.Load();
  EXPECT_EQ(t.data, nullptr) << "no pixels stay after the upload";
  EXPECT_TRUE(t.transparent);
  const GLint minFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
  // Magnifying never uses smaller levels, so the mipmapped copy has plain GL_LINEAR here.
  const GLint magFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(glIsTexture(t.ids[i])) << i;
    std::vector<unsigned char> px = readBack(t.ids[i], 2, 2);
    EXPECT_EQ(px[0], 255) << "t = 0 row is the top (red), copy " << i;
    EXPECT_EQ(px[2], 0) << i;
    // A row is 2 texels * 4 bytes = 8 bytes, so px[8] begins the second row; + 2 is its blue byte
    // and + 3 its alpha.
    EXPECT_EQ(px[8 + 2], 255) << "second row blue, copy " << i;
    EXPECT_EQ(px[8 + 3], 90) << "alpha kept, copy " << i;
    EXPECT_EQ(param(t.ids[i], GL_TEXTURE_MIN_FILTER), minFilters[i]) << i;
    EXPECT_EQ(param(t.ids[i], GL_TEXTURE_MAG_FILTER), magFilters[i]) << i;
    EXPECT_EQ(param(t.ids[i], GL_TEXTURE_WRAP_T), GL_REPEAT) << i;
  }
  // With this set, GL builds the smaller levels when level 0 is uploaded. The mipmap filter of
  // this copy needs them, or the texture is incomplete.
  EXPECT_EQ(param(t.ids[2], GL_GENERATE_MIPMAP), GL_TRUE);
  EXPECT_NE(t.ids[0], t.ids[1]);
  EXPECT_NE(t.ids[1], t.ids[2]);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureGl, JpegUploadsOpaqueRgba) {
  ScratchDir dir;
  // JPEG stores no alpha, so the 7 must not come back: every alpha byte is expected to be 255.
  std::vector<std::vector<Rgba>> rows(4, std::vector<Rgba>(4, Rgba{20, 200, 40, 7}));
  ASSERT_TRUE(writeImage("pic.jpg", FIF_JPEG, 24, rows));
  Texture t;
  t.Init("pic.jpg");
  t.Load();
  EXPECT_FALSE(t.transparent);
  EXPECT_EQ(t.width, 4);
  std::vector<unsigned char> px = readBack(t.ids[1], 4, 4);
  for (size_t i = 3; i < px.size(); i += 4) EXPECT_EQ(px[i], 255) << i;
  // JPEG is lossy, so green may differ slightly from 200.
  EXPECT_NEAR(px[1], 200, 4);
}

TEST(TextureGl, MissingFileGivesThreeValidEmptyNames) {
  ScratchDir dir;
  Texture t;
  t.Init("Data/Textures/none.png");
  t.Load();
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(t.height, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(t.ids[i], 0u) << i;
    // A name from glGenTextures counts as a texture only after its first bind, so a nonzero name
    // alone is not enough.
    EXPECT_TRUE(glIsTexture(t.ids[i])) << i;
    // Starts at -1 so that a failed query, which writes nothing, cannot pass for a width of 0.
    GLint w = -1;
    glBindTexture(GL_TEXTURE_2D, t.ids[i]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 0) << i;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TextureGl, RenderTargetIsAnEmptyRectangleOfTheGivenSize) {
  GLuint names[3];
  {
    Texture target(96, 40, 2, GL_TEXTURE_RECTANGLE, 0);
    // Copied out because the object ends with the inner block, while the check after it still
    // needs the names.
    std::copy(target.ids, target.ids + 3, names);
    glBindTexture(GL_TEXTURE_RECTANGLE, target.ShowImage(0));
    GLint w = 0, h = 0, fmt = 0, wrap = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE, 0, GL_TEXTURE_INTERNAL_FORMAT, &fmt);
    glGetTexParameteriv(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, &wrap);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(fmt, GL_RGBA8);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(glIsTexture(names[0]));
    EXPECT_EQ(target.data, nullptr);
  }
  for (GLuint n : names) EXPECT_FALSE(glIsTexture(n)) << "deleted with the object";
}
