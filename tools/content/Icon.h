// Icon: the game's application icon, an insect seen from above on a rounded tile. One list
// of shapes is rasterised at every hicolor size (supersampled) and written as SVG, so the
// bitmaps and the scalable icon always show the same picture.
#pragma once

#include <string>

class Image;

class Icon {
 public:
  // The sizes installed under hicolor/NxN/apps.
  static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  // The icon rasterised at size x size pixels.
  static Image render(int size);
  // The same shapes as an SVG document (a 256 x 256 view box).
  static std::string svg();
  // Writes DIR/N.png for every size and DIR/icon.svg; false on any failure.
  static bool writeAll(const std::string& dir);
};
