// Culling on a real context: which objects each mode keeps, the far-to-near order of
// blended objects, and the state the occlusion pass leaves behind.
// Sections: what each mode keeps and its depth order; the state the occlusion pass leaves; faded
// objects; occlusion against a reference.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FrameGrab.h"
#include "TestSupport.h"
#include "game/PushingSceneObject.h"
#include "math/Camera.h"
#include "math/ViewFrustum.h"
#include "math/ViewFrustumCoverage.h"
#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"

namespace {

// A small level: objects around a camera at (0, 2, 0) looking down -z.
struct Level {
  Camera camera{D3Vector(0, 2, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0)};
  LevelLoader loader;
  MD2Loader model;  // one 1 x 1 x 1 box, no file needed
  Texture opaque, clear;
  // Owns the objects, while the loader's lists hold plain pointers to them. Being declared after
  // the model and the textures, it is destroyed before them.
  std::vector<std::unique_ptr<SceneObject>> owned;

  Level() {
    // The box is centred on the origin, so an object's position is also the middle of its box; the
    // clip-space test relies on that.
    BoundingBox b;
    b.maxX = b.maxY = b.maxZ = 0.5f;
    b.minX = b.minY = b.minZ = -0.5f;
    model.bboxes.push_back(b);
    clear.transparent = true;
  }

  // Files the object in allObjects and in exactly one of the opaque and transparent lists. The
  // pointer returned stays valid as long as the Level does.
  SceneObject* add(const std::string& name, D3Vector at, bool transparent, bool pushing,
                   float size = 1.0f) {
    SceneObject* o = pushing ? new PushingSceneObject() : new SceneObject();
    owned.emplace_back(o);
    o->init(&model, transparent ? &clear : &opaque, &at, size);
    o->name = name;
    o->isPushing = pushing;
    loader.allObjects.push_back(o);
    (transparent ? loader.transparentObjects : loader.opaqueObjects).push_back(o);
    return o;
  }

  // The view of the frame: projection, then the camera's look-at.
  void view() {
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 640.0 / 480.0, 0.1, 500);
    // GL_MODELVIEW stays selected, so the camera's look-at does not end up in the projection
    // matrix.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.render();
  }

  // Empties only the result lists, so what they hold after a pass comes from that pass; the lists
  // filled by add() stay.
  void newFrame() {
    loader.visibleOpaqueObjects.clear();
    loader.visibleTransparentObjects.clear();
    loader.fadedObjects.clear();
  }
};

// Keeps the list's order, so comparing the result checks the drawing order as well as the
// contents.
std::vector<std::string> names(const std::vector<SceneObject*>& list) {
  std::vector<std::string> out;
  for (SceneObject* o : list) out.push_back(o->name);
  return out;
}

// Takes a copy, for comparing lists whose order does not matter.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The room of the culling rules: furniture, a creature and a plant behind the eye;
// a table, two glasses, a wall with a box hidden behind it, and a box off to the side
// in front.
void furnish(Level& level) {
  level.add("chair", D3Vector(0, 0, 5), false, false);
  level.add("human", D3Vector(0, 0, 6), false, true);
  level.add("plant", D3Vector(0, 2, 4), true, false);
  level.add("table", D3Vector(0, 0, -10), false, false);
  level.add("glass5", D3Vector(0, 2, -5), true, false);
  level.add("glass9", D3Vector(0, 2, -9), true, false);
  level.add("wall", D3Vector(0, 2, -20), false, false, 30.0f);
  level.add("hidden", D3Vector(0, 2, -60), false, false);
  // At distance 10 the view reaches only about 5.5 units to each side (10 * tan 22.5° * 4/3), so x
  // = 200 is far outside it.
  level.add("aside", D3Vector(200, 2, -10), false, false);
  for (SceneObject* o : level.loader.allObjects) o->render_boundingBox_OC(false, true);
}

// ---- what each mode keeps and its depth order ----

