// SOPerformance: indexed unique vertices, per-draw blending and the vertex-array
// and buffer-object draws. The shared arrays remember which blend they hold, so
// objects that need the same frames (the level's fixed geometry) cost nothing; the
// blend itself is two straight passes with no per-vertex branch or table look-up.
#include "render/SOPerformance.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <map>
#include <tuple>

#include "render/MD2Loader.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Builds one indexed vertex list from a model's triangles and keeps its positions and normals
// blended between two keyframes for drawing. The order is initVariables, initIndexed, then an
// animate call before each draw; clear must run before the owner frees the arrays it lent. CPU
// arrays are the source of truth, and the buffer objects are copies refreshed when vboInSync is
// false. This normal table is shared by all instances and filled by initVariables, which is why
// that call must precede any work with normals.
D3Vector SOPerformance::lightnormals[kMd2NormalCount];

namespace {
// Normal table entry of a decoded vertex; the reader refuses indices beyond the table.
int normalIndex(const D3Vector& v) { return v.l >= 0 && v.l < kMd2NormalCount ? v.l : 0; }
}  // namespace

SOPerformance::SOPerformance() = default;

// Releases no buffer objects; the owner does that through clear, as MD2Loader does from its
// destructor.
SOPerformance::~SOPerformance() = default;

// Stores the pointers without taking ownership, so the loader's arrays must stay alive until
// clear. The static flag only selects the usage hint in genVBO.
void SOPerformance::initVariables(SceneFrame* f, md2_triangle_t* t, md2_texCoord_t* st,
                                  md2_header_t h, bool staticFlag) {
  frames = f;
  triangles = t;
  texCoords = st;
  header = h;
  isStatic = staticFlag;
  if (!normalsLoaded) {
    for (int i = 0; i < kMd2NormalCount; ++i)
      lightnormals[i].setXYZ(MD2Loader::normalTable[i][0], MD2Loader::normalTable[i][1],
                             MD2Loader::normalTable[i][2]);
  }
}

void SOPerformance::initIndexed() {
  if (indexed) return;
  indexed = true;
  uniqueCount = 0;
  uniqueSource.clear();
  vertexArray.clear();
  texCoordArray.clear();
  normalArray.clear();
  indexArray.clear();
  frameRows.clear();
  if (!frames || !triangles || !texCoords || header.num_frames < 1 || header.num_tris < 1) return;
  const float sw = static_cast<float>(header.skinwidth > 0 ? header.skinwidth : 1);
  const float sh = static_cast<float>(header.skinheight > 0 ? header.skinheight : 1);
  // A corner reuses the unique vertex with the same source vertex and exactly the
  // same texture coordinate; the map finds it without a linear search.
  std::map<std::tuple<int, float, float>, uint32_t> seen;
  indexArray.reserve(static_cast<size_t>(header.num_tris) * 3);
  for (int i = 0; i < header.num_tris; ++i) {
    for (int k = 0; k < 3; ++k) {
      int v = triangles[i].vertex[k];
      int sti = triangles[i].st[k];
      if (v >= header.num_vertices) v = 0;
      if (sti >= header.num_st) sti = 0;
      float s = texCoords[sti].s / sw;
      float t = texCoords[sti].t / sh;
      auto key = std::make_tuple(v, s, t);
      auto found = seen.find(key);
      if (found != seen.end()) {
        indexArray.push_back(found->second);
        continue;
      }
      uint32_t index = static_cast<uint32_t>(uniqueSource.size());
      const D3Vector& p = frames[0][v];
      const D3Vector& n = lightnormals[normalIndex(p)];
      vertexArray.insert(vertexArray.end(), {p.x, p.y, p.z});
      normalArray.insert(normalArray.end(), {n.x, n.y, n.z});
      texCoordArray.insert(texCoordArray.end(), {s, t});
      uniqueSource.push_back(v);
      seen.emplace(key, index);
      indexArray.push_back(index);
    }
  }
  uniqueCount = static_cast<int>(uniqueSource.size());
  blendedCurrent = blendedNext = 0;
  blendedFactor = 0.0;
}

