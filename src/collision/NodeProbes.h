// NodeProbes: the box tests run at every tree node, for a segment and for a
// sphere, in single precision (four lanes at once where the machine has SSE2).
// Tree boxes are widened at build time by more than these tests can round.
#pragma once

#include <algorithm>
#include <cmath>

#include "collision/AabbTree.h"
#include "collision/KitMath.h"
#include "collision/QuadTree.h"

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

// The segment p + s * d against the four child boxes of a quad node. An axis the
// segment does not move along gets a huge finite reciprocal instead of a branch:
// (lo - p) and (hi - p) then scale to values far outside any limit, of the right
// signs, when p lies outside the slab, and to a range holding [0, limit] when it
// lies inside; a product is never 0 * infinity, so no lane turns into NaN.
class QuadSegmentProbe {
 public:
  QuadSegmentProbe(Vec3 origin, Vec3 d) {
    const double pv[3] = {origin.x, origin.y, origin.z}, dv[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; ++a) {
      p[a] = float(pv[a]);
      double r = dv[a] == 0 ? 1e30 : 1.0 / dv[a];
      // A reciprocal beyond float range is as good as the huge one, and stays finite.
      inv[a] = float(std::max(-1e30, std::min(1e30, r)));
#if defined(__SSE2__)
      p4[a] = _mm_set1_ps(p[a]);
      inv4[a] = _mm_set1_ps(inv[a]);
#endif
    }
  }

  // Bit c set when the segment part [0, limit] enters child c; entry[c] is where.
  int enter(const QuadNode& n, float limit, float* entry) const {
#if defined(__SSE2__)
    __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.lo[0]), p4[0]), inv4[0]);
    __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.hi[0]), p4[0]), inv4[0]);
    __m128 tmin = _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(t0, t1));
    __m128 tmax = _mm_min_ps(_mm_set1_ps(limit), _mm_max_ps(t0, t1));
    for (int a = 1; a < 3; ++a) {
      t0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.lo[a]), p4[a]), inv4[a]);
      t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(n.hi[a]), p4[a]), inv4[a]);
      tmin = _mm_max_ps(tmin, _mm_min_ps(t0, t1));
      tmax = _mm_min_ps(tmax, _mm_max_ps(t0, t1));
    }
    __m128 ok = _mm_castsi128_ps(_mm_cmpgt_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(n.count)), _mm_set1_epi32(-1)));
    ok = _mm_and_ps(ok, _mm_cmple_ps(tmin, tmax));
    _mm_storeu_ps(entry, tmin);
    return _mm_movemask_ps(ok);
#else
    int mask = 0;
    for (int c = 0; c < 4; ++c) {
      if (n.count[c] < 0) continue;
      float s0 = 0, s1 = limit;
      for (int a = 0; a < 3; ++a) {
        float t0 = (n.lo[a][c] - p[a]) * inv[a], t1 = (n.hi[a][c] - p[a]) * inv[a];
        s0 = std::max(s0, std::min(t0, t1));
        s1 = std::min(s1, std::max(t0, t1));
      }
      entry[c] = s0;
      if (s0 <= s1) mask |= 1 << c;
    }
    return mask;
#endif
  }

 private:
  float p[3], inv[3];
#if defined(__SSE2__)
  __m128 p4[3], inv4[3];
#endif
};

// A point against the four child boxes of a quad node: which lie within a reach.
class QuadPointProbe {
 public:
  explicit QuadPointProbe(Vec3 c) {
    q[0] = float(c.x);
    q[1] = float(c.y);
    q[2] = float(c.z);
  }
  // Size of the point's coordinates, for the caller's rounding slack.
  float magnitude() const { return std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]); }

  // Bit c set when child c's box lies within sqrt(reach2) of the point.
  int within(const QuadNode& n, float reach2) const {
#if defined(__SSE2__)
    __m128 zero = _mm_setzero_ps(), d2 = zero;
    for (int a = 0; a < 3; ++a) {
      __m128 qa = _mm_set1_ps(q[a]);
      __m128 e = _mm_add_ps(_mm_max_ps(_mm_sub_ps(_mm_loadu_ps(n.lo[a]), qa), zero),
                            _mm_max_ps(_mm_sub_ps(qa, _mm_loadu_ps(n.hi[a])), zero));
      d2 = _mm_add_ps(d2, _mm_mul_ps(e, e));
    }
    __m128 ok = _mm_castsi128_ps(_mm_cmpgt_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(n.count)), _mm_set1_epi32(-1)));
    return _mm_movemask_ps(_mm_and_ps(ok, _mm_cmple_ps(d2, _mm_set1_ps(reach2))));
#else
    int mask = 0;
    for (int c = 0; c < 4; ++c) {
      if (n.count[c] < 0) continue;
      float d2 = 0;
      for (int a = 0; a < 3; ++a) {
        float e = std::max(n.lo[a][c] - q[a], 0.0f) + std::max(q[a] - n.hi[a][c], 0.0f);
        d2 += e * e;
      }
      if (d2 <= reach2) mask |= 1 << c;
    }
    return mask;
#endif
  }

 private:
  float q[3];
};

}  // namespace kit
