// ViewFrustumCoverage: decides on the CPU what an occlusion query of a box would
// count, for boxes drawn with the depth test passing always: whether any of its
// faces, clipped to the view volume, covers a pixel centre of the query's viewport.
// Where rounding in the rasterizer could tip the answer it says so, and only those
// boxes still need a query. No graphics calls: the matrices are passed in.
#pragma once

class ViewFrustumCoverage {
 public:
  enum Result { kUndecided = -1, kNoSamples = 0, kSamples = 1 };
  // Distance in pixels a pixel centre must keep from a face edge to be decided.
  static constexpr double kMargin = 0.05;
  // Pixel centres tested one by one at most, per face.
  static constexpr int kMaxCentres = 256;

  // Combined projection x model-view matrix (column-major) and the query viewport.
  ViewFrustumCoverage(const float* projection, const float* modelview, int width, int height);

  // The box whose eight corners (x, y, z each, relative to `at`, in the coordinates the
  // model-view matrix takes) are given; corner c is the far one in x when bit 0 is set,
  // in y for bit 1, in z for bit 2, as they were before the box was turned.
  Result classify(const float* corners, float atX, float atY, float atZ) const;

 private:
  double matrix[16];
  int width, height;
  Result face(const double (*clip)[4], const int* corners) const;
  Result polygon(const double (*points)[2], int n) const;
};
