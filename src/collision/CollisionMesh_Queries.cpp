// CollisionMesh queries: ray segments, spheres and other meshes against the
// placed model. Rays and spheres walk the four-wide tree in model coordinates (an
// affine map keeps a segment's parameter; a sphere stays round under a rotation,
// otherwise its triangles are tested in world coordinates); mesh pairs walk both
// binary trees in the first model's coordinates.
#include <algorithm>
#include <cmath>

#include "collision/CollisionMesh.h"
#include "collision/NodeProbes.h"
#include "collision/TriangleTests.h"

namespace kit {

namespace {

const int kStack = 2 * AabbTree::kMaxDepth + 4;

// The children set in `mask`, sorted by their keys (a stable sort, so equal keys
// keep ascending order); their count.
int nearestFirst(int mask, const float* key, int* order) {
  int count = 0;
  for (unsigned m = static_cast<unsigned>(mask); m; m &= m - 1) order[count++] = __builtin_ctz(m);
  for (int i = 1; i < count; ++i)  // at most four: insertion sort
    for (int j = i; j > 0 && key[order[j]] < key[order[j - 1]]; --j)
      std::swap(order[j], order[j - 1]);
  return count;
}

// Bit c set when child c of the node is a leaf.
int leafChildren(const QuadNode& n) {
#if defined(__SSE2__)
  __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n.count));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(counts, _mm_setzero_si128())));
#else
  int mask = 0;
  for (int c = 0; c < 4; ++c)
    if (n.count[c] > 0) mask |= 1 << c;
  return mask;
#endif
}

// The one walk of the four-wide tree, parameterised by what a query does:
// `enter(node, key)` gives the mask of the children it enters, with a key for each
// (how far along the query meets the child), and `leaf(first, end)` tests a leaf's
// triangle slots, returning true to end the walk. Both are lambdas over the
// query's own locals, which the compiler then keeps in registers as if the walk
// were written out in the query.
// With kNearFirst (a ray) the children are taken nearest first: inner children go
// on the stack, nearest on top, before the leaves are tested nearest first, and are
// asked for from memory at once, so that their fetch overlaps those tests. Sorting
// inner children and leaves apart gives each the same order as sorting them
// together. Otherwise (the sphere queries) the children are taken in child order,
// each pushed or tested as it comes, the order those queries have always had (it
// decides which of two equally near triangles they report); measured, the sorting
// and the prefetch only cost them time.
template <bool kNearFirst, class Enter, class Leaf>
__attribute__((always_inline)) inline void walkQuads(const QuadTree& quads, const Enter& enter,
                                                     const Leaf& leaf) {
  int stack[kStack * 2];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const QuadNode& n = quads.nodes[stack[--top]];
    float key[4];
    const int mask = enter(n, key);
    if (!mask) continue;
    if (!kNearFirst) {
      // Child order: one pass, each child pushed or tested as it comes.
      for (unsigned m = static_cast<unsigned>(mask); m; m &= m - 1) {
        const int c = __builtin_ctz(m);
        if (n.count[c] == 0)
          stack[top++] = n.index[c];
        else if (leaf(n.index[c], n.index[c] + n.count[c]))
          return;
      }
      continue;
    }
    const int leaves = mask & leafChildren(n);
    int order[4];
    if (const int inner = mask & ~leaves) {
      const int count = nearestFirst(inner, key, order);
      for (int i = count - 1; i >= 0; --i) {
        const int32_t child = n.index[order[i]];
        stack[top++] = child;
#if defined(__SSE2__)
        const char* at = reinterpret_cast<const char*>(&quads.nodes[child]);
        _mm_prefetch(at, _MM_HINT_T0);
        _mm_prefetch(at + 64, _MM_HINT_T0);
#endif
      }
    }
    if (leaves) {
      const int count = nearestFirst(leaves, key, order);
      for (int k = 0; k < count; ++k) {
        const int c = order[k];
        if (leaf(n.index[c], n.index[c] + n.count[c])) return;
      }
    }
  }
}

