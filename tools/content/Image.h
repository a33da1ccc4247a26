// Image: an RGBA picture being painted (row 0 is the top row, as texture t = 0 is),
// saved through FreeImage as an opaque JPEG or a PNG with alpha.
#pragma once

#include <string>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

class Image {
 public:
  int width = 0, height = 0;
  std::vector<Rgba> px;

  // A w x h picture filled with one colour.
  Image(int w, int h, Rgba fill = {0, 0, 0, 1});
  // The pixel in column x of row y (row 0 at the top).
  Rgba& at(int x, int y) { return px[size_t(y) * width + x]; }
  const Rgba& at(int x, int y) const { return px[size_t(y) * width + x]; }
  // Fills a rectangle [x0, x1) x [y0, y1) clipped to the image.
  void rect(int x0, int y0, int x1, int y1, Rgba c);
  // Fills a disc (ellipse) with soft edges.
  void disc(float cx, float cy, float rx, float ry, Rgba c);
  // Saves as baseline JPEG (alpha dropped); false on failure.
  bool saveJpeg(const std::string& path, int quality = 90) const;
  // Saves as 32-bit PNG with its alpha channel; false on failure.
  bool savePng(const std::string& path) const;

  // Linear interpolation of two colours.
  static Rgba mix(Rgba a, Rgba b, float t);
  // A colour from 0..255 components.
  static Rgba rgb(int r, int g, int b, float a = 1);
};
