// NodeProbes: the box tests run at every tree node, for a segment and for a
// sphere, in single precision (four lanes at once where the machine has SSE2).
// Tree boxes are widened at build time by more than these tests can round.
#pragma once

#include <algorithm>
#include <cmath>

#include "AabbTree.h"
#include "KitMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

// The segment p + s * d, s in [0, limit], against node boxes.
class SegmentProbe {
 public:
  SegmentProbe(Vec3 origin, Vec3 d) {
    const double pv[3] = {origin.x, origin.y, origin.z}, dv[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; ++a) {
      p[a] = float(pv[a]);
      flat[a] = dv[a] == 0;
      inv[a] = flat[a] ? 0.0f : float(1.0 / dv[a]);
    }
    p[3] = inv[3] = 0;
#if defined(__SSE2__)
    p4 = _mm_loadu_ps(p);
    inv4 = _mm_loadu_ps(inv);
    flatAxes =
        _mm_castsi128_ps(_mm_setr_epi32(flat[0] ? -1 : 0, flat[1] ? -1 : 0, flat[2] ? -1 : 0, 0));
    // Flat axes and the fourth lane never limit the parameter range.
    ignore =
        _mm_castsi128_ps(_mm_setr_epi32(flat[0] ? -1 : 0, flat[1] ? -1 : 0, flat[2] ? -1 : 0, -1));
    xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
#endif
  }

  // Entry parameter of the segment's part [0, limit] inside the box, or -1.
  double enter(const AabbNode& n, double limit) const {
#if defined(__SSE2__)
    // The fourth lane holds the node's integers: cleared before any arithmetic, since
    // small integers read as floats are denormals, which the processor handles slowly.
    __m128 lo = _mm_and_ps(_mm_loadu_ps(n.lo), xyz), hi = _mm_and_ps(_mm_loadu_ps(n.hi), xyz);
    __m128 outside = _mm_and_ps(_mm_or_ps(_mm_cmplt_ps(p4, lo), _mm_cmpgt_ps(p4, hi)), flatAxes);
    if (_mm_movemask_ps(outside)) return -1;
    __m128 ta = _mm_mul_ps(_mm_sub_ps(lo, p4), inv4), tb = _mm_mul_ps(_mm_sub_ps(hi, p4), inv4);
    __m128 tmin = _mm_min_ps(ta, tb), tmax = _mm_max_ps(ta, tb);
    const __m128 big = _mm_set1_ps(3e38f);
    tmin = _mm_or_ps(_mm_and_ps(ignore, _mm_sub_ps(_mm_setzero_ps(), big)),
                     _mm_andnot_ps(ignore, tmin));
    tmax = _mm_or_ps(_mm_and_ps(ignore, big), _mm_andnot_ps(ignore, tmax));
    tmin = _mm_max_ps(tmin, _mm_shuffle_ps(tmin, tmin, _MM_SHUFFLE(1, 0, 3, 2)));
    tmin = _mm_max_ps(tmin, _mm_shuffle_ps(tmin, tmin, _MM_SHUFFLE(2, 3, 0, 1)));
    tmax = _mm_min_ps(tmax, _mm_shuffle_ps(tmax, tmax, _MM_SHUFFLE(1, 0, 3, 2)));
    tmax = _mm_min_ps(tmax, _mm_shuffle_ps(tmax, tmax, _MM_SHUFFLE(2, 3, 0, 1)));
    double s0 = std::max(0.0, double(_mm_cvtss_f32(tmin)));
    double s1 = std::min(limit, double(_mm_cvtss_f32(tmax)));
    return s0 <= s1 ? s0 : -1;
#else
    double s0 = 0, s1 = limit;
    for (int a = 0; a < 3; ++a) {
      if (flat[a]) {
        if (p[a] < n.lo[a] || p[a] > n.hi[a]) return -1;
        continue;
      }
      double ta = (n.lo[a] - p[a]) * inv[a], tb = (n.hi[a] - p[a]) * inv[a];
      if (ta > tb) std::swap(ta, tb);
      s0 = std::max(s0, ta);
      s1 = std::min(s1, tb);
      if (s0 > s1) return -1;
    }
    return s0;
#endif
  }

 private:
  float p[4], inv[4];
  bool flat[3];
#if defined(__SSE2__)
  __m128 p4, inv4, flatAxes, ignore, xyz;
#endif
};

// A point against node boxes: the squared distance, for sphere culling.
class PointProbe {
 public:
  explicit PointProbe(Vec3 c) {
    q[0] = float(c.x);
    q[1] = float(c.y);
    q[2] = float(c.z);
    q[3] = 0;
#if defined(__SSE2__)
    q4 = _mm_loadu_ps(q);
    lanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
#endif
  }
  // Size of the point's coordinates, for the caller's rounding slack.
  float magnitude() const { return std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]); }

  float distance2(const AabbNode& n) const {
#if defined(__SSE2__)
    // Clear the fourth lane (the node's integers, denormals as floats) before arithmetic.
    __m128 lo = _mm_and_ps(_mm_loadu_ps(n.lo), lanes), hi = _mm_and_ps(_mm_loadu_ps(n.hi), lanes);
    __m128 zero = _mm_setzero_ps();
    __m128 e =
        _mm_add_ps(_mm_max_ps(_mm_sub_ps(lo, q4), zero), _mm_max_ps(_mm_sub_ps(q4, hi), zero));
    e = _mm_mul_ps(e, e);
    e = _mm_add_ps(e, _mm_shuffle_ps(e, e, _MM_SHUFFLE(1, 0, 3, 2)));
    e = _mm_add_ps(e, _mm_shuffle_ps(e, e, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(e);
#else
    float d2 = 0;
    for (int a = 0; a < 3; ++a) {
      float e = std::max(n.lo[a] - q[a], 0.0f) + std::max(q[a] - n.hi[a], 0.0f);
      d2 += e * e;
    }
    return d2;
#endif
  }

 private:
  float q[4];
#if defined(__SSE2__)
  __m128 q4, lanes;
#endif
};

}  // namespace kit
