// FrameGrab: the picture the GL tests look at, read from the back buffer (where the
// frame was just drawn) into RGB bytes with the top row first, as screenshots are.
#pragma once

#include <vector>

class FrameGrab {
 public:
  // The whole window: width and height in *w, *h, 3 bytes per pixel in *rgb.
  static void readBackBuffer(int* w, int* h, std::vector<unsigned char>* rgb);
};
