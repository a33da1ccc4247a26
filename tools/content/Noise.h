// Noise: deterministic hashed value noise (no global random state), tileable over a period,
// the grain of every procedural texture and the breath of the synthesized sounds.
#pragma once

#include <cstdint>

class Noise {
 public:
  // A hash of integers to [0, 1).
  static float hash(int32_t x, int32_t y, uint32_t seed);
  // Smooth value noise at (x, y) in lattice units, repeating every `period` cells.
  static float value(float x, float y, int period, uint32_t seed);
  // Sum of octaves of value() at (u, v) in [0, 1) image units, tiling seamlessly.
  static float fractal(float u, float v, int baseCells, int octaves, uint32_t seed);
};
