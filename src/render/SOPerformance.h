// SOPerformance: a model's vertex-array and buffer-object render paths. Turns the
// MD2 corner list into indexed unique (position, texture coordinate) vertices and
// re-blends their positions and normals between two frames for each object draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/D3Vector.h"
#include "render/MD2Format.h"

class SOPerformance {
 public:
  SceneFrame* frames = nullptr;         // the model's decoded frames (not owned)
  md2_triangle_t* triangles = nullptr;  // the model's triangles (not owned)
  md2_texCoord_t* texCoords = nullptr;  // the model's texture coordinates (not owned)
  md2_header_t header;                  // copy of the model's header
  unsigned int vboTexCoords = 0, vboVertices = 0, vboNormals = 0, vboIndices = 0;
  int uniqueCount = 0;
  std::vector<int> uniqueSource;  // per unique vertex: the MD2 vertex it takes position/normal from
  bool indexed = false;
  bool normalsLoaded = false;
  bool vboCreated = false;
  bool isStatic = false;
  std::vector<float> vertexArray;    // 3 per unique vertex, blended positions
  std::vector<float> texCoordArray;  // 2 per unique vertex
  std::vector<float> normalArray;    // 3 per unique vertex, blended normals
  std::vector<uint32_t> indexArray;  // 3 per triangle, indices into the unique vertices

  // The standard MD2 normal table, filled by initVariables.
  static D3Vector lightnormals[kMd2NormalCount];

  // Nothing allocated, no buffers. No GL context needed.
  SOPerformance();
  // Frees the arrays; buffer objects are released only by freeGraphicsMemory. No GL context needed.
  ~SOPerformance();
  SOPerformance(const SOPerformance&) = delete;
  SOPerformance& operator=(const SOPerformance&) = delete;

  // Stores the model's data, its header and the static flag; fills the normal table.
  // No GL context needed.
  void initVariables(SceneFrame* frames, md2_triangle_t* triangles, md2_texCoord_t* texCoords,
                     md2_header_t header, bool isStatic);
  // Builds the unique vertices and the four arrays once. No GL context needed.
  void initIndexed();
  // Blends positions and normals between frames current and next (weight blend on next).
  // No GL context needed.
  void animate(int current, int next, double blend);
  // The same, then re-sends positions and normals to their buffer objects. Needs a GL context.
  void animateVBO(int current, int next, double blend);
  // Draws the triangles from the client-side arrays. Needs a GL context.
  void drawIndexedVA();
  // Creates and fills the four buffer objects once. Needs a GL context.
  void genVBO();
  // Draws the triangles from the buffer objects. Needs a GL context.
  void drawVBO();
  // Deletes the four buffer objects if they exist. Needs a GL context once buffers exist.
  void freeGraphicsMemory();
  // Forgets the model (arrays, buffers, pointers) so another one can be read into its owner.
  // Needs a GL context once buffers exist.
  void clear();

  // Frames the arrays currently hold (-1 before the first blend); lets a draw that
  // needs the same blend skip the work.
  int blendedCurrent = -1;
  int blendedNext = -1;
  double blendedFactor = 0.0;
  // Buffer objects hold the same blend as the arrays.
  bool vboInSync = false;

 private:
  // Per frame, the unique vertices' positions and then their table normals (3 floats
  // each), made on the first blend, so that a blend is one straight pass over two
  // rows with no index or table look-up. Models that never animate never make it.
  std::vector<float> frameRows;

  bool blendArrays(int current, int next, double blend);
  void makeFrameRows();
  // Rows start on 32-byte boundaries: a wide load never straddles two cache lines.
  size_t rowHalf() const { return (3 * static_cast<size_t>(uniqueCount) + 7) & ~size_t(7); }
  float* rowsBase() {
    auto at = reinterpret_cast<uintptr_t>(frameRows.data());
    return frameRows.data() + ((32 - at % 32) % 32) / sizeof(float);
  }
  int clampFrame(int frame) const;
};
