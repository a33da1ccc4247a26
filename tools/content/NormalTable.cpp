// Nearest-direction search over the game's MD2 normal table.
#include "NormalTable.h"

#include "render/MD2Loader.h"

// A linear search scores each table entry by its dot product with the unit direction and yields
// the index Md2Model stores per vertex.
int NormalTable::count() { return kMd2NormalCount; }

V3 NormalTable::normal(int i) {
  return {MD2Loader::normalTable[i][0], MD2Loader::normalTable[i][1], MD2Loader::normalTable[i][2]};
}

int NormalTable::nearest(const V3& n) {
  V3 u = n.unit();
  int best = 0;
  float bestDot = -2;
  for (int i = 0; i < count(); i++) {
    float d = normal(i).dot(u);
    // Ties keep the lower index.
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return best;
}
