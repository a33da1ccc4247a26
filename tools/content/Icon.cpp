// Icon: shapes in a unit square (y down), painted back to front. Each pixel takes 4 x 4
// samples per shape, so small sizes stay smooth without a rasteriser library.
#include "Icon.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Image.h"

namespace {
// Both outputs read one static list: render() tests sample points against each shape through
// inside() and blends the covered share with over(), while svg() prints one element per shape.
// List order is paint order, so moving an entry changes what covers what. writeAll() drives both
// and gathers their failures into one result. A new kind needs a branch in inside() and one in
// svg(), and its own reading of the fields a to e.
enum class Kind { RoundRect, Ellipse, Segment };

struct Shape {
  Kind kind;
  float a, b, c, d;  // rect: x0 y0 x1 y1 | ellipse: cx cy rx ry | segment: x0 y0 x1 y1
  // A segment's e is its full width, so inside() halves it. A positive turn is clockwise on screen
  // because y points down.
  float e;           // rect: corner radius | ellipse: turn in degrees | segment: width
  Rgba colour;
  // Must be kept in step with colour by hand. Alpha is not part of it: svg() writes opacity for
  // ellipses alone, so the other kinds need alpha 1 to look the same in both outputs.
  const char* svgFill;  // the same colour for the SVG, "#rrggbb"
};

const std::vector<Shape>& shapes() {
  // Built on the first call and then shared by reference, so render() can ask for it at every
  // pixel.
  static const std::vector<Shape> list = [] {
    std::vector<Shape> s;
    s.push_back({Kind::RoundRect, 0.04f, 0.04f, 0.96f, 0.96f, 0.2f, Image::rgb(0x3a, 0x6f, 0x5a),
                 "#3a6f5a"});
    s.push_back(
        {Kind::Ellipse, 0.5f, 0.62f, 0.36f, 0.3f, 0, Image::rgb(0x4f, 0x8c, 0x6e), "#4f8c6e"});
    // Legs: three pairs from the thorax.
    const float legs[3][4] = {
        {0.45f, 0.38f, 0.2f, 0.24f}, {0.45f, 0.42f, 0.16f, 0.5f}, {0.46f, 0.46f, 0.24f, 0.78f}};
    for (const auto& l : legs) {
      s.push_back(
          {Kind::Segment, l[0], l[1], l[2], l[3], 0.028f, Image::rgb(0x22, 0x1a, 0x16), "#221a16"});
      // The mirror image in x = 0.5: a foot at 0.2 gets its partner at 0.8.
      s.push_back({Kind::Segment, 1 - l[0], l[1], 1 - l[2], l[3], 0.028f,
                   Image::rgb(0x22, 0x1a, 0x16), "#221a16"});
    }
    // Wings, pale and half clear.
    s.push_back(
        {Kind::Ellipse, 0.33f, 0.5f, 0.2f, 0.085f, 35, {0.9f, 0.95f, 1.f, 0.75f}, "#e6f2ff"});
    s.push_back(
        {Kind::Ellipse, 0.67f, 0.5f, 0.2f, 0.085f, -35, {0.9f, 0.95f, 1.f, 0.75f}, "#e6f2ff"});
    // Proboscis, head, thorax, and the abdomen red with blood.
    s.push_back(
        {Kind::Segment, 0.5f, 0.24f, 0.5f, 0.07f, 0.03f, Image::rgb(0x22, 0x1a, 0x16), "#221a16"});
    s.push_back(
        {Kind::Ellipse, 0.5f, 0.64f, 0.085f, 0.2f, 0, Image::rgb(0xb3, 0x1b, 0x1b), "#b31b1b"});
    s.push_back(
        {Kind::Ellipse, 0.5f, 0.4f, 0.085f, 0.085f, 0, Image::rgb(0x2e, 0x24, 0x1f), "#2e241f"});
    s.push_back(
        {Kind::Ellipse, 0.5f, 0.28f, 0.06f, 0.055f, 0, Image::rgb(0x2e, 0x24, 0x1f), "#2e241f"});
    return s;
  }();
  return list;
}

bool inside(const Shape& s, float x, float y) {
  switch (s.kind) {
    case Kind::RoundRect: {
      if (x < s.a || x > s.c || y < s.b || y > s.d) return false;
      // Clamping into the rect shrunk by the radius finds the nearest point from which the corner
      // arcs are measured. For the tile, (0.05, 0.05) clamps to (0.24, 0.24); the squared distance
      // 0.0722 exceeds 0.04, so it lies outside.
      const float cx = std::fmin(std::fmax(x, s.a + s.e), s.c - s.e);
      const float cy = std::fmin(std::fmax(y, s.b + s.e), s.d - s.e);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= s.e * s.e;
    }
    case Kind::Ellipse: {
      const float t = s.e * float(M_PI) / 180.f;
      const float dx = x - s.a, dy = y - s.b;
      // Turns the offset back into the ellipse's own axes, so the plain radii apply; the direction
      // agrees with rotate() in svg().
      const float u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
      return (u * u) / (s.c * s.c) + (v * v) / (s.d * s.d) <= 1;
    }
    case Kind::Segment: {
      const float vx = s.c - s.a, vy = s.d - s.b, len2 = vx * vx + vy * vy;
      // The nearest point as a fraction of the length; a zero-length segment becomes a dot. The
      // clamp below gives round ends, matching the round linecap in svg().
      float t = len2 > 0 ? ((x - s.a) * vx + (y - s.b) * vy) / len2 : 0;
      t = std::fmin(std::fmax(t, 0.f), 1.f);
      const float px = s.a + t * vx - x, py = s.b + t * vy - y;
      return px * px + py * py <= (s.e / 2) * (s.e / 2);
    }
  }
  return false;
}

// Source-over compositing of a colour with coverage onto a (non-premultiplied) pixel.
Rgba over(Rgba dst, Rgba src, float coverage) {
  const float a = src.a * coverage;
  const float outA = a + dst.a * (1 - a);
  // Also keeps ch from dividing by zero.
  if (outA <= 0) return {0, 0, 0, 0};
  // Each colour is weighted by its alpha, so clear black adds no dark fringe: white at coverage
  // 0.5 over it stays white, with alpha 0.5.
  auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), outA};
}
}  // namespace

