// NormalTable: the 162 unit normals that MD2 normal indices refer to, the vertices of an
// icosahedron whose faces are split into sixteen (edges in quarters), in a fixed order.
#pragma once

#include <vector>

#include "V3.h"

class NormalTable {
 public:
  // The table, built once.
  static const std::vector<V3>& normals();
  // Index of the table entry closest in direction to n (0 for a zero vector).
  static int nearest(const V3& n);
};
