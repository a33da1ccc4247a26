// BenchScenes: the meshes and the precomputed query arrays every collision
// library in the benchmark is run on. Everything is built once, from fixed seeds,
// before any library sees it, so all of them answer exactly the same questions.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct BenchMesh {
  std::vector<float> vertices;    // x, y, z per vertex
  std::vector<uint32_t> indices;  // three per triangle
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  const float* corner(int triangle, int k) const {
    return &vertices[3 * indices[3 * triangle + k]];
  }
};

struct SphereQuery {
  float centre[3];
  float radius;
};

struct RayQuery {
  float origin[3];
  float direction[3];  // unit length
  float length;
};

struct Pose {
  float m[16];  // column-major, rotation and translation
};

struct BenchScenes {
  BenchMesh room;  // a furnished room of about 5,000 triangles
  std::vector<SphereQuery> spheres;
  std::vector<RayQuery> rays;
  BenchMesh box;  // 12 triangles
  std::vector<std::pair<Pose, Pose>> boxPairs;
  BenchMesh blob;  // a bumpy closed mesh of about 1,300 triangles
  std::vector<std::pair<Pose, Pose>> blobPairs;
};

// The shared scenes, built on first use.
const BenchScenes& benchScenes();
