// CollisionDetectionGrid: the broad phase over the level's fixed collision models.
// Their world boxes go into a uniform grid over the floor plane, so that a query
// meets only the few models near it instead of every model of the level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CollisionDetectionGrid {
 public:
  struct Box {
    float lo[3], hi[3];
    bool bounded;  // false: the model gave no box and is a candidate of every query
  };

  // Files the boxes (replacing any before); their numbers are their places in the list.
  void build(const std::vector<Box>& boxes);
  // Writes into `out`, in ascending order, the numbers of the boxes that meet the
  // closed box lo..hi, and of every unbounded one. A query that is not finite meets all.
  void query(const float* lo, const float* hi, std::vector<int>& out);
  // Number of boxes filed.
  size_t size() const { return boxes.size(); }

 private:
  std::vector<Box> boxes;
  std::vector<int> always;     // unbounded boxes
  std::vector<int> wide;       // boxes over too many cells to file in each
  std::vector<int> cellStart;  // per cell, where its entries begin in cellItems (+1 end)
  std::vector<int> cellItems;
  std::vector<uint32_t> seen;  // per box, the query that last took it
  uint32_t stamp = 0;
  float origin[2] = {0, 0};  // x and z of the grid's first corner
  float cell = 1;
  int columns = 0, rows = 0;  // cells along x and along z

  bool meets(const Box& b, const float* lo, const float* hi) const;
  int column(float x) const;
  int row(float z) const;
};
