// AabbTree: building the box tree. Splits follow the surface-area heuristic
// over binned triangle centres; boxes are widened by a hair so that rounding in
// a query can never step past a triangle lying on a box face.
#include "collision/AabbTree.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

const int kBins = 12;
const int kLeafSize = 4;
// Relative cost of testing one triangle against visiting one more node.
const float kTriangleCost = 1.2f;

float halfArea(const float* lo, const float* hi) {
  float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  if (dx < 0) return 0;
  return dx * dy + dy * dz + dz * dx;
}

struct Bounds {
  float lo[3] = {3e38f, 3e38f, 3e38f};
  float hi[3] = {-3e38f, -3e38f, -3e38f};
  void grow(const float* l, const float* h) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], l[a]);
      hi[a] = std::max(hi[a], h[a]);
    }
  }
};

// Bin of a centre coordinate, always within [0, kBins).
int binOf(float centre, float lo, float k) {
  float f = (centre - lo) * k;
  if (!(f > 0)) return 0;
  return f >= kBins ? kBins - 1 : static_cast<int>(f);
}

}  // namespace

void AabbTree::build(const std::vector<float>& corners, const std::vector<int32_t>& triangles) {
  nodes.clear();
  order.clear();
  items.clear();
  if (triangles.empty()) return;
  float extent = 0;
  for (int32_t t : triangles) {
    Item it;
    const float* v = &corners[9 * static_cast<size_t>(t)];
    for (int a = 0; a < 3; ++a) {
      it.lo[a] = std::min({v[a], v[3 + a], v[6 + a]});
      it.hi[a] = std::max({v[a], v[3 + a], v[6 + a]});
      it.centre[a] = 0.5f * (it.lo[a] + it.hi[a]);
      extent = std::max({extent, std::fabs(it.lo[a]), std::fabs(it.hi[a])});
    }
    it.triangle = t;
    items.push_back(it);
  }
  margin = extent * 1e-6f + 1e-30f;
  nodes.reserve(2 * items.size());
  nodes.push_back(AabbNode{});
  buildNode(0, 0, static_cast<int>(items.size()), 0);
  order.reserve(items.size());
  for (const Item& it : items) order.push_back(it.triangle);
  items.clear();
  items.shrink_to_fit();
}

void AabbTree::buildNode(int32_t self, int begin, int end, int depth) {
  Bounds box, centres;
  for (int i = begin; i < end; ++i) {
    box.grow(items[i].lo, items[i].hi);
    centres.grow(items[i].centre, items[i].centre);
  }
  for (int a = 0; a < 3; ++a) {
    nodes[self].lo[a] = box.lo[a] - margin;
    nodes[self].hi[a] = box.hi[a] + margin;
  }
  int mid = -1;
  if (end - begin > 1 && depth < kMaxDepth) mid = split(begin, end, centres.lo, centres.hi);
  if (mid < 0) {
    nodes[self].index = begin;
    nodes[self].count = end - begin;
    return;
  }
  int32_t children = static_cast<int32_t>(nodes.size());
  nodes[self].index = children;
  nodes[self].count = 0;
  nodes.push_back(AabbNode{});
  nodes.push_back(AabbNode{});
  buildNode(children, begin, mid, depth + 1);
  buildNode(children + 1, mid, end, depth + 1);
}

int AabbTree::split(int begin, int end, const float* centreLo, const float* centreHi) {
  int n = end - begin;
  float bestCost = 3e38f;
  int bestAxis = -1, bestBin = 0;
  Bounds whole;
  for (int i = begin; i < end; ++i) whole.grow(items[i].lo, items[i].hi);
  float wholeArea = std::max(halfArea(whole.lo, whole.hi), 1e-30f);
  for (int axis = 0; axis < 3; ++axis) {
    float span = centreHi[axis] - centreLo[axis];
    // Too thin to bin (also keeps the bin factor finite).
    if (!(span > 1e-6f * (std::fabs(centreHi[axis]) + std::fabs(centreLo[axis])) + 1e-30f))
      continue;
    Bounds bins[kBins];
    int counts[kBins] = {0};
    float k = kBins / span;
    for (int i = begin; i < end; ++i) {
      int b = binOf(items[i].centre[axis], centreLo[axis], k);
      counts[b]++;
      bins[b].grow(items[i].lo, items[i].hi);
    }
    // Sweep from the right to know every right side's area and count.
    float rightArea[kBins];
    int rightCount[kBins];
    Bounds acc;
    int c = 0;
    for (int b = kBins - 1; b > 0; --b) {
      acc.grow(bins[b].lo, bins[b].hi);
      c += counts[b];
      rightArea[b] = halfArea(acc.lo, acc.hi);
      rightCount[b] = c;
    }
    Bounds left;
    int leftCount = 0;
    for (int b = 1; b < kBins; ++b) {
      left.grow(bins[b - 1].lo, bins[b - 1].hi);
      leftCount += counts[b - 1];
      if (leftCount == 0 || rightCount[b] == 0) continue;
      float cost = halfArea(left.lo, left.hi) * leftCount + rightArea[b] * rightCount[b];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = b;
      }
    }
  }
  if (bestAxis < 0) {
    // Every centre coincides: halve the list so that leaves stay small.
    return n > kLeafSize ? begin + n / 2 : -1;
  }
  float splitCost = 1.0f + kTriangleCost * bestCost / wholeArea;
  if (n <= kLeafSize && splitCost >= kTriangleCost * n) return -1;
  float k = kBins / (centreHi[bestAxis] - centreLo[bestAxis]);
  float lo = centreLo[bestAxis];
  auto mid = std::partition(items.begin() + begin, items.begin() + end, [&](const Item& it) {
    return binOf(it.centre[bestAxis], lo, k) < bestBin;
  });
  return static_cast<int>(mid - items.begin());
}

}  // namespace kit