// Needs at least one frame, since with none it could return -1; blendArrays checks that
// beforehand.
int SOPerformance::clampFrame(int frame) const {
  if (frame < 0) return 0;
  if (frame >= header.num_frames) return header.num_frames - 1;
  return frame;
}

namespace {
// out[k] = n[k] * b + c[k] * a over `count` floats; every lane computes exactly what
// the plain loop would (a multiply, a multiply, an add), so the paths agree bit for bit.
void blendRowPlain(const float* c, const float* n, float* out, size_t count, float a, float b) {
  size_t k = 0;
#if defined(__SSE2__)
  const __m128 a4 = _mm_set1_ps(a), b4 = _mm_set1_ps(b);
  for (; k + 4 <= count; k += 4)
    _mm_storeu_ps(out + k, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(n + k), b4),
                                      _mm_mul_ps(_mm_loadu_ps(c + k), a4)));
#endif
  for (; k < count; ++k) out[k] = n[k] * b + c[k] * a;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight lanes where the processor has them; the game is built for any x86-64.
__attribute__((target("avx"))) void blendRowWide(const float* c, const float* n, float* out,
                                                 size_t count, float a, float b) {
  size_t k = 0;
  const __m256 a8 = _mm256_set1_ps(a), b8 = _mm256_set1_ps(b);
  for (; k + 8 <= count; k += 8)
    _mm256_storeu_ps(out + k, _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(n + k), b8),
                                            _mm256_mul_ps(_mm256_loadu_ps(c + k), a8)));
  blendRowPlain(c + k, n + k, out + k, count - k, a, b);
}

void blendRow(const float* c, const float* n, float* out, size_t count, float a, float b) {
  static const bool wide = __builtin_cpu_supports("avx");
  if (wide)
    blendRowWide(c, n, out, count, a, b);
  else
    blendRowPlain(c, n, out, count, a, b);
}
#else
void blendRow(const float* c, const float* n, float* out, size_t count, float a, float b) {
  blendRowPlain(c, n, out, count, a, b);
}
#endif
}  // namespace

void SOPerformance::makeFrameRows() {
  const size_t half = rowHalf(), row = 2 * half;
  frameRows.assign(static_cast<size_t>(header.num_frames) * row + 8, 0.0f);
  for (int f = 0; f < header.num_frames; ++f) {
    float* pos = rowsBase() + static_cast<size_t>(f) * row;
    float* nor = pos + half;
    for (int j = 0; j < uniqueCount; ++j, pos += 3, nor += 3) {
      const D3Vector& p = frames[f][uniqueSource[j]];
      const D3Vector& n = lightnormals[normalIndex(p)];
      pos[0] = p.x, pos[1] = p.y, pos[2] = p.z;
      nor[0] = n.x, nor[1] = n.y, nor[2] = n.z;
    }
  }
}

bool SOPerformance::blendArrays(int current, int next, double blend) {
  if (!indexed || !frames || header.num_frames < 1 || uniqueCount == 0) return false;
  current = clampFrame(current);
  next = clampFrame(next);
  if (current == next) blend = 0.0;
  if (current == blendedCurrent && next == blendedNext && blend == blendedFactor) return false;
  if (frameRows.empty()) makeFrameRows();
  const size_t floats = 3 * static_cast<size_t>(uniqueCount), half = rowHalf(), row = 2 * half;
  const float* c = rowsBase() + static_cast<size_t>(current) * row;
  const float* n = rowsBase() + static_cast<size_t>(next) * row;
  // A zero weight on the same frame twice copies it exactly (n * 0 + c * 1 = c).
  const float b = static_cast<float>(blend);
  blendRow(c, n, vertexArray.data(), floats, 1.0f - b, b);
  blendRow(c + half, n + half, normalArray.data(), floats, 1.0f - b, b);
  blendedCurrent = current;
  blendedNext = next;
  blendedFactor = blend;
  return true;
}

void SOPerformance::animate(int current, int next, double blend) {
  // The flag is only ever cleared here, not set: an unchanged blend does not prove that an earlier
  // change was uploaded.
  if (blendArrays(current, next, blend)) vboInSync = false;
}

