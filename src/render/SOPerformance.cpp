// SOPerformance: indexed unique vertices, per-draw blending and the vertex-array
// and buffer-object draws. The shared arrays remember which blend they hold, so
// objects that need the same frames (the level's fixed geometry) cost nothing.
#include "SOPerformance.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <map>
#include <tuple>

#include "MD2Loader.h"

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
  // Builds once per model; only clear makes a rebuild possible. The flag is set even if there is
  // nothing to build, and the empty arrays then make blending and drawing return early.
  if (indexed) return;
  indexed = true;
  uniqueCount = 0;
  uniqueSource.clear();
  vertexArray.clear();
  texCoordArray.clear();
  normalArray.clear();
  indexArray.clear();
  if (!frames || !triangles || !texCoords || header.num_frames < 1 || header.num_tris < 1) return;
  // The skin size turns pixel coordinates into fractions: s = 64 on a 256-pixel skin becomes 0.25.
  // The fallback of 1 avoids a division by zero.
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
      // If vertex 5 at (0.25, 0.5) is already entry 12, another such corner just adds index 12.
      // The same vertex with a different coordinate, as on a texture seam, gets its own entry.
      auto key = std::make_tuple(v, s, t);
      auto found = seen.find(key);
      if (found != seen.end()) {
        indexArray.push_back(found->second);
        continue;
      }
      // Taken before the push below, so it is the position the new entry will have in all the
      // parallel arrays.
      uint32_t index = static_cast<uint32_t>(uniqueSource.size());
      const D3Vector& p = frames[0][v];
      const D3Vector& n = lightnormals[normalIndex(p)];
      vertexArray.insert(vertexArray.end(), {p.x, p.y, p.z});
      normalArray.insert(normalArray.end(), {n.x, n.y, n.z});
      texCoordArray.insert(texCoordArray.end(), {s, t});
      // Remembers the model vertex behind each entry, so that blendArrays can fetch the same
      // vertex from other frames.
      uniqueSource.push_back(v);
      seen.emplace(key, index);
      indexArray.push_back(index);
    }
  }
  uniqueCount = static_cast<int>(uniqueSource.size());
  // The arrays were filled from frame 0, so a first request for exactly that frame needs no work.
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

// Returns true only if the arrays were rewritten, which tells animate whether the buffer objects
// are out of date.
bool SOPerformance::blendArrays(int current, int next, double blend) {
  if (!indexed || !frames || header.num_frames < 1 || uniqueCount == 0) return false;
  current = clampFrame(current);
  next = clampFrame(next);
  // Between equal frames the factor has no effect, so it is set to 0 to let (3, 3, 0.7) match a
  // stored (3, 3, 0).
  if (current == next) blend = 0.0;
  if (current == blendedCurrent && next == blendedNext && blend == blendedFactor) return false;
  const float b = static_cast<float>(blend);
  const float a = 1.0f - b;
  const D3Vector* pc = frames[current];
  const D3Vector* pn = frames[next];
  for (int j = 0; j < uniqueCount; ++j) {
    const D3Vector& c = pc[uniqueSource[j]];
    const D3Vector& n = pn[uniqueSource[j]];
    const D3Vector& nc = lightnormals[normalIndex(c)];
    const D3Vector& nn = lightnormals[normalIndex(n)];
    float* pos = &vertexArray[j * 3];
    float* nor = &normalArray[j * 3];
    // A single frame is copied directly, which keeps its values exact and saves the arithmetic.
    if (current == next) {
      pos[0] = c.x, pos[1] = c.y, pos[2] = c.z;
      nor[0] = nc.x, nor[1] = nc.y, nor[2] = nc.z;
      continue;
    }
    // With b = 0.25, a coordinate going from 10 to 14 becomes 14 * 0.25 + 10 * 0.75 = 11.
    pos[0] = n.x * b + c.x * a;
    pos[1] = n.y * b + c.y * a;
    pos[2] = n.z * b + c.z * a;
    nor[0] = nn.x * b + nc.x * a;
    nor[1] = nn.y * b + nc.y * a;
    nor[2] = nn.z * b + nc.z * a;
  }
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
  indexed = false;
  // No clamped frame number equals -1, so these values match no request until initIndexed sets
  // them.
  blendedCurrent = blendedNext = -1;
  blendedFactor = 0.0;
}
