// MD2 encoding. Normals are averaged per vertex from the faces around it (area weighted)
// and turned into indices of the normal table, after the same axis change as positions.
#include "Md2Model.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "NormalTable.h"

namespace {

// Builds the file in memory from rigid parts and posed frames. addFrame() stores the transformed
// vertices of all parts, and encode() joins the parts with merged() for the triangles and texture
// coordinates that every frame shares. Frame positions and merged vertices must line up by index,
// so add every part before the first frame. The put helpers write the low byte first whatever the
// host's order.
void put32(std::vector<unsigned char>& b, int32_t v) {
  for (int i = 0; i < 4; i++) b.push_back((uint32_t(v) >> (8 * i)) & 0xff);
}
void put16(std::vector<unsigned char>& b, int v) {
  b.push_back(uint16_t(v) & 0xff);
  b.push_back((uint16_t(v) >> 8) & 0xff);
}
void putF(std::vector<unsigned char>& b, float f) {
  int32_t v;
  // Copies the bits unchanged; a cast would convert the number instead.
  std::memcpy(&v, &f, 4);
  put32(b, v);
}
// World (x, y, z) to model axes: model x = world z, model y = world x, model z = world y.
V3 toModel(const V3& w) { return {w.z, w.x, w.y}; }

}  // namespace

int Md2Model::addPart(const Mesh& m) {
  parts.push_back(m);
  return int(parts.size()) - 1;
}

void Md2Model::addFrame(const std::string& set, int number, const std::vector<M4>& pose) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number);
  Frame f;
  f.name = set + digits;
  for (size_t p = 0; p < parts.size(); p++) {
    M4 xf = p < pose.size() ? pose[p] : M4();
    // Parts follow the order in which merged() appends them, so index i means the same vertex in
    // both.
    for (const V3& v : parts[p].verts) f.positions.push_back(xf.point(v));
  }
  frames.push_back(f);
}

Mesh Md2Model::merged() const {
  Mesh all;
  for (const Mesh& m : parts) all.append(m);
  return all;
}

std::vector<unsigned char> Md2Model::encode() const {
  Mesh all = merged();
  const int nv = int(all.verts.size()), nst = int(all.st.size() / 2), nt = int(all.tris.size());
  const int nf = int(frames.size());
  // Six floats and a 16-byte name make 40; each vertex adds four bytes.
  const int frameSize = 40 + 4 * nv;
  // The offsets must follow the order and sizes of the writes below. One triangle with 3 vertices,
  // 3 coordinates and one frame gives 68, 132, 144, 156, 208 and 212.
  const int ofsSkins = 68, ofsSt = ofsSkins + 64, ofsTris = ofsSt + 4 * nst;
  const int ofsFrames = ofsTris + 12 * nt, ofsGl = ofsFrames + frameSize * nf, ofsEnd = ofsGl + 4;
  std::vector<unsigned char> b;
  b.reserve(ofsEnd);
  const int32_t header[17] = {0x32504449, 8,       skinWidth, skinHeight, frameSize, 1,
                              nv,         nst,     nt,        1,          nf,        ofsSkins,
                              ofsSt,      ofsTris, ofsFrames, ofsGl,      ofsEnd};
  for (int32_t h : header) put32(b, h);
  char skin[64] = {0};
  // Stopping at 63 leaves the last byte as the terminating zero.
  std::strncpy(skin, skinName.c_str(), 63);
  b.insert(b.end(), skin, skin + 64);
  for (int i = 0; i < nst; i++) {
    put16(b, int(std::lround(all.st[2 * i])));
    put16(b, int(std::lround(all.st[2 * i + 1])));
  }
  for (const Mesh::Tri& t : all.tris) {
    for (int k = 0; k < 3; k++) put16(b, t.v[k]);
    for (int k = 0; k < 3; k++) put16(b, t.st[k]);
  }
  for (const Frame& f : frames) {
    std::vector<V3> normals(nv);
    for (const Mesh::Tri& t : all.tris) {
      const V3 &p1 = f.positions[t.v[0]], &p2 = f.positions[t.v[1]], &p3 = f.positions[t.v[2]];
      // With the winding from Mesh::tri() this points outward, and its length is twice the area,
      // which gives the weighting.
      V3 n = (p1 - p2).cross(p3 - p2);
      for (int k = 0; k < 3; k++) normals[t.v[k]] = normals[t.v[k]] + n;
    }
    V3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    std::vector<V3> pm(nv);
    for (int i = 0; i < nv; i++) {
      pm[i] = toModel(f.positions[i]);
      lo = {std::fmin(lo.x, pm[i].x), std::fmin(lo.y, pm[i].y), std::fmin(lo.z, pm[i].z)};
      hi = {std::fmax(hi.x, pm[i].x), std::fmax(hi.y, pm[i].y), std::fmax(hi.z, pm[i].z)};
    }
    // Without vertices the bounds still hold their start values.
    if (nv == 0) lo = hi = V3();
    // Each axis gets 255 steps per frame: a span of 51 gives a step of 0.2, and an offset of 10 is
    // stored as 50.
    V3 scale = (hi - lo) * (1.0f / 255.0f);
    float* sc[3] = {&scale.x, &scale.y, &scale.z};
    // A flat axis has no span; a nonzero step avoids dividing by zero below.
    for (float* s : sc)
      if (*s <= 0) *s = 1.0f / 255.0f;
    putF(b, scale.x);
    putF(b, scale.y);
    putF(b, scale.z);
    putF(b, lo.x);
    putF(b, lo.y);
    putF(b, lo.z);
    char name[16] = {0};
    // Only 15 characters fit, so a set name over 12 long loses digits.
    std::strncpy(name, f.name.c_str(), 15);
    b.insert(b.end(), name, name + 16);
    for (int i = 0; i < nv; i++) {
      V3 q = pm[i] - lo;
      b.push_back((unsigned char)std::lround(std::fmin(255.f, std::fmax(0.f, q.x / scale.x))));
      b.push_back((unsigned char)std::lround(std::fmin(255.f, std::fmax(0.f, q.y / scale.y))));
      b.push_back((unsigned char)std::lround(std::fmin(255.f, std::fmax(0.f, q.z / scale.z))));
      b.push_back((unsigned char)NormalTable::nearest(toModel(normals[i])));
    }
  }
  put32(b, 0);  // an empty GL command list: just its terminator
  return b;
}

bool Md2Model::write(const std::string& path) const {
  std::vector<unsigned char> b = encode();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose comes first so the file is closed even after a short write; its result also reports a
  // failed flush.
  return std::fclose(f) == 0 && ok;
}