// The segment p + s * d, s in [s0, s1], clipped to the box; false if it misses.
bool clipToBox(const AabbNode& n, Vec3 p, Vec3 d, double& s0, double& s1) {
  const double pv[3] = {p.x, p.y, p.z}, dv[3] = {d.x, d.y, d.z};
  for (int a = 0; a < 3; ++a) {
    if (dv[a] == 0) {
      if (pv[a] < n.lo[a] || pv[a] > n.hi[a]) return false;
      continue;
    }
    double inv = 1.0 / dv[a];
    double ta = (n.lo[a] - pv[a]) * inv, tb = (n.hi[a] - pv[a]) * inv;
    if (ta > tb) std::swap(ta, tb);
    s0 = std::max(s0, ta);
    s1 = std::min(s1, tb);
    if (s0 > s1) return false;
  }
  return true;
}

// Separating-axis test of box A (model coordinates of the first model) against
// box B carried over by an affine map. Any axis is a valid witness, so the test
// stays conservative when the map is not a rotation.
class BoxPairTest {
 public:
  explicit BoxPairTest(const Affine& rel) : rel(rel) {
    Vec3 col[3];
    for (int k = 0; k < 3; ++k) col[k] = Vec3{rel.m[0][k], rel.m[1][k], rel.m[2][k]};
    Vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = unit(i);
    for (int k = 0; k < 3; ++k) axes[n++] = col[k];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) axes[n++] = cross(unit(i), col[k]);
    count = 0;
    for (int a = 0; a < 15; ++a) {
      Vec3 w = axes[a];
      if (!(dot(w, w) > 1e-24)) continue;  // parallel edges give no axis
      Axis& ax = list[count++];
      ax.w = w;
      ax.absW = Vec3{std::fabs(w.x), std::fabs(w.y), std::fabs(w.z)};
      ax.absWB =
          Vec3{std::fabs(dot(w, col[0])), std::fabs(dot(w, col[1])), std::fabs(dot(w, col[2]))};
      double scale = std::sqrt(dot(w, w));
      ax.slack = 1e-9 * scale;
    }
  }
  bool overlap(const AabbNode& a, const AabbNode& b) const {
    Vec3 ca{0.5 * (double(a.lo[0]) + a.hi[0]), 0.5 * (double(a.lo[1]) + a.hi[1]),
            0.5 * (double(a.lo[2]) + a.hi[2])};
    Vec3 ea{0.5 * (double(a.hi[0]) - a.lo[0]), 0.5 * (double(a.hi[1]) - a.lo[1]),
            0.5 * (double(a.hi[2]) - a.lo[2])};
    Vec3 cb{0.5 * (double(b.lo[0]) + b.hi[0]), 0.5 * (double(b.lo[1]) + b.hi[1]),
            0.5 * (double(b.lo[2]) + b.hi[2])};
    Vec3 eb{0.5 * (double(b.hi[0]) - b.lo[0]), 0.5 * (double(b.hi[1]) - b.lo[1]),
            0.5 * (double(b.hi[2]) - b.lo[2])};
    Vec3 t = rel.point(cb) - ca;
    for (int i = 0; i < count; ++i) {
      const Axis& ax = list[i];
      double reach = dot(ea, ax.absW) + dot(eb, ax.absWB);
      if (std::fabs(dot(t, ax.w)) > reach * (1 + 1e-9) + ax.slack) return false;
    }
    return true;
  }

 private:
  struct Axis {
    Vec3 w, absW, absWB;
    double slack;
  };
  const Affine& rel;
  Axis list[15];
  int count;
  static Vec3 unit(int i) {
    return Vec3{i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
  }
};

}  // namespace

