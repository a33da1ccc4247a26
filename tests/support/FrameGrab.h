// FrameGrab: the picture the GL tests look at, read from the back buffer (where the
// frame was just drawn) into RGB bytes with the top row first, as screenshots are.
// Every position is in window pixels from the top-left corner, also in a grab of a
// part of the window, so a test names the same pixel the same way whatever it read.
#pragma once

#include <functional>
#include <string>
#include <vector>

class FrameGrab {
 public:
  // One pixel's colour, 0..255 a channel.
  struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
    // Channel 0 red, 1 green, 2 blue.
    int operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : b; }
    // r + g + b: a brightness that needs no weights.
    int sum() const { return r + g + b; }
  };
  // Where pixels that pass a test lie: their bounds (-1 while none passed) and number.
  struct Extent {
    int left = -1, right = -1, top = -1, bottom = -1, count = 0;
  };

  // The whole window.
  static FrameGrab window();
  // The current viewport, where the last draw went.
  static FrameGrab viewport();
  // The w x h pixels whose top-left corner is (x, y).
  static FrameGrab box(int x, int y, int w, int h);
  // The `rows` rows ending on `baseline`, across the window: text standing on it.
  static FrameGrab rowsAbove(int baseline, int rows);
  // One pixel.
  static Rgb pixel(int x, int y);
  // Depth values of a box, top row first (1 where nothing was drawn).
  static std::vector<float> depths(int x, int y, int w, int h);
  // Depth values of the current viewport, in the order of viewport()'s pixels.
  static std::vector<float> viewportDepths();

  int left = 0, top = 0;           // where the grab lies in the window
  int width = 0, height = 0;       // its size
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, top row first

  bool contains(int x, int y) const;
  // Colour at a window position inside the grab.
  Rgb at(int x, int y) const;
  // Pixels of the grab whose colour passes the test; the second form only those in
  // the box from (x0, y0) up to but not including (x1, y1), clipped to the grab.
  int count(const std::function<bool(const Rgb&)>& test) const;
  int count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const;
  // Which pixels pass the test, row by row: a shape to compare between two frames.
  std::vector<bool> mask(const std::function<bool(const Rgb&)>& test) const;
  // Mean of a value of each pixel's colour over the grab (0 for an empty grab).
  double mean(const std::function<double(const Rgb&)>& value) const;
  // Bounds of the positions for which the test holds.
  Extent extent(const std::function<bool(int x, int y)>& test) const;
  // Pixels where the two grabs of one place differ by more than `tolerance` in the
  // sum of the channels' differences (0: any difference counts); the second form only
  // in a box, as count's.
  int differing(const FrameGrab& other, int tolerance = 0) const;
  int differing(const FrameGrab& other, int x0, int y0, int x1, int y1, int tolerance = 0) const;

  // Writes the grab as a binary PPM or a PNG; false when the file cannot be written.
  bool savePpm(const std::string& path) const;
  bool savePng(const std::string& path) const;
  // Keeps the grab as NAME.png in the folder ZT_SCREENSHOT_DIR names, when it is set,
  // so the pictures a test judged can be looked at.
  void keep(const std::string& name) const;
};
