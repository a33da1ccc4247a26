// GlyphAtlas: GLUT's bitmap glyphs read back once into an alpha texture, and
// strings drawn from it as one batch of pixel-aligned quads whose fragments are
// those glBitmap makes: the current colour, the raster depth, nothing lit.
#include "render/GlyphAtlas.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/Platform.h"

namespace {
// Each glyph is drawn into a cell of its own with its origin well inside, so any
// glyph of GLUT's fonts (at most 24 pixels high) lies within without touching
// the cell's border; a glyph that does is taken for a font too big for the cells.
constexpr int kCell = 64, kGrid = 16, kOriginX = 16, kOriginY = 24;
constexpr int kTargetSize = kCell * kGrid;
constexpr int kAtlasWidth = 256;
// glBitmap floors the raster position after adding this (Mesa does); the same
// rounding keeps text at half-pixel positions (centred strings) on the same pixels.
constexpr float kRasterEpsilon = 1e-4f;

// The lit pixels of one cell of the read-back target.
struct Bounds {
  int x0 = kCell, y0 = kCell, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
};

Bounds litBounds(const std::vector<unsigned char>& target, int cellX, int cellY) {
  Bounds b;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (target[(cellY * kCell + y) * kTargetSize + cellX * kCell + x] != 0) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Draws the 255 glyphs white on black into an off-screen target with every
// per-fragment step off and reads back one channel; empty when that fails.
std::vector<unsigned char> renderGlyphs(void* font) {
  // An error someone else left pending would read as this build's own.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint drawFb = 0, readFb = 0, program = 0, units = 1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  GLuint fb = 0, rb = 0;
  glGenFramebuffers(1, &fb);
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTargetSize, kTargetSize);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  std::vector<unsigned char> pixels;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glUseProgram(0);
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                       GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP})
      glDisable(cap);
    for (GLint u = 0; u < units; ++u) {
      glActiveTexture(GL_TEXTURE0 + u);
      for (GLenum cap :
           {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP})
        glDisable(cap);
    }
    glActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, kTargetSize, kTargetSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    for (int c = 1; c < 256; ++c) {
      glWindowPos2i((c % kGrid) * kCell + kOriginX, (c / kGrid) * kCell + kOriginY);
      glutBitmapCharacter(font, c);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pixels.resize(static_cast<size_t>(kTargetSize) * kTargetSize);
    glReadPixels(0, 0, kTargetSize, kTargetSize, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    glPopAttrib();
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFb));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
  glDeleteRenderbuffers(1, &rb);
  glDeleteFramebuffers(1, &fb);
  glUseProgram(static_cast<GLuint>(program));
  return pixels;
}
}  // namespace

GlyphAtlas* GlyphAtlas::forFont(void* font) {
  // One atlas a font for the whole run: the game has one window and one context.
  static std::map<void*, std::unique_ptr<GlyphAtlas>> atlases;
  auto found = atlases.find(font);
  if (found == atlases.end()) {
    auto atlas = std::make_unique<GlyphAtlas>(font);
    if (!atlas->build()) atlas.reset();
    found = atlases.emplace(font, std::move(atlas)).first;
  }
  return found->second.get();
}

GlyphAtlas::GlyphAtlas(void* f) : font(f) {}

