// AabbTree: the bounding-volume hierarchy of a collision model, an axis-aligned
// box tree in model coordinates built once with a binned surface-area split.
// Nodes sit in one array; the two children of a node lie side by side, so one
// memory fetch brings both boxes a traversal step tests.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct AabbNode {
  float lo[3];
  int32_t index;  // inner node: the first of its two children; leaf: the first triangle slot
  float hi[3];
  int32_t count;  // triangles in a leaf, 0 for an inner node
};

class AabbTree {
 public:
  // The deepest a tree gets; traversal stacks are sized from it.
  static constexpr int kMaxDepth = 60;

  std::vector<AabbNode> nodes;
  // Triangle number (in the input) of every leaf slot, leaves in node order.
  std::vector<int32_t> order;

  // Builds the tree over the given triangles (9 floats each) of the input list.
  void build(const std::vector<float>& corners, const std::vector<int32_t>& triangles);
  bool empty() const { return nodes.empty(); }

 private:
  struct Item {
    float lo[3], hi[3], centre[3];
    int32_t triangle;
  };
  std::vector<Item> items;
  float margin = 0;

  // Fills node `self` (already in the array) over items [begin, end).
  void buildNode(int32_t self, int begin, int end, int depth);
  // Index where [begin, end) is split, after reordering the items; -1 for a leaf.
  int split(int begin, int end, const float* centreLo, const float* centreHi);
};

}  // namespace kit
