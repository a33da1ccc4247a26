// QuadTree: the box tree that rays and spheres walk, four children to a node so
// that one step tests four boxes at once (SSE2) and a walk takes half as many
// dependent steps. It is collapsed from the binary tree, which mesh pairs keep.
#pragma once

#include <cstdint>
#include <vector>

#include "collision/AabbTree.h"

namespace kit {

struct QuadNode {
  float lo[3][4];  // [axis][child]
  float hi[3][4];
  int32_t index[4];  // inner child: its quad node; leaf child: its first triangle slot
  int32_t count[4];  // 0 inner child, > 0 triangles of a leaf child, -1 no child
};

class QuadTree {
 public:
  std::vector<QuadNode> nodes;

  // Collapses a finished binary tree (its leaves keep their triangle slots).
  void build(const AabbTree& binary);
  bool empty() const { return nodes.empty(); }

 private:
  int32_t collapse(const AabbTree& binary, int32_t node);
};

}  // namespace kit
