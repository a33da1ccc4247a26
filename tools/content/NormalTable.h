// NormalTable: the MD2 normal index of a direction, looked up in the very table the game
// decodes normal indices with, so shading of the generated models matches the game's.
#pragma once

#include "V3.h"

class NormalTable {
 public:
  // Index of the table entry closest in direction to n (0 for a zero vector).
  static int nearest(const V3& n);
  // Entry i of the table.
  static V3 normal(int i);
  // Number of entries.
  static int count();
};
