// ImageWriter: writes small test images with FreeImage, given rows from the top
// of the picture down, so texture tests own fixtures whose orientation is known.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
  uint8_t r, g, b, a;
};

// Saves width x rows.size() pixels (rows[0] is the picture's top) in the given
// format; 24 bits drop the alpha. Returns false when FreeImage refuses.
inline bool writeImage(const std::string& path, FREE_IMAGE_FORMAT fif, int bpp,
                       const std::vector<std::vector<Rgba>>& rows) {
  const int h = static_cast<int>(rows.size());
  const int w = h ? static_cast<int>(rows[0].size()) : 0;
  FIBITMAP* bmp = FreeImage_Allocate(w, h, bpp);
  if (!bmp) return false;
  for (int y = 0; y < h; ++y) {
    // FreeImage's scanline 0 is the bottom row.
    BYTE* line = FreeImage_GetScanLine(bmp, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      BYTE* px = line + x * (bpp / 8);
      px[FI_RGBA_RED] = rows[y][x].r;
      px[FI_RGBA_GREEN] = rows[y][x].g;
      px[FI_RGBA_BLUE] = rows[y][x].b;
      if (bpp == 32) px[FI_RGBA_ALPHA] = rows[y][x].a;
    }
  }
  bool ok = FreeImage_Save(fif, bmp, path.c_str(), 0) == TRUE;
  FreeImage_Unload(bmp);
  return ok;
}
