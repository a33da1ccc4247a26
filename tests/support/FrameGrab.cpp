// FrameGrab: GL reads rows bottom first; they are turned over once here.
#include "FrameGrab.h"

#include <GL/gl.h>

#include <algorithm>

#include "Platform.h"

void FrameGrab::readBackBuffer(int* w, int* h, std::vector<unsigned char>* rgb) {
  *w = Platform::windowWidth();
  *h = Platform::windowHeight();
  const size_t row = static_cast<size_t>(*w) * 3;
  std::vector<unsigned char> raw(row * *h);
  glReadBuffer(GL_BACK);
  // The buffer holds rows of width times 3 bytes without padding; the default alignment of 4 would
  // pad a 5-pixel row from 15 to 16 bytes and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, *w, *h, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  rgb->resize(raw.size());
  // With a height of 480, output row 0 is copied from raw row 479.
  for (int y = 0; y < *h; ++y)
    std::copy_n(&raw[static_cast<size_t>(*h - 1 - y) * row], row,
                &(*rgb)[static_cast<size_t>(y) * row]);
}