Image Icon::render(int size) {
  Image img(size, size, {0, 0, 0, 0});
  const int n = 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba p{0, 0, 0, 0};
      for (const Shape& s : shapes()) {
        int hits = 0;
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i)
            hits += inside(s, (x + (i + 0.5f) / n) / size, (y + (j + 0.5f) / n) / size);
        // Of 16 samples, 8 hits give a coverage of 0.5.
        if (hits) p = over(p, s.colour, float(hits) / (n * n));
      }
      img.at(x, y) = p;
    }
  return img;
}

std::string Icon::svg() {
  const float k = 256;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
      "256\">\n";
  // snprintf cuts off longer text, so a longer element format needs a larger buffer.
  char line[256];
  for (const Shape& s : shapes()) {
    switch (s.kind) {
      case Kind::RoundRect:
        std::snprintf(line, sizeof line,
                      "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" rx=\"%.2f\" "
                      "fill=\"%s\"/>\n",
                      s.a * k, s.b * k, (s.c - s.a) * k, (s.d - s.b) * k, s.e * k, s.svgFill);
        break;
      case Kind::Ellipse:
        // The rotation names the ellipse's centre as pivot; without it the turn would be about the
        // picture's origin.
        std::snprintf(line, sizeof line,
                      "  <ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\" fill=\"%s\" "
                      "fill-opacity=\"%.2f\" transform=\"rotate(%.1f %.2f %.2f)\"/>\n",
                      s.a * k, s.b * k, s.c * k, s.d * k, s.svgFill, s.colour.a, s.e, s.a * k,
                      s.b * k);
        break;
      case Kind::Segment:
        std::snprintf(line, sizeof line,
                      "  <line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" "
                      "stroke-width=\"%.2f\" stroke-linecap=\"round\"/>\n",
                      s.a * k, s.b * k, s.c * k, s.d * k, s.svgFill, s.e * k);
        break;
    }
    out += line;
  }
  return out + "</svg>\n";
}

bool Icon::writeAll(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  // The save stands left of &&, so one failed size does not keep the others from being written.
  for (int size : kSizes)
    ok = render(size).savePng(dir + "/" + std::to_string(size) + ".png") && ok;
  std::ofstream svgFile(dir + "/icon.svg", std::ios::binary | std::ios::trunc);
  svgFile << svg();
  // Closing flushes the buffer and records a failure in the stream, so the state is tested only
  // afterwards.
  svgFile.close();
  return ok && bool(svgFile);
}
