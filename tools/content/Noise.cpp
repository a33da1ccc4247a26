// Value noise by integer hashing, so textures and sounds are the same bytes on every run.
#include "Noise.h"

#include <cmath>

// hash() gives each lattice point a fixed value, value() blends the four around a position, and
// fractal() sums octaves of doubling frequency.
float Noise::hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the result stays below 1.
  return (h & 0xffffff) / float(0x1000000);
}

float Noise::value(float x, float y, int period, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  // The second modulo handles negatives: with period 8, -1 becomes 7.
  auto wrap = [period](int i) { return ((i % period) + period) % period; };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = hash(wrap(xi), wrap(yi), seed), b = hash(wrap(xi + 1), wrap(yi), seed);
  float c = hash(wrap(xi), wrap(yi + 1), seed), d = hash(wrap(xi + 1), wrap(yi + 1), seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float Noise::fractal(float u, float v, int baseCells, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; o++) {
    // Passing cells as the period too makes opposite edges meet.
    sum += amp * value(u * cells, v * cells, cells, seed + 17u * o);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  return sum / norm;
}