bool CollisionMesh::rayCollision(const float* origin, const float* direction, bool closest,
                                 float segMin, float segMax) {
  clearResult();
  if (!ready()) return false;
  Vec3 o = vec(origin), d = vec(direction);
  if (!finite(o) || !finite(d) || dot(d, d) == 0 || std::isnan(segMin) || std::isnan(segMax) ||
      segMin > segMax)
    return false;
  Vec3 om = toModel.point(o), dm = toModel.vector(d);
  // Cut the segment to the model's box first, so that a nearly endless segment
  // does not turn into far-away end points that have lost their precision. A
  // segment whose ends already lie near the model needs no cut (and no divisions).
  double t0 = segMin, t1 = segMax;
  double reach = std::max(std::fabs(t0), std::fabs(t1)) *
                 std::max({std::fabs(dm.x), std::fabs(dm.y), std::fabs(dm.z)});
  bool near = std::max({std::fabs(om.x), std::fabs(om.y), std::fabs(om.z)}) + reach <= nearModel;
  if (!near && !clipToBox(tree.nodes[0], om, dm, t0, t1)) return false;
  // Every triangle is tested against these same two end points: watertight.
  Vec3 p = om + dm * t0, q = om + dm * t1;
  QuadSegmentProbe probe(p, q - p);
  double best = 2;  // hit parameter along p..q
  int bestSlot = -1;
  // Children nearest first; a hit ends an any-hit walk and shortens a nearest-hit one.
  auto enter = [&](const QuadNode& n, float* entry) {
    float limit = closest && bestSlot >= 0 ? float(best) * (1 + 1e-6f) + 1e-30f : 1.0f;
    return probe.enter(n, limit, entry);
  };
  auto leaf = [&](int first, int end) {
    for (int s = first; s < end; ++s) {
      double h;
      if (segmentTriangle(p, q, cornerOfSlot(s, 0), cornerOfSlot(s, 1), cornerOfSlot(s, 2),
                          leafNormal[s], h) &&
          h < best) {
        best = h;
        bestSlot = s;
        if (!closest) return true;
      }
    }
    return false;
  };
  walkQuads<true>(quads, enter, leaf);
  if (bestSlot < 0) return false;
  hitTriangle = leafTriangle[bestSlot];
  double tw = t0 + best * (t1 - t0);
  hitPoint = o + d * tw;
  return true;
}

bool CollisionMesh::sphereCollision(const float* centre, float radius) {
  clearResult();
  if (!ready()) return false;
  Vec3 c = vec(centre);
  double r = radius;
  if (!finite(c) || !(r >= 0) || !std::isfinite(r)) return false;
  Vec3 point;
  int slot;
  if (similar) {
    slot = nearestInModel(toModel.point(c), r / similarScale, point);
    point = toWorld.point(point);
  } else {
    slot = nearestInWorld(c, r, point);
  }
  if (slot < 0) return false;
  hitTriangle = leafTriangle[slot];
  hitPoint = point;
  return true;
}

int CollisionMesh::nearestInModel(Vec3 c, double r, Vec3& point) const {
  double best = r * r;
  // Culling runs in floats: a little slack covers their rounding of the centre.
  QuadPointProbe probe(c);
  float slack = 1e-6f * (probe.magnitude() + float(r)) + 1e-30f;
  float reach = float(r) + slack;
  float reach2 = reach * reach;
  int bestSlot = -1;
  auto enter = [&](const QuadNode& n, float*) { return probe.within(n, reach2); };
  // Every nearer triangle found shrinks the reach of the rest of the walk.
  auto leaf = [&](int first, int end) {
    for (int s = first; s < end; ++s) {
      Vec3 a = cornerOfSlot(s, 0);
      double h = dot(leafNormal[s], c - a);
      if (h * h > best) continue;  // the plane alone is too far
      Vec3 cp = closestPointOnTriangle(c, a, cornerOfSlot(s, 1), cornerOfSlot(s, 2));
      Vec3 off = cp - c;
      double d2 = dot(off, off);
      if (d2 < best || (bestSlot < 0 && d2 <= best)) {
        best = d2;
        bestSlot = s;
        point = cp;
        float nearer = float(std::sqrt(best)) + slack;
        reach2 = std::min(reach2, nearer * nearer);
      }
    }
    return false;
  };
  walkQuads<false>(quads, enter, leaf);
  return bestSlot;
}