TEST(ViewFrustum, EachModeKeepsItsObjectsAndSortsFarToNear) {
  ScratchDir dir;
  // Mode 1 drops the human and the plant behind the eye but keeps the chair there. Modes -1 and 5
  // keep all nine objects. Mode 0 drops what lies behind or beside the view, yet keeps "hidden":
  // being covered by the wall is not expected to remove an object.
  struct Case {
    int mode;
    std::vector<std::string> opaque;       // any order
    std::vector<std::string> transparent;  // drawing order
  } cases[] = {
      {1, {"aside", "chair", "hidden", "table", "wall"}, {"glass9", "glass5"}},
      {-1, {"aside", "chair", "hidden", "human", "table", "wall"}, {"glass9", "glass5", "plant"}},
      {5, {"aside", "chair", "hidden", "human", "table", "wall"}, {"glass9", "glass5", "plant"}},
      {0, {"hidden", "table", "wall"}, {"glass9", "glass5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case gets a fresh level, so no depths or lists carry over from the mode before.
    Level level;
    furnish(level);
    // Names taken before the pass, so its own queries never start at 1.
    GLuint taken[7];
    glGenQueries(7, taken);
    ViewFrustum vf;
    vf.init(&level.camera, &level.loader);
    EXPECT_TRUE(vf.useBoxLists);
    level.view();
    level.newFrame();
    // The wall at 20 and the box at 60 are expected in every mode, so 12.5 must be stored in
    // cullDistance without cutting off these objects.
    vf.culling(c.mode, 12.5f);
    vf.depthSort();
    EXPECT_EQ(vf.cullDistance, 12.5f);
    EXPECT_EQ(sorted(names(level.loader.visibleOpaqueObjects)), sorted(c.opaque));
    // Compared unsorted, since blending depends on the order: depths 9, 5 and, for the plant
    // behind the eye, -4.
    EXPECT_EQ(names(level.loader.visibleTransparentObjects), c.transparent);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteQueries(7, taken);
  }
}

TEST(ViewFrustum, DepthIsTheDistanceAlongTheViewFromTheRightEye) {
  ScratchDir dir;
  // Third person: the eye sits 4 units behind the insect; depth culling measures from
  // there, the other modes from the insect itself.
  struct Case {
    int mode;
    float depth;
    bool drawnInZ;
  } cases[] = {{1, 7.0f, true}, {-1, 3.0f, true}, {0, 3.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Level level;
    level.camera.setThirdPersonView(true, 4.0f);
    SceneObject* glass = level.add("glass", D3Vector(0, 2, -3), true, false);
    // A creature between the eye and the insect is in front of the eye.
    SceneObject* human = level.add("human", D3Vector(0, 2, 2), false, true);
    for (SceneObject* o : level.loader.allObjects) o->render_boundingBox_OC(false, true);
    ViewFrustum vf;
    vf.init(&level.camera, &level.loader);
    level.view();
    level.newFrame();
    vf.culling(c.mode, 0);
    // The glass is at z = -3. From the eye at z = 4 that is 4 + 3 = 7, and from the insect at z =
    // 0 it is 3.
    EXPECT_NEAR(glass->depth, c.depth, 1e-4);
    if (c.mode == 1) {
      // 4 - 2 = 2: positive from the eye, although the human stands 2 units behind the insect.
      EXPECT_NEAR(human->depth, 2.0f, 1e-4);
      EXPECT_EQ(names(level.loader.visibleOpaqueObjects), std::vector<std::string>{"human"});
    }
  }
}

TEST(ViewFrustum, DepthCullingSkipsAnObjectWithoutADepth) {
  ScratchDir dir;
  Level level;
  // The NaN coordinate makes the depth NaN too, and every ordered comparison with NaN is false.
  // Added before "room", it also shows that the pass carries on after such an object.
  level.add("lost", D3Vector(NAN, 0, 0), false, false);
  level.add("room", D3Vector(0, 0, -3), false, false);
  ViewFrustum vf;
  vf.init(&level.camera, &level.loader);
  // Runs without view(), so mode 1 has to give this result without the frame's matrices being set
  // up.
  vf.culling(1, 0);
  EXPECT_EQ(names(level.loader.visibleOpaqueObjects), std::vector<std::string>{"room"});
}

// ---- the state the occlusion pass leaves ----

TEST(ViewFrustum, OcclusionPassRestoresStateAndClearsDepthEvenWithoutObjects) {
  ScratchDir dir;
  struct Case {
    bool withObjects;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withObjects);
    Level level;
    if (c.withObjects) furnish(level);
    ViewFrustum vf;
    vf.init(&level.camera, &level.loader);
    level.view();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glFrontFace(GL_CW);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Something in the depth buffer that the pass must clear.
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glVertex3f(-1, 1, -3);
    glVertex3f(1, 1, -3);
    glVertex3f(1, 3, -3);
    glVertex3f(-1, 3, -3);
    glEnd();
    glEnable(GL_CULL_FACE);
    level.newFrame();
    vf.culling(0, 0);

    EXPECT_FLOAT_EQ(FrameGrab::depths(320, 239, 1, 1)[0], 1.0f);
    GLint viewport[4], func, front;
    GLboolean mask[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_EQ(func, GL_LESS);
    EXPECT_EQ(front, GL_CW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    for (GLboolean m : mask) EXPECT_TRUE(m);
    EXPECT_EQ(level.loader.visibleOpaqueObjects.empty(), !c.withObjects);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
  }
}

// ---- faded objects ----

TEST(ViewFrustum, FadedObjectsAreSortedFarToNearToo) {
  ScratchDir dir;
  Level level;
  for (float d : {1.0f, 7.0f, 3.0f}) {
    SceneObject* o = level.add(std::to_string(int(d)), D3Vector(0, 0, -d), false, false);
    // Set by hand because no culling runs here; depthSort() has to order by this stored value.
    o->depth = d;
    level.loader.fadedObjects.push_back(o);
  }
  ViewFrustum vf;
  vf.init(&level.camera, &level.loader);
  vf.depthSort();
  EXPECT_EQ(names(level.loader.fadedObjects), (std::vector<std::string>{"7", "3", "1"}));
}

// Clip-space position of a world point under the current projection and view.
std::array<double, 4> clip(const double* proj, const double* mv, D3Vector p) {
  double eye[4], out[4];
  // GL stores matrices by column, so row r is found at r, 4 + r, 8 + r and 12 + r. The last term
  // is added unscaled because a point has w = 1.
  for (int r = 0; r < 4; r++) eye[r] = mv[r] * p.x + mv[4 + r] * p.y + mv[8 + r] * p.z + mv[12 + r];
  for (int r = 0; r < 4; r++)
    out[r] = proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
  // Not divided by w: a point is in the view volume when x, y and z each lie between -w and w, a
  // test that also holds up for points behind the eye.
  return {out[0], out[1], out[2], out[3]};
}

// ---- occlusion against a reference ----

TEST(ViewFrustum, OcclusionAgreesWithAClipSpaceReference) {
  ScratchDir dir;
  Level level;
  // Turning the camera on two axes keeps the view volume from lining up with the boxes, where a
  // mix-up of axes could go unnoticed.
  level.camera.rotateY(30);
  level.camera.rotateX(-10);
  // A fixed seed makes repeated runs of one build test the same scene.
  std::srand(7);
  auto rnd = [](float lo, float hi) { return lo + (hi - lo) * float(std::rand()) / RAND_MAX; };
  // Every third object is transparent, 100 of the 300, so both result lists are exercised.
  for (int i = 0; i < 300; i++)
    level.add(std::to_string(i), D3Vector(rnd(-80, 80), rnd(-20, 30), rnd(-80, 80)), i % 3 == 0,
              false, rnd(0.5f, 4.0f));
  for (SceneObject* o : level.loader.allObjects) o->render_boundingBox_OC(false, true);
  ViewFrustum vf;
  vf.init(&level.camera, &level.loader);
  level.view();
  // Read before the pass, so the reference uses the matrices from view() whatever culling does to
  // them.
  double proj[16], mv[16];
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  level.newFrame();
  vf.culling(0, 0);

  std::vector<SceneObject*> kept = level.loader.visibleOpaqueObjects;
  kept.insert(kept.end(), level.loader.visibleTransparentObjects.begin(),
              level.loader.visibleTransparentObjects.end());
  int inside = 0, outside = 0;
  for (SceneObject* o : level.loader.allObjects) {
    bool isKept = std::find(kept.begin(), kept.end(), o) != kept.end();
    BoundingBox b = o->getBBox(0, 1.0f);
    // Outside when all eight corners lie beyond one and the same clip plane.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 8; c++) {
      // The bits of c pick the corner: c = 5 sets bits 0 and 2 and gives maxX, minY, maxZ.
      D3Vector p(c & 1 ? b.maxX : b.minX, c & 2 ? b.maxY : b.minY, c & 4 ? b.maxZ : b.minZ);
      std::array<double, 4> q = clip(proj, mv, p);
      for (int axis = 0; axis < 3; axis++) {
        // Even slots count corners beyond the +w plane of an axis and odd slots those beyond -w,
        // so x uses 0 and 1, y 2 and 3, z 4 and 5.
        if (q[axis] > q[3]) beyond[2 * axis]++;
        if (q[axis] < -q[3]) beyond[2 * axis + 1]++;
      }
    }
    // A box is convex, so with all its corners past one plane no part of it can be in view.
    // Corners spread over several planes prove nothing.
    bool surelyOutside = std::find(std::begin(beyond), std::end(beyond), 8) != std::end(beyond);
    // Inside when the centre lies well within the view volume.
    std::array<double, 4> m = clip(proj, mv, o->getPosition());
    // The 0.8 keeps the centre away from the side planes: with w = 10, x and y must stay below 8
    // in size. w > 0 means in front of the eye.
    bool surelyInside = m[3] > 0 && std::fabs(m[0]) < 0.8 * m[3] && std::fabs(m[1]) < 0.8 * m[3] &&
                        std::fabs(m[2]) < m[3];
    // Boxes that are neither surely outside nor surely inside are not judged, since the reference
    // cannot decide them.
    if (surelyOutside) {
      outside++;
      EXPECT_FALSE(isKept) << o->name << " lies outside the view volume";
    } else if (surelyInside) {
      inside++;
      EXPECT_TRUE(isKept) << o->name << " lies inside the view volume";
    }
    if (isKept) {
      const auto& blended = level.loader.visibleTransparentObjects;
      bool inBlended = std::find(blended.begin(), blended.end(), o) != blended.end();
      // Checked for every kept object, borderline ones included: it is in the blended list exactly
      // when its texture is transparent.
      EXPECT_EQ(o->texture->transparent, inBlended) << o->name;
    }
  }
  // Without these minimums the test could pass with hardly any object judged.
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 100);
}

}  // namespace

// What the CPU decides for a box must be what the hardware query counts, whenever it
// decides at all; and it decides nearly every box, so the frame rarely waits.
TEST(ViewFrustum, CpuDecisionsMatchTheQueries) {
  ScratchDir dir;
  Level level;
  MD2Loader bar;  // a thin bar 30 long in x, from 0 to 30: turning it moves it off-axis
  BoundingBox b;
  b.maxX = 30.0f, b.minX = 0.0f;
  b.maxY = b.maxZ = 0.1f;
  b.minY = b.minZ = -0.1f;
  bar.bboxes.push_back(b);
  MD2Loader flat;  // no height at all: a floor seen exactly edge-on
  BoundingBox f;
  f.maxX = f.maxZ = 5.0f;
  f.minX = f.minZ = -5.0f;
  f.maxY = f.minY = 0.0f;
  flat.bboxes.push_back(f);
  struct Case {
    const char* name;
    D3Vector at;
    float size;
    MD2Loader* model;  // null: the unit box
    float turn;        // ROTONCEY= degrees, 0: none
    int samples;       // what the query counts: 1 some, 0 none, -1 either
    bool decided;      // the CPU answers without a query
  } cases[] = {
      {"ahead", D3Vector(0, 2, -10), 1.0f, nullptr, 0, 1, true},
      {"behind", D3Vector(0, 2, 10), 1.0f, nullptr, 0, 0, true},
      {"far aside", D3Vector(200, 2, -10), 1.0f, nullptr, 0, 0, true},
      {"beyond the far plane", D3Vector(0, 2, -600), 1.0f, nullptr, 0, 0, true},
      {"room round the eye", D3Vector(0, 2, 0), 30.0f, nullptr, 0, 1, true},
      {"holding the whole view volume", D3Vector(0, 2, 0), 2000.0f, nullptr, 0, 0, true},
      {"across the left edge", D3Vector(-6, 2, -10), 2.0f, nullptr, 0, 1, true},
      {"bar reaching into view", D3Vector(-25, 2, -20), 1.0f, &bar, 0, 1, true},
      {"bar turned away from view", D3Vector(-25, 2, -20), 1.0f, &bar, 180, 0, true},
      {"bar out of view", D3Vector(25, 2, -20), 1.0f, &bar, 0, 0, true},
      {"bar turned into view", D3Vector(25, 2, -20), 1.0f, &bar, 180, 1, true},
      {"speck in the distance", D3Vector(0.37f, 2.11f, -450), 0.01f, nullptr, 0, -1, false},
      {"floor edge-on", D3Vector(0, 2, -10), 1.0f, &flat, 0, -1, false},
  };
  for (const Case& c : cases) {
    SceneObject* o = level.add(c.name, c.at, false, false, c.size);
    if (c.model) o->model = c.model;
    o->rotOnceYSet = c.turn != 0;
    o->rotOnceY = c.turn;
  }
  std::srand(11);
  auto rnd = [](float lo, float hi) { return lo + (hi - lo) * float(std::rand()) / RAND_MAX; };
  const size_t named = level.loader.allObjects.size();
  for (int i = 0; i < 400; i++) {
    SceneObject* o =
        level.add("random " + std::to_string(i), D3Vector(rnd(-60, 60), rnd(-10, 14), rnd(-80, 40)),
                  false, false, rnd(0.05f, 3.0f));
    if (i % 2) o->model = &bar;
    o->rotOnceYSet = i % 3 != 0;
    o->rotOnceY = rnd(-180, 180);
  }
  for (SceneObject* o : level.loader.allObjects) o->render_boundingBox_OC(false, true);
  ViewFrustum vf;
  vf.init(&level.camera, &level.loader);
  level.view();

  std::vector<size_t> all(level.loader.allObjects.size());
  for (size_t i = 0; i < all.size(); i++) all[i] = i;
  std::vector<int> counted(all.size(), -1);
  vf.queryBoxes(all, counted);
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  ViewFrustumCoverage cpu(projection, modelview, ViewFrustum::kQueryViewport,
                          ViewFrustum::kQueryViewport);
  int decided = 0;
  for (size_t i = 0; i < all.size(); i++) {
    SceneObject* o = level.loader.allObjects[i];
    D3Vector p = o->getPosition();
    ViewFrustumCoverage::Result r = cpu.classify(o->boxListCorners, p.x, p.y, p.z);
    if (r != ViewFrustumCoverage::kUndecided) {
      decided++;
      EXPECT_EQ(r, counted[i]) << o->name;
    }
    if (i < named) {
      const Case& c = cases[i];
      if (c.samples >= 0) {
        EXPECT_EQ(counted[i], c.samples) << c.name;
      }
      if (c.decided) {
        EXPECT_NE(r, ViewFrustumCoverage::kUndecided) << c.name;
      }
    }
  }
  EXPECT_GT(decided, int(all.size() * 95 / 100));

  // The pass itself keeps exactly the boxes the queries count.
  level.newFrame();
  vf.culling(0, 0);
  std::vector<SceneObject*> expected;
  for (size_t i = 0; i < all.size(); i++)
    if (counted[i]) expected.push_back(level.loader.allObjects[i]);
  EXPECT_EQ(level.loader.visibleOpaqueObjects, expected);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
