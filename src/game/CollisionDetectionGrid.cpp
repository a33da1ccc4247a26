// CollisionDetectionGrid: filing world boxes into floor-plane cells and answering
// box queries. Cells are about the size of a typical box; boxes spanning many cells
// (a room's walls) are kept aside and tested against every query directly.
#include "game/CollisionDetectionGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells a box may span and still be filed in each of them.
const int kMostCellsPerBox = 64;
// The grid never has more cells than this, however spread out the level is.
const int kMostCells = 1 << 16;
}  // namespace

void CollisionDetectionGrid::build(const std::vector<Box>& list) {
  boxes = list;
  always.clear();
  wide.clear();
  cellStart.clear();
  cellItems.clear();
  seen.assign(boxes.size(), 0);
  stamp = 0;
  columns = rows = 0;
  float lo[2] = {3e38f, 3e38f}, hi[2] = {-3e38f, -3e38f};
  std::vector<float> sizes;
  for (size_t i = 0; i < boxes.size(); ++i) {
    Box& b = boxes[i];
    bool finite = true;
    for (int a = 0; a < 3; ++a) finite = finite && std::isfinite(b.lo[a]) && std::isfinite(b.hi[a]);
    if (!b.bounded || !finite) {
      b.bounded = false;
      always.push_back(static_cast<int>(i));
      continue;
    }
    lo[0] = std::min(lo[0], b.lo[0]), hi[0] = std::max(hi[0], b.hi[0]);
    lo[1] = std::min(lo[1], b.lo[2]), hi[1] = std::max(hi[1], b.hi[2]);
    sizes.push_back(std::max(b.hi[0] - b.lo[0], b.hi[2] - b.lo[2]));
  }
  if (sizes.empty()) return;
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  float extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  cell = std::max({sizes[sizes.size() / 2], extent / 1024.0f, 1e-3f});
  while ((std::floor((hi[0] - lo[0]) / cell) + 1) * (std::floor((hi[1] - lo[1]) / cell) + 1) >
         kMostCells)
    cell *= 2;
  origin[0] = lo[0];
  origin[1] = lo[1];
  columns = static_cast<int>((hi[0] - lo[0]) / cell) + 1;
  rows = static_cast<int>((hi[1] - lo[1]) / cell) + 1;
  // Two passes: count each cell's entries, then place them.
  std::vector<int> counts(static_cast<size_t>(columns) * rows, 0);
  auto span = [&](const Box& b, int& c0, int& c1, int& r0, int& r1) {
    c0 = column(b.lo[0]), c1 = column(b.hi[0]), r0 = row(b.lo[2]), r1 = row(b.hi[2]);
    return (c1 - c0 + 1) * (r1 - r0 + 1);
  };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    if (!b.bounded) continue;
    int c0, c1, r0, r1;
    if (span(b, c0, c1, r0, r1) > kMostCellsPerBox) {
      wide.push_back(static_cast<int>(i));
      continue;
    }
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) ++counts[static_cast<size_t>(r) * columns + c];
  }
  cellStart.assign(counts.size() + 1, 0);
  for (size_t k = 0; k < counts.size(); ++k) cellStart[k + 1] = cellStart[k] + counts[k];
  cellItems.assign(static_cast<size_t>(cellStart.back()), 0);
  std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
  size_t nextWide = 0;  // wide boxes were listed in ascending order
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    if (!b.bounded) continue;
    if (nextWide < wide.size() && wide[nextWide] == static_cast<int>(i)) {
      ++nextWide;
      continue;
    }
    int c0, c1, r0, r1;
    span(b, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        cellItems[fill[static_cast<size_t>(r) * columns + c]++] = int(i);
  }
}

int CollisionDetectionGrid::column(float x) const {
  float f = std::floor((x - origin[0]) / cell);
  return f < 0 ? 0 : (f >= columns ? columns - 1 : static_cast<int>(f));
}

int CollisionDetectionGrid::row(float z) const {
  float f = std::floor((z - origin[1]) / cell);
  return f < 0 ? 0 : (f >= rows ? rows - 1 : static_cast<int>(f));
}

bool CollisionDetectionGrid::meets(const Box& b, const float* lo, const float* hi) const {
  for (int a = 0; a < 3; ++a)
    if (b.lo[a] > hi[a] || b.hi[a] < lo[a]) return false;
  return true;
}

void CollisionDetectionGrid::query(const float* lo, const float* hi, std::vector<int>& out) {
  out.clear();
  bool finite = true;
  for (int a = 0; a < 3; ++a) finite = finite && std::isfinite(lo[a]) && std::isfinite(hi[a]);
  if (!finite) {
    for (size_t i = 0; i < boxes.size(); ++i) out.push_back(static_cast<int>(i));
    return;
  }
  out.insert(out.end(), always.begin(), always.end());
  for (int i : wide)
    if (meets(boxes[i], lo, hi)) out.push_back(i);
  if (columns > 0) {
    int c0 = column(lo[0]), c1 = column(hi[0]), r0 = row(lo[2]), r1 = row(hi[2]);
    long cells = long(c1 - c0 + 1) * (r1 - r0 + 1);
    if (cells > static_cast<long>(boxes.size())) {
      // A query over most of the level: a plain pass is cheaper than the cells.
      for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].bounded && meets(boxes[i], lo, hi) &&
            !std::binary_search(wide.begin(), wide.end(), static_cast<int>(i)))
          out.push_back(static_cast<int>(i));
    } else {
      if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
      }
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
          size_t k = static_cast<size_t>(r) * columns + c;
          for (int e = cellStart[k]; e < cellStart[k + 1]; ++e) {
            int i = cellItems[e];
            if (seen[i] == stamp) continue;
            seen[i] = stamp;
            if (meets(boxes[i], lo, hi)) out.push_back(i);
          }
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
}
