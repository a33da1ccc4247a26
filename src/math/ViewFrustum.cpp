// ViewFrustum: the three culling modes over the level loader's object lists and the
// far-to-near sort of what is blended.
#include "math/ViewFrustum.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/Camera.h"
#include "math/ViewFrustumCoverage.h"
#include "render/SceneObject.h"
#include "render/Texture.h"
#include "world/LevelLoader.h"

namespace {

// Distance of the object in front of the eye along the view direction.
float depthOf(SceneObject* object, D3Vector eye, D3Vector view) {
  // The result is signed: with the eye at the origin and a unit view of (0, 0, -1), an object at z
  // = -5 gets 5 and one at z = 5 gets -5, so a negative depth means behind the eye.
  return object->getPosition().getDepth(eye, view);
}

bool isTransparent(SceneObject* object) {
  return object->texture != nullptr && object->texture->transparent;
}

}  // namespace

void ViewFrustum::init(Camera* cam, LevelLoader* levelLoader) {
  camera = cam;
  loader = levelLoader;
  cullDistance = 0.0f;
  useBoxLists = true;
}

// Each mode appends to visibleTransparentObjects, so the visible lists must be empty on entry or
// objects are listed twice.
void ViewFrustum::culling(int mode, float distance) {
  cullDistance = distance;
  if (camera == nullptr || loader == nullptr) return;
  if (mode == 0) {
    occlusionQuery();
  } else if (mode == 1) {
    zculling();
  } else {
    noculling();
  }
}

void ViewFrustum::noculling() {
  D3Vector eye = camera->getPosition();
  D3Vector view = camera->getViewVector();
  for (SceneObject* object : loader->transparentObjects) {
    object->depth = depthOf(object, eye, view);
    loader->visibleTransparentObjects.push_back(object);
  }
  loader->visibleOpaqueObjects = loader->opaqueObjects;
}

void ViewFrustum::zculling() {
  D3Vector eye = camera->get3rdPersonPosition();
  D3Vector view = camera->getViewVector();
  for (SceneObject* object : loader->opaqueObjects) {
    float depth = depthOf(object, eye, view);
    object->depth = depth;
    // A NaN depth fails the comparison below, but a room or a piece of furniture would still get
    // in through the second condition.
    if (std::isnan(depth)) continue;
    // Behind the eye only creatures and force objects go; rooms and furniture may
    // still reach into view from behind.
    if (depth >= 0 || !object->isPushingSceneObject())
      loader->visibleOpaqueObjects.push_back(object);
  }
  for (SceneObject* object : loader->transparentObjects) {
    float depth = depthOf(object, eye, view);
    object->depth = depth;
    // NaN fails this comparison as well, which keeps it out of the list that depthSort orders.
    if (depth >= 0) loader->visibleTransparentObjects.push_back(object);
  }
}

void ViewFrustum::occlusionQuery() {
  std::vector<SceneObject*>& objects = loader->allObjects;
  const size_t n = objects.size();
  // Most boxes are plainly inside or outside the view volume: the CPU decides those
  // exactly as the query would count them, and only the few left to rounding are
  // drawn, so the frame seldom waits on the pipeline.
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  const ViewFrustumCoverage coverage(projection, modelview, kQueryViewport, kQueryViewport);
  std::vector<int> seen(n, 0);
  std::vector<size_t> asked;
  for (size_t i = 0; i < n; i++) {
    SceneObject* o = objects[i];
    // A box never compiled draws nothing, so its query would count nothing.
    if (!useBoxLists || o->boxList == 0 || !o->boxListHasBox) {
      if (!useBoxLists || o->boxList != 0) asked.push_back(i);
      continue;
    }
    const D3Vector p = o->getPosition();
    const ViewFrustumCoverage::Result r = coverage.classify(o->boxListCorners, p.x, p.y, p.z);
    if (r == ViewFrustumCoverage::kUndecided)
      asked.push_back(i);
    else
      seen[i] = r == ViewFrustumCoverage::kSamples ? 1 : 0;
  }
  if (!asked.empty()) queryBoxes(asked, seen);

  D3Vector eye = camera->getPosition();
  D3Vector view = camera->getViewVector();
  for (size_t i = 0; i < n; i++) {
    if (!seen[i]) continue;
    SceneObject* object = objects[i];
    object->depth = depthOf(object, eye, view);
    if (isTransparent(object)) {
      loader->visibleTransparentObjects.push_back(object);
    } else {
      loader->visibleOpaqueObjects.push_back(object);
    }
  }
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ViewFrustum::queryBoxes(const std::vector<size_t>& asked, std::vector<int>& seen) {
  std::vector<SceneObject*>& objects = loader->allObjects;
  GLsizei n = static_cast<GLsizei>(asked.size());
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  std::vector<GLuint> queries(asked.size(), 0);
  glGenQueries(n, queries.data());

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glFrontFace(GL_CCW);
  glViewport(0, 0, kQueryViewport, kQueryViewport);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_ALWAYS);
  glDisable(GL_LIGHTING);

  // Every query is issued before the first result is read, so the pipeline runs them together.
  for (GLsizei i = 0; i < n; i++) {
    glBeginQuery(GL_SAMPLES_PASSED, queries[i]);
    objects[asked[i]]->render_boundingBox_OC(useBoxLists, false);
    glEndQuery(GL_SAMPLES_PASSED);
  }
  for (GLsizei i = 0; i < n; i++) {
    GLuint samples = 0;
    glGetQueryObjectuiv(queries[i], GL_QUERY_RESULT, &samples);
    seen[asked[i]] = samples != 0 ? 1 : 0;
  }

  glDeleteQueries(n, queries.data());
  glPopAttrib();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Strictly greater, as std::sort requires: two objects of equal depth must both answer false.
bool ViewFrustum::sortByDepth(SceneObject* a, SceneObject* b) { return a->depth > b->depth; }

// Works on the depths stored during culling, so culling has to run first in a frame.
void ViewFrustum::depthSort() {
  if (loader == nullptr) return;
  std::sort(loader->visibleTransparentObjects.begin(), loader->visibleTransparentObjects.end(),
            sortByDepth);
  std::sort(loader->fadedObjects.begin(), loader->fadedObjects.end(), sortByDepth);
}
