// GlyphAtlas: one GLUT bitmap font's glyphs in a texture, read back from the
// font's own bitmaps, so a string drawn as textured quads in one batch lights the
// same pixels as glutBitmapCharacter glyph by glyph, which costs a draw per glyph.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class GlyphAtlas {
 public:
  // Where one glyph lies: its lit pixels from the floored raster position, its
  // place in the texture and how far it moves the raster position.
  struct Glyph {
    int dx = 0, dy = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int advance = 0;
  };

  // The shared atlas of a GLUT bitmap font, built in the current context on first
  // use; null when it cannot be built (then text keeps GLUT's own path).
  static GlyphAtlas* forFont(void* font);

  explicit GlyphAtlas(void* font);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Renders every glyph with GLUT into an off-screen buffer and keeps what it lit;
  // false when the context offers no frame buffer objects or a glyph overflows.
  bool build();
  // Draws text with the current colour as glWindowPos2f(x, y) followed by
  // glutBitmapCharacter for each character would: window pixels from the bottom
  // left, at depth 0, unlit, through the usual per-fragment tests.
  void draw(float x, float y, const std::string& text);
  // Between these, strings are kept and drawn together at the end in one draw, each
  // in the colour current when it was asked for; the caller draws nothing else in
  // between and changes no other state. Pairs may nest.
  void beginBatch();
  void endBatch();
  // The glyph of a character (tests).
  const Glyph& glyph(unsigned char c) const { return glyphs[c]; }

 private:
  // Draws the strings kept so far.
  void flush();

  // One glyph's pixels in the window; one string's quads and colour.
  struct Quad {
    float x0, y0, x1, y1;
    const Glyph* glyph;
  };
  struct Run {
    float colour[4] = {1, 1, 1, 1};
    size_t first = 0, last = 0;
  };

  void* font = nullptr;
  unsigned int texture = 0;
  Glyph glyphs[256];
  std::vector<Quad> quads;
  std::vector<Run> runs;
  int batchDepth = 0;
};
