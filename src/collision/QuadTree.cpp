// QuadTree: collapsing the binary tree. Each quad node takes the two children of
// a binary node and keeps opening the largest inner one among them until it has
// four children or only leaves.
#include "collision/QuadTree.h"

#include <algorithm>

namespace kit {

namespace {

float halfArea(const AabbNode& n) {
  float dx = n.hi[0] - n.lo[0], dy = n.hi[1] - n.lo[1], dz = n.hi[2] - n.lo[2];
  return dx * dy + dy * dz + dz * dx;
}

}  // namespace

void QuadTree::build(const AabbTree& binary) {
  nodes.clear();
  if (binary.empty()) return;
  nodes.reserve(binary.nodes.size() / 2 + 1);
  collapse(binary, 0);
}

int32_t QuadTree::collapse(const AabbTree& binary, int32_t node) {
  std::vector<int32_t> kids;
  const AabbNode& top = binary.nodes[node];
  if (top.count > 0) {
    kids.push_back(node);  // a tree that is one leaf
  } else {
    kids = {top.index, top.index + 1};
    while (kids.size() < 4) {
      int widest = -1;
      for (size_t i = 0; i < kids.size(); ++i) {
        const AabbNode& k = binary.nodes[kids[i]];
        if (k.count == 0 && (widest < 0 || halfArea(k) > halfArea(binary.nodes[kids[widest]])))
          widest = static_cast<int>(i);
      }
      if (widest < 0) break;
      int32_t opened = kids[widest];
      kids[widest] = binary.nodes[opened].index;
      kids.push_back(binary.nodes[opened].index + 1);
    }
  }
  int32_t self = static_cast<int32_t>(nodes.size());
  nodes.push_back(QuadNode{});
  for (int c = 0; c < 4; ++c) {
    for (int a = 0; a < 3; ++a) {
      nodes[self].lo[a][c] = 3e38f;
      nodes[self].hi[a][c] = -3e38f;
    }
    nodes[self].index[c] = 0;
    nodes[self].count[c] = -1;
  }
  for (size_t c = 0; c < kids.size(); ++c) {
    const AabbNode& k = binary.nodes[kids[c]];
    int32_t index = k.count > 0 ? k.index : collapse(binary, kids[c]);
    QuadNode& q = nodes[self];  // taken after the recursion, which may move the array
    for (int a = 0; a < 3; ++a) {
      q.lo[a][c] = k.lo[a];
      q.hi[a][c] = k.hi[a];
    }
    q.index[c] = index;
    q.count[c] = k.count;
  }
  return self;
}

}  // namespace kit