int CollisionMesh::nearestInWorld(Vec3 c, double r, Vec3& point) const {
  Vec3 cm = toModel.point(c);
  QuadPointProbe probe(cm);
  // The model-space reach bounds the world sphere under any stretch of the placement.
  float rm = float(r * shrink * (1 + 1e-6)) + 1e-6f * (probe.magnitude() + 1.0f);
  float rm2 = rm * rm;
  double best = r * r;
  int bestSlot = -1;
  auto enter = [&](const QuadNode& n, float*) { return probe.within(n, rm2); };
  // Triangles are placed in the world one by one.
  auto leaf = [&](int first, int end) {
    for (int s = first; s < end; ++s) {
      Vec3 a = toWorld.point(cornerOfSlot(s, 0)), b = toWorld.point(cornerOfSlot(s, 1)),
           e = toWorld.point(cornerOfSlot(s, 2));
      Vec3 cp = closestPointOnTriangle(c, a, b, e);
      Vec3 off = cp - c;
      double d2 = dot(off, off);
      if (d2 < best || (bestSlot < 0 && d2 <= best)) {
        best = d2;
        bestSlot = s;
        point = cp;
      }
    }
    return false;
  };
  walkQuads<false>(quads, enter, leaf);
  return bestSlot;
}

bool CollisionMesh::collision(CollisionModel3D* other, int accuracyDepth, int maxProcessingTime,
                              const float* otherTransform) {
  clearResult();
  auto* mesh = dynamic_cast<CollisionMesh*>(other);
  if (!mesh || !ready() || !mesh->finalized || mesh->tree.empty()) return false;
  Affine place = mesh->toWorld;
  if (otherTransform) {
    place = Affine::fromColumnMajor(otherTransform);
    Affine unused;
    if (!place.inverse(unused)) return false;
  } else if (!mesh->placed) {
    return false;
  }
  return meshAgainstMesh(*mesh, place);
}

bool CollisionMesh::meshAgainstMesh(const CollisionMesh& other, const Affine& otherToWorld) {
  Affine rel = toModel.after(otherToWorld);  // other's model -> this model
  BoxPairTest boxes(rel);
  int stack[2 * kStack][2];
  int top = 0;
  stack[top][0] = 0;
  stack[top][1] = 0;
  ++top;
  Vec3 mine[3], theirs[3];
  while (top > 0) {
    --top;
    int ia = stack[top][0], ib = stack[top][1];
    const AabbNode& a = tree.nodes[ia];
    const AabbNode& b = other.tree.nodes[ib];
    if (!boxes.overlap(a, b)) continue;
    if (a.count > 0 && b.count > 0) {
      for (int sb = b.index; sb < b.index + b.count; ++sb) {
        for (int k = 0; k < 3; ++k) theirs[k] = rel.point(other.cornerOfSlot(sb, k));
        for (int sa = a.index; sa < a.index + a.count; ++sa) {
          for (int k = 0; k < 3; ++k) mine[k] = cornerOfSlot(sa, k);
          Vec3 point;
          if (trianglesIntersect(mine, theirs, point)) {
            hitTriangle = leafTriangle[sa];
            hitOtherTriangle = other.leafTriangle[sb];
            hitOther = &other;
            hitOtherToWorld = otherToWorld;
            hitPoint = toWorld.point(point);
            return true;
          }
        }
      }
      continue;
    }
    // Descend into the larger box (by half surface), or the one that is not a leaf.
    bool splitA;
    if (a.count > 0)
      splitA = false;
    else if (b.count > 0)
      splitA = true;
    else
      splitA = (a.hi[0] - a.lo[0]) + (a.hi[1] - a.lo[1]) + (a.hi[2] - a.lo[2]) >=
               (b.hi[0] - b.lo[0]) + (b.hi[1] - b.lo[1]) + (b.hi[2] - b.lo[2]);
    if (splitA) {
      stack[top][0] = a.index;
      stack[top++][1] = ib;
      stack[top][0] = a.index + 1;
      stack[top++][1] = ib;
    } else {
      stack[top][0] = ia;
      stack[top++][1] = b.index;
      stack[top][0] = ia;
      stack[top++][1] = b.index + 1;
    }
  }
  return false;
}

}  // namespace kit
