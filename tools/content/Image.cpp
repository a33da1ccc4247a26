// Painting helpers and the FreeImage save. FreeImage keeps its rows bottom-up, so row y of
// the picture goes to scanline height - 1 - y; the file then shows row 0 at the top.
#include "Image.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>

namespace {
// Painting works on float components in px, and only the save methods turn them into bytes,
// filling a FreeImage bitmap row by row for the library to encode. Components may leave 0..1 until
// then, because they are clamped here and rounded to nearest, so 0.5 becomes 128. rect()
// overwrites pixels, while disc() blends through mix().
unsigned char byte(float v) { return (unsigned char)std::lround(std::clamp(v, 0.f, 1.f) * 255); }
}  // namespace

// Widening w first keeps the product from overflowing int.
Image::Image(int w, int h, Rgba fill) : width(w), height(h), px(size_t(w) * h, fill) {}

void Image::rect(int x0, int y0, int x1, int y1, Rgba c) {
  for (int y = std::max(0, y0); y < std::min(height, y1); y++)
    for (int x = std::max(0, x0); x < std::min(width, x1); x++) at(x, y) = c;
}

void Image::disc(float cx, float cy, float rx, float ry, Rgba c) {
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      // The depth inside the rim, roughly in pixels, so the blend ramps over about one pixel: with
      // both radii 10, d = 0.95 gives 0.5.
      float edge = std::clamp((1 - d) * std::min(rx, ry), 0.f, 1.f);
      if (edge > 0) at(x, y) = mix(at(x, y), c, edge);
    }
}

Rgba Image::mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Image::rgb(int r, int g, int b, float a) { return {r / 255.f, g / 255.f, b / 255.f, a}; }

bool Image::saveJpeg(const std::string& path, int quality) const {
  FIBITMAP* bm = FreeImage_Allocate(width, height, 24);
  if (!bm) return false;
  for (int y = 0; y < height; y++) {
    BYTE* line = FreeImage_GetScanLine(bm, height - 1 - y);
    for (int x = 0; x < width; x++) {
      const Rgba& c = at(x, y);
      // These constants are byte offsets that depend on the platform's channel order.
      line[FI_RGBA_RED] = byte(c.r);
      line[FI_RGBA_GREEN] = byte(c.g);
      line[FI_RGBA_BLUE] = byte(c.b);
      line += 3;
    }
  }
  // FreeImage takes the quality and the option flags in one int.
  bool ok = FreeImage_Save(FIF_JPEG, bm, path.c_str(), quality | JPEG_BASELINE);
  // The bitmap is owned here and freed whether or not the save worked.
  FreeImage_Unload(bm);
  return ok;
}

bool Image::savePng(const std::string& path) const {
  FIBITMAP* bm = FreeImage_Allocate(width, height, 32);
  if (!bm) return false;
  for (int y = 0; y < height; y++) {
    BYTE* line = FreeImage_GetScanLine(bm, height - 1 - y);
    for (int x = 0; x < width; x++) {
      const Rgba& c = at(x, y);
      line[FI_RGBA_RED] = byte(c.r);
      line[FI_RGBA_GREEN] = byte(c.g);
      line[FI_RGBA_BLUE] = byte(c.b);
      line[FI_RGBA_ALPHA] = byte(c.a);
      line += 4;
    }
  }
  bool ok = FreeImage_Save(FIF_PNG, bm, path.c_str(), PNG_DEFAULT);
  FreeImage_Unload(bm);
  return ok;
}
