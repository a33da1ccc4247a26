// FrameGrab: GL reads rows bottom first; they are turned over once here, and the
// reader leaves the pack alignment and the read buffer as it found them.
#include "FrameGrab.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ImageWriter.h"
#include "app/Platform.h"

namespace {

// Reads a box given by its top-left corner in window pixels, rows turned to top first.
template <typename T>
std::vector<T> readBox(int x, int y, int w, int h, GLenum format, GLenum type, int perPixel) {
  const size_t row = static_cast<size_t>(w) * perPixel;
  std::vector<T> raw(row * h), out(row * h);
  GLint alignment = 4, readBuffer = GL_BACK;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, Platform::windowHeight() - y - h, w, h, format, type, raw.data());
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  for (int r = 0; r < h; ++r)
    std::copy_n(&raw[static_cast<size_t>(h - 1 - r) * row], row,
                &out[static_cast<size_t>(r) * row]);
  return out;
}

// The current viewport as a top-left corner and a size in window pixels.
void viewportBox(int* x, int* y, int* w, int* h) {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  *x = vp[0];
  *w = vp[2];
  *h = vp[3];
  *y = Platform::windowHeight() - vp[1] - vp[3];
}

}  // namespace

FrameGrab FrameGrab::window() {
  return box(0, 0, Platform::windowWidth(), Platform::windowHeight());
}

FrameGrab FrameGrab::viewport() {
  int x, y, w, h;
  viewportBox(&x, &y, &w, &h);
  return box(x, y, w, h);
}

FrameGrab FrameGrab::box(int x, int y, int w, int h) {
  FrameGrab g;
  g.left = x;
  g.top = y;
  g.width = std::max(w, 0);
  g.height = std::max(h, 0);
  g.rgb = readBox<unsigned char>(x, y, g.width, g.height, GL_RGB, GL_UNSIGNED_BYTE, 3);
  return g;
}

FrameGrab FrameGrab::rowsAbove(int baseline, int rows) {
  return box(0, baseline - rows + 1, Platform::windowWidth(), rows);
}

FrameGrab::Rgb FrameGrab::pixel(int x, int y) { return box(x, y, 1, 1).at(x, y); }

std::vector<float> FrameGrab::depths(int x, int y, int w, int h) {
  return readBox<float>(x, y, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, 1);
}

std::vector<float> FrameGrab::viewportDepths() {
  int x, y, w, h;
  viewportBox(&x, &y, &w, &h);
  return depths(x, y, w, h);
}

bool FrameGrab::contains(int x, int y) const {
  return x >= left && y >= top && x < left + width && y < top + height;
}

FrameGrab::Rgb FrameGrab::at(int x, int y) const {
  if (!contains(x, y)) return {};
  const unsigned char* p = &rgb[(static_cast<size_t>(y - top) * width + (x - left)) * 3];
  return {p[0], p[1], p[2]};
}

int FrameGrab::count(const std::function<bool(const Rgb&)>& test) const {
  return count(left, top, left + width, top + height, test);
}

int FrameGrab::count(int x0, int y0, int x1, int y1,
                     const std::function<bool(const Rgb&)>& test) const {
  int n = 0;
  for (int y = std::max(y0, top); y < std::min(y1, top + height); ++y)
    for (int x = std::max(x0, left); x < std::min(x1, left + width); ++x)
      if (test(at(x, y))) ++n;
  return n;
}

std::vector<bool> FrameGrab::mask(const std::function<bool(const Rgb&)>& test) const {
  std::vector<bool> passed;
  passed.reserve(static_cast<size_t>(width) * height);
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) passed.push_back(test(at(x, y)));
  return passed;
}

double FrameGrab::mean(const std::function<double(const Rgb&)>& value) const {
  if (width <= 0 || height <= 0) return 0;
  double sum = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) sum += value(at(x, y));
  return sum / (static_cast<double>(width) * height);
}

FrameGrab::Extent FrameGrab::extent(const std::function<bool(int x, int y)>& test) const {
  Extent e;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      if (!test(x, y)) continue;
      if (e.count == 0) {
        e.left = e.right = x;
        e.top = y;
      }
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.bottom = y;
      ++e.count;
    }
  return e;
}

int FrameGrab::differing(const FrameGrab& other, int tolerance) const {
  return differing(other, left, top, left + width, top + height, tolerance);
}

int FrameGrab::differing(const FrameGrab& other, int x0, int y0, int x1, int y1,
                         int tolerance) const {
  int n = 0;
  for (int y = std::max(y0, top); y < std::min(y1, top + height); ++y)
    for (int x = std::max(x0, left); x < std::min(x1, left + width); ++x) {
      Rgb a = at(x, y), b = other.at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > tolerance) ++n;
    }
  return n;
}

bool FrameGrab::savePpm(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  bool written = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  return std::fclose(f) == 0 && written;
}

bool FrameGrab::savePng(const std::string& path) const {
  std::vector<std::vector<Rgba>> rows(height, std::vector<Rgba>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = at(left + x, top + y);
      rows[y][x] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                    255};
    }
  return writeImage(path, FIF_PNG, 24, rows);
}

void FrameGrab::keep(const std::string& name) const {
  const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
  if (dir && *dir) savePng(std::string(dir) + "/" + name + ".png");
}