void SOPerformance::animateVBO(int current, int next, double blend) {
  animate(current, next, blend);
  // Before the buffers exist there is nothing to refresh; genVBO will later fill them from the
  // arrays just blended.
  if (!vboCreated || vboInSync) return;
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(uniqueCount) * 3 * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, vboVertices);
  glBufferData(GL_ARRAY_BUFFER, bytes, vertexArray.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, vboNormals);
  glBufferData(GL_ARRAY_BUFFER, bytes, normalArray.data(), GL_STREAM_DRAW);
  // Unbinding matters, because with a buffer bound the pointers given in drawIndexedVA would be
  // read as offsets into it.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  vboInSync = true;
}

// Draws whatever blend the CPU arrays hold, so animate comes first. It passes client memory
// addresses and therefore needs both buffer bindings to be 0.
void SOPerformance::drawIndexedVA() {
  if (indexArray.empty()) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertexArray.data());
  glNormalPointer(GL_FLOAT, 0, normalArray.data());
  glTexCoordPointer(2, GL_FLOAT, 0, texCoordArray.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexArray.size()), GL_UNSIGNED_INT,
                 indexArray.data());
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Needs initIndexed first and does nothing if the buffers exist. Sizes are 12 bytes for three
// floats, 8 for two and 4 per index. Texture coordinates and indices do not change with the frame,
// so they are uploaded only here.
void SOPerformance::genVBO() {
  if (vboCreated || !indexed) return;
  const GLenum dynamicUsage = isStatic ? GL_STATIC_DRAW : GL_STREAM_DRAW;
  const GLsizeiptr vec3Bytes = static_cast<GLsizeiptr>(uniqueCount) * 12;
  glGenBuffers(1, &vboTexCoords);
  glBindBuffer(GL_ARRAY_BUFFER, vboTexCoords);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uniqueCount) * 8, texCoordArray.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenBuffers(1, &vboNormals);
  glBindBuffer(GL_ARRAY_BUFFER, vboNormals);
  glBufferData(GL_ARRAY_BUFFER, vec3Bytes, normalArray.data(), dynamicUsage);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenBuffers(1, &vboVertices);
  glBindBuffer(GL_ARRAY_BUFFER, vboVertices);
  glBufferData(GL_ARRAY_BUFFER, vec3Bytes, vertexArray.data(), dynamicUsage);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenBuffers(1, &vboIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vboIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexArray.size()) * 4,
               indexArray.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  vboCreated = true;
  vboInSync = true;
}

void SOPerformance::drawVBO() {
  if (indexArray.empty()) return;
  // Buffers are made on the first buffered draw when the model was read without a context.
  if (!vboCreated) genVBO();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // Each pointer call takes the buffer bound at that moment, so every bind must directly precede
  // its call. The null pointers mean offset 0 in that buffer.
  glBindBuffer(GL_ARRAY_BUFFER, vboNormals);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vboTexCoords);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, vboVertices);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vboIndices);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexArray.size()), GL_UNSIGNED_INT, nullptr);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The CPU arrays stay, so genVBO can rebuild the buffers later. Once buffers exist this needs
// their graphics context.
void SOPerformance::freeGraphicsMemory() {
  if (!vboCreated) return;
  glDeleteBuffers(1, &vboTexCoords);
  glDeleteBuffers(1, &vboVertices);
  glDeleteBuffers(1, &vboNormals);
  glDeleteBuffers(1, &vboIndices);
  vboTexCoords = vboVertices = vboNormals = vboIndices = 0;
  vboCreated = false;
  vboInSync = false;
}

void SOPerformance::clear() {
  freeGraphicsMemory();
  frames = nullptr;
  triangles = nullptr;
  texCoords = nullptr;
  header = md2_header_t{};
  uniqueCount = 0;
  uniqueSource.clear();
  vertexArray.clear();
  texCoordArray.clear();
  normalArray.clear();
  indexArray.clear();
  frameRows.clear();
  frameRows.shrink_to_fit();
  indexed = false;
  blendedCurrent = blendedNext = -1;
  blendedFactor = 0.0;
}