// The texture lives as long as the one context: at exit both go with the process.
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::build() {
  const std::vector<unsigned char> target = renderGlyphs(font);
  if (target.empty()) return false;
  // Shelves of glyphs, one pixel apart so nearest sampling never meets a neighbour.
  struct Placed {
    Bounds b;
    int x = 0, y = 0;
  };
  std::vector<Placed> placed(256);
  int shelfX = 0, shelfY = 0, shelfH = 0;
  for (int c = 1; c < 256; ++c) {
    glyphs[c].advance = glutBitmapWidth(font, c);
    Bounds b = litBounds(target, c % kGrid, c / kGrid);
    if (b.empty()) continue;
    if (b.x0 == 0 || b.y0 == 0 || b.x1 == kCell - 1 || b.y1 == kCell - 1) return false;
    const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
    if (shelfX + w > kAtlasWidth) {
      shelfX = 0;
      shelfY += shelfH + 1;
      shelfH = 0;
    }
    placed[c] = {b, shelfX, shelfY};
    glyphs[c].dx = b.x0 - kOriginX;
    glyphs[c].dy = b.y0 - kOriginY;
    glyphs[c].w = w;
    glyphs[c].h = h;
    shelfX += w + 1;
    shelfH = std::max(shelfH, h);
  }
  int height = 1;
  while (height < shelfY + shelfH) height *= 2;
  std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasWidth) * height, 0);
  for (int c = 1; c < 256; ++c) {
    Glyph& g = glyphs[c];
    if (g.w == 0) continue;
    const Placed& p = placed[c];
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const int cx = (c % kGrid) * kCell + p.b.x0 + x, cy = (c / kGrid) * kCell + p.b.y0 + y;
        if (target[static_cast<size_t>(cy) * kTargetSize + cx] != 0)
          alpha[static_cast<size_t>(p.y + y) * kAtlasWidth + p.x + x] = 255;
      }
    g.u0 = static_cast<float>(p.x) / kAtlasWidth;
    g.u1 = static_cast<float>(p.x + g.w) / kAtlasWidth;
    g.v0 = static_cast<float>(p.y) / height;
    g.v1 = static_cast<float>(p.y + g.h) / height;
  }
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kAtlasWidth, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               alpha.data());
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return glGetError() == GL_NO_ERROR;
}

void GlyphAtlas::draw(float x, float y, const std::string& text) {
  if (texture == 0 || text.empty()) return;
  Run run;
  glGetFloatv(GL_CURRENT_COLOR, run.colour);
  run.first = quads.size();
  float rasterX = x;
  const float baseY = std::floor(y + kRasterEpsilon);
  for (unsigned char c : text) {
    const Glyph& g = glyphs[c];
    if (g.w > 0) {
      const float x0 = std::floor(rasterX + kRasterEpsilon) + static_cast<float>(g.dx),
                  y0 = baseY + static_cast<float>(g.dy);
      quads.push_back({x0, y0, x0 + static_cast<float>(g.w), y0 + static_cast<float>(g.h), &g});
    }
    rasterX += static_cast<float>(g.advance);
  }
  run.last = quads.size();
  runs.push_back(run);
  if (batchDepth == 0) flush();
}

void GlyphAtlas::beginBatch() { ++batchDepth; }

void GlyphAtlas::endBatch() {
  if (batchDepth > 0 && --batchDepth == 0) flush();
}

void GlyphAtlas::flush() {
  if (quads.empty()) {
    runs.clear();
    return;
  }
  GLint program = 0;
  GLfloat depthRange[2] = {0, 1};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetFloatv(GL_DEPTH_RANGE, depthRange);
  const int width = Platform::windowWidth(), height = Platform::windowHeight();
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT |
               GL_POLYGON_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT);
  if (program != 0) glUseProgram(0);
  // What glBitmap's fragments skip: lighting, face culling, clipping, stippling.
  for (GLenum cap :
       {GL_LIGHTING, GL_CULL_FACE, GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_FILL, GL_CLIP_PLANE0,
        GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
    glDisable(cap);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glActiveTexture(GL_TEXTURE0);
  for (GLenum cap : {GL_TEXTURE_1D, GL_TEXTURE_3D, GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP,
                     GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
    glDisable(cap);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Texels are lit (1) or not (0): the unlit ones make no fragment, as in a bitmap.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.0f);
  // The raster position's depth: the near end of the depth range.
  glViewport(0, 0, width, height);
  glDepthRange(depthRange[0], depthRange[0]);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // One draw for every string of the batch, in the order they were asked for, each in
  // the colour that was current then: the same fragments in the same order.
  glBegin(GL_QUADS);
  for (const Run& run : runs) {
    glColor4fv(run.colour);
    for (size_t i = run.first; i < run.last; ++i) {
      const Quad& q = quads[i];
      glTexCoord2f(q.glyph->u0, q.glyph->v0);
      glVertex2f(q.x0, q.y0);
      glTexCoord2f(q.glyph->u1, q.glyph->v0);
      glVertex2f(q.x1, q.y0);
      glTexCoord2f(q.glyph->u1, q.glyph->v1);
      glVertex2f(q.x1, q.y1);
      glTexCoord2f(q.glyph->u0, q.glyph->v1);
      glVertex2f(q.x0, q.y1);
    }
  }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glPopAttrib();
  if (program != 0) glUseProgram(static_cast<GLuint>(program));
  quads.clear();
  runs.clear();
}
