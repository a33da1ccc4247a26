// The broad phase's grid against a plain pass over every box: the same boxes for
// every query, over levels of small, large and unbounded boxes, however spread out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/CollisionDetectionGrid.h"

namespace {

using Box = CollisionDetectionGrid::Box;

Box box(float x0, float y0, float z0, float x1, float y1, float z1) {
  return Box{{x0, y0, z0}, {x1, y1, z1}, true};
}

// Every box that meets lo..hi (closed), and every unbounded one, in order.
std::vector<int> plainPass(const std::vector<Box>& boxes, const float* lo, const float* hi) {
  std::vector<int> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    bool meets = true;
    for (int a = 0; a < 3; ++a) meets = meets && b.lo[a] <= hi[a] && b.hi[a] >= lo[a];
    if (!b.bounded || meets) out.push_back(static_cast<int>(i));
  }
  return out;
}

struct Rng {
  uint32_t seed;
  float unit() {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  }
};

TEST(CollisionDetectionGrid, AnswersExactlyWhatAPlainPassFinds) {
  struct Case {
    const char* name;
    float spread, small, large;   // the level's width; box sizes from small to large
    int count, unbounded, walls;  // walls: boxes as wide as the whole level
  } cases[] = {
      {"a furnished room", 30, 0.2f, 4, 40, 0, 2},
      {"64 rooms side by side", 260, 0.2f, 6, 700, 0, 1},
      {"boxes of one size", 100, 1, 1, 300, 0, 0},
      {"a few boxes give none", 50, 0.5f, 3, 80, 5, 1},
      {"one box", 10, 1, 1, 1, 0, 0},
      {"points far apart", 1e5f, 0, 0, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rng rng{7};
    std::vector<Box> boxes;
    for (int i = 0; i < c.count; ++i) {
      float x = (rng.unit() - 0.5f) * c.spread, y = rng.unit() * 5,
            z = (rng.unit() - 0.5f) * c.spread;
      float s = c.small + (c.large - c.small) * rng.unit() * rng.unit();
      boxes.push_back(box(x, y, z, x + s, y + s * rng.unit(), z + s * rng.unit()));
    }
    for (int i = 0; i < c.walls; ++i)
      boxes.insert(boxes.begin() + (i * 7) % (boxes.size() + 1),
                   box(-c.spread, 0, -c.spread, c.spread, 10, c.spread));
    for (int i = 0; i < c.unbounded; ++i) boxes[(i * 13) % boxes.size()].bounded = false;
    CollisionDetectionGrid grid;
    grid.build(boxes);
    ASSERT_EQ(grid.size(), boxes.size());
    std::vector<int> found;
    for (int q = 0; q < 400; ++q) {
      // Spheres of the insect's size, short rays, long rays, and queries off the level.
      float size = q % 4 == 0 ? 0.3f : (q % 4 == 1 ? 2.0f : (q % 4 == 2 ? c.spread * 0.3f : 0.0f));
      float far = q % 10 == 9 ? 3 * c.spread : 0;
      float lo[3] = {(rng.unit() - 0.5f) * c.spread + far, rng.unit() * 6 - 0.5f,
                     (rng.unit() - 0.5f) * c.spread - far};
      float hi[3] = {lo[0] + size * rng.unit(), lo[1] + size * rng.unit(),
                     lo[2] + size * rng.unit()};
      grid.query(lo, hi, found);
      ASSERT_EQ(found, plainPass(boxes, lo, hi)) << "query " << q;
    }
    // A box's own corner touches it: touching counts.
    const Box& first = boxes[boxes.size() / 2];
    grid.query(first.hi, first.hi, found);
    EXPECT_EQ(found, plainPass(boxes, first.hi, first.hi));
  }
}

TEST(CollisionDetectionGrid, QueriesThatAreNotFiniteOrFindNothing) {
  std::vector<Box> boxes = {box(0, 0, 0, 1, 1, 1), box(5, 0, 5, 6, 1, 6)};
  boxes.push_back(Box{{0, 0, 0}, {std::numeric_limits<float>::infinity(), 1, 1}, true});
  CollisionDetectionGrid grid;
  grid.build(boxes);
  std::vector<int> found = {42};
  const float nan = std::nanf("");
  const float lo[3] = {nan, 0, 0}, hi[3] = {1, 1, 1};
  grid.query(lo, hi, found);
  EXPECT_EQ(found, (std::vector<int>{0, 1, 2})) << "a query that is not finite meets every box";
  const float clo[3] = {2, 0, 2}, chi[3] = {3, 1, 3};
  grid.query(clo, chi, found);
  EXPECT_EQ(found, (std::vector<int>{2})) << "a box that is not finite is in every answer";
  CollisionDetectionGrid empty;
  empty.build({});
  empty.query(clo, chi, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
