// SceneObject: placement, path following, rotation, animation stepping with
// set switching and stops, drawing in the three render modes, collision shapes
// and the occlusion box. Stepping is kept apart from drawing so it runs headless.
// Sections: construction and placement; rotation and paths; animation sets and stops; stepping and
// drawing; collision shapes and the placement matrix; occlusion box.
#include "render/SceneObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "app/Platform.h"
#include "render/MD2Loader.h"
#include "render/Texture.h"

D3Vector SceneObject::lightnormals[kMd2NormalCount];
bool SceneObject::lightnormals_loaded = false;
void (*SceneObject::drawObserver)(SceneObject*, int) = nullptr;

namespace {
const double kPi = 3.14159265358979323846;

// out = a * b for column-major 4x4 matrices.
void mult(const float* a, const float* b, float* out) {
  // The product is built in r first because rotateBy passes the same array as a and out; writing
  // straight to out would overwrite terms still to be read.
  float r[16];
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  std::copy(r, r + 16, out);
}

// m = m * rotation by deg about the unit axis (x, y, z), as the fixed pipeline does.
void rotateBy(float* m, double deg, float x, float y, float z) {
  float c = static_cast<float>(std::cos(deg * kPi / 180.0));
  float s = static_cast<float>(std::sin(deg * kPi / 180.0));
  float t = 1.0f - c;
  // Laid out column by column, so r[1] is row 1 of column 0. The formula needs a unit axis;
  // another length would distort the matrix.
  float r[16] = {t * x * x + c,
                 t * x * y + s * z,
                 t * x * z - s * y,
                 0,
                 t * x * y - s * z,
                 t * y * y + c,
                 t * y * z + s * x,
                 0,
                 t * x * z + s * y,
                 t * y * z - s * x,
                 t * z * z + c,
                 0,
                 0,
                 0,
                 0,
                 1};
  mult(m, r, m);
}

// Keeps an angle in [0, 360] however far one step turned it.
double wrapAngle(double a) {
  // Both ends are kept: 360 stays 360, 725 becomes 5 and -30 becomes 330. fmod keeps the sign of
  // its input, hence the second correction.
  if (a > 360.0 || a < 0.0) {
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
  }
  return a;
}

// Sign of a component the way path following compares directions.
int signOf(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}  // namespace

// ---- construction and placement ----

SceneObject::SceneObject() {
  // The table is static, so the first object fills it for all later ones. emitVertex looks normals
  // up in it by the index stored with each frame vertex.
  if (!lightnormals_loaded) {
    for (int i = 0; i < kMd2NormalCount; ++i)
      lightnormals[i].setXYZ(MD2Loader::normalTable[i][0], MD2Loader::normalTable[i][1],
                             MD2Loader::normalTable[i][2]);
    lightnormals_loaded = true;
  }
}

SceneObject::~SceneObject() {
  // An object whose box was not compiled makes no GL call here. The model and texture are not
  // owned and stay untouched.
  if (boxList != 0) glDeleteLists(boxList, 1);
}

void SceneObject::init(MD2Loader* m, Texture* t, D3Vector* p, float s) {
  // A null position keeps the present placement. Setting both positions together keeps the
  // placement from reading as a movement.
  if (p) {
    position = *p;
    lastPosition = *p;
  }
  model = m;
  scale = s;
  texture = t;
  // Clears the player mark, so isPlayer has to be set after init, not before.
  isPlayer = false;
}

void SceneObject::setPosition(D3Vector p, bool alsoLast) {
  position = p;
  if (alsoLast) lastPosition = p;
}

D3Vector SceneObject::getPosition() { return position; }
D3Vector SceneObject::getLastPosition() { return lastPosition; }
int SceneObject::getSign(float v) { return signOf(v); }
bool SceneObject::isPushingSceneObject() { return isPushing; }

// ---- rotation and paths ----

void SceneObject::rotate(D3Vector speed) {
  rotationSpeed = speed;
  rotating = true;
}
void SceneObject::stopRotating() { rotating = false; }
bool SceneObject::isRotating() { return rotating; }

void SceneObject::translate(D3Vector* points, int count, float speed, bool loop) {
  // An empty path is treated as a request to stop, which also drops a path already being followed.
  if (!points || count <= 0) {
    stopTranslating();
    return;
  }
  pathPoints.assign(points, points + count);
  pathCount = count;
  pathSpeed = speed;
  pathLoop = loop;
  pathIndex = 0;
  // Lets the first step skip the direction comparison in performTranslation, since lastDirection
  // still belongs to an earlier segment.
  newSegment = true;
  translating = true;
  reachDistance = 0.1f;
}

void SceneObject::stopTranslating() {
  pathPoints.clear();
  pathPoints.shrink_to_fit();
  pathCount = 0;
  pathIndex = 0;
  translating = false;
  pathLoop = false;
}

bool SceneObject::isTranslating() { return translating; }

D3Vector SceneObject::getViewingVector() {
  // Needs the angle in [0, 360], as wrapAngle leaves it, because the signs below are picked by
  // quadrant. At 0 the result is (0, 0, -1), at 90 (-1, 0, 0) and at 270 (1, 0, 0).
  double theta = angles[1];
  double c = std::fabs(std::cos(theta * kPi / 180.0));
  double z = (theta > 90.0 && theta < 270.0) ? c : -c;
  // x follows from x² + z² = 1; the clamp below keeps rounding from handing sqrt a negative
  // number.
  double rest = 1.0 - z * z;
  double x = std::sqrt(rest > 0.0 ? rest : 0.0);
  if (!(theta > 180.0 && theta < 360.0)) x = -x;
  D3Vector v(static_cast<float>(x), 0.0f, static_cast<float>(z));
  v.normalize();
  return v;
}

// ---- animation sets and stops ----

void SceneObject::setAnims(std::vector<Animation*> sets, int count) {
  anims.clear();
  int n = std::min(count, static_cast<int>(sets.size()));
  for (int i = 0; i < n; ++i) {
    // A null entry still gets a default Animation, so set numbers keep matching the caller's list.
    Animation a;
    if (sets[i]) {
      a.name = sets[i]->name;
      a.fps = sets[i]->fps;
      a.first = sets[i]->first;
      a.last = sets[i]->last;
      a.current = sets[i]->current;
    }
    a.time = 0.0;
    a.blend = 0.0;
    a.next = a.current;
    anims.push_back(a);
  }
  animCount = static_cast<int>(anims.size());
  // The new list may be shorter than the old one; the index must stay valid for the next step.
  if (currentAnim >= animCount) currentAnim = 0;
}

void SceneObject::animate(int set, bool loop) {
  animating = true;
  currentAnim = (set >= 0 && set < animCount) ? set : 0;
  loopAnim = loop;
  stopped = false;
  // Without sets the object still counts as animating, but there are no counters to reset and
  // stepAnimation returns at once.
  if (animCount == 0) return;
  Animation& a = anims[currentAnim];
  a.time = 0.0;
  a.current = a.first;
  a.next = a.first + 1;
  a.blend = 0.0;
}

void SceneObject::setNextAnimation(int set, bool loop) {
  // An unknown set becomes 0, which stepAnimation reads as no follow-up. Set 0 therefore cannot be
  // queued here; it is started through animate.
  nextAnim = (set >= 0 && set < animCount) ? set : 0;
  nextAnimLoop = loop;
}

void SceneObject::restartAnimation() {
  // Frame counters, time and blend are left as they are, so playback resumes at the same point.
  animating = true;
  loopAnim = true;
  stopped = false;
}

void SceneObject::stopAnimationLoop() { loopAnim = false; }
// From now on shownFrames returns frozenFrame rather than the pair that was playing.
void SceneObject::stopAnimating() { animating = false; }
bool SceneObject::isAnimating() { return animating; }

int SceneObject::clampFrame(int frame) {
  // Without a model or frames the result is 0, which is then not a valid index; emitVertex checks
  // the frame count for that reason.
  int count = model ? model->frameCount() : 0;
  if (count == 0 || frame < 0) return 0;
  return frame >= count ? count - 1 : frame;
}

void SceneObject::stopAnimationAtNextFrame() {
  if (animCount > 0) {
    if (currentAnim < 0 || currentAnim >= animCount) currentAnim = 0;
    const Animation& a = anims[currentAnim];
    // Remembers where the animation stood, so that checkAnimationStop can tell when the current
    // frame has changed. With current 5 and next 6, stopFrame is 6 and the delta is -1.
    stopFrame = a.next;
    stopFrameDelta = a.current - a.next;
    // The frame after a set that ends the model does not exist: its last frame stays.
    frozenFrame = model ? clampFrame(a.next) : a.next;
  }
  stopPending = true;
  stopTranslating();
  rotating = false;
}

void SceneObject::checkAnimationStop() {
  if (!stopPending) return;
  // Repeated while the stop is pending, so a path or rotation started after the request is dropped
  // too.
  stopTranslating();
  rotating = false;
  if (animCount == 0) return;
  Animation& a = anims[currentAnim];
  // Equality means current has not moved since the request. With stopFrame 6 and delta -1, current
  // 5 gives -1 and waits; current 6 gives 0 and the stop completes.
  if (a.current - stopFrame == stopFrameDelta) return;
  animating = false;
  stopPending = false;
  loopAnim = false;
  a.blend = 0.0;
  a.time = 0.0;
  stopped = true;
  if (!model) return;
  // Loads the resting frame into the model's arrays, with the same frame on both sides so that no
  // blend remains.
  if (model->renderMode == 1) model->performance.animate(frozenFrame, frozenFrame, 0.0);
  if (model->renderMode == 2) model->performance.animateVBO(frozenFrame, frozenFrame, 0.0);
}

// ---- stepping and drawing ----

bool SceneObject::stepAnimation(double dt) {
  if (animCount == 0) return false;
  if (currentAnim < 0 || currentAnim >= animCount) currentAnim = 0;
  Animation* a = &anims[currentAnim];
  rebase = false;
  int steps = 0;
  // time holds the seconds into the present frame pair and blend is that time in frames. At 10
  // fps, time 0.05 and dt 0.2 give blend 2.5, so 2 steps are taken, leaving blend 0.5 and time
  // 0.05. A blend of exactly 1 takes no step yet.
  if (a->fps > 0) {
    a->time += dt;
    a->blend = a->fps * a->time;
    if (a->blend > 1.0) {
      // The same count as taking one off while above one, without a long loop.
      double whole = std::ceil(a->blend - 1.0);
      // The cap keeps the conversion to int in range; the clamp below then holds the blend at 1
      // for whatever the cap left over.
      steps = whole > 1e6 ? 1000000 : static_cast<int>(whole);
      a->blend -= steps;
      if (a->blend > 1.0) a->blend = 1.0;
      // The first step after a set switch ends the blend between the two sets; current still
      // counts in the old set and is put right further down.
      if (justSwitched) {
        justSwitched = false;
        rebase = true;
      }
    }
    a->time -= static_cast<double>(steps) / a->fps;
  } else {
    a->blend = 0.0;  // a set without a positive rate stands still
  }
  a->current += steps;
  a->next += steps;

  if (a->next > a->last && !loopAnim) {
    // A non-looping set has run out. Without a queued set it asks for a stop; otherwise it
    // switches below.
    if (nextAnim <= 0) {
      // A stop already requested stands; asking again would move its frame on.
      if (!stopPending) stopAnimationAtNextFrame();
    } else {
      if (a->current > a->last) {
        // Carries the overshoot over to the start of the set: with frames 10 to 19, current 21
        // becomes 21 - 19 + 10 - 1 = 11. A step longer than the whole set is held at the last
        // frame.
        a->current = a->current - a->last + a->first - 1;
        if (a->current > a->last) a->current = a->last;
      }
      int n = nextAnim < animCount ? nextAnim : 0;
      Animation& b = anims[n];
      // The new set starts with the old set's frame as current and its own first frame as next, so
      // the motion blends across the switch. Time and blend carry over to keep the pace.
      b.current = a->current;
      b.next = b.first;
      b.time = a->time;
      b.blend = a->blend;
      justSwitched = true;
      currentAnim = n;
      nextAnim = -1;
      loopAnim = nextAnimLoop;
      nextAnimLoop = false;
      a = &anims[currentAnim];
    }
  }
  // Skipped right after a switch, because current then still names a frame of the old set and does
  // not fit the new set's range.
  if (a->current > a->last && !justSwitched) {
    a->current = a->current - a->last + a->first - 1;
    if (a->current > a->last) a->current = a->last;
  }
  if (rebase) {
    // Moves current into the new set. After a switch to a set starting at 50, one step makes next
    // 51 and current 51 - 1 = 50.
    a->current = a->next - steps;
    rebase = false;
  }
  if (a->next > a->last && !justSwitched) {
    if (stopPending) {
      // The set ran out: blend on into the frame it stops at, not back to its start.
      a->next = frozenFrame;
    } else {
      a->next = a->next - a->last + a->first - 1;
      if (a->next > a->last) a->next = a->first;
    }
  }
  // Uses the last set's end as the end of the model's frames, which assumes the sets are listed in
  // frame order.
  const int modelLast = anims.back().last;
  if (a->current > modelLast) a->current = a->first;
  if (a->next > modelLast && !stopPending) a->next = a->first;
  // Runs after all wrapping, so it compares the final current frame with the one remembered at the
  // request.
  checkAnimationStop();
  return steps > 0;
}

void SceneObject::performAnimation(bool advance, double dt, int vertex) {
  // Steps of half a second or more are dropped, so a long pause does not make the animation jump.
  if (advance && dt != 0.0 && dt < 0.5) stepAnimation(dt);
  // A vertex of -1 means advance without drawing, which is how both per-frame paths call this.
  if (vertex < 0 || !animating || !model || model->renderMode != 0) return;
  int c, n;
  double b;
  shownFrames(c, n, b);
  emitVertex(vertex, c, n, b);
}

void SceneObject::shownFrames(int& current, int& next, double& blend) {
  if (animating && animCount > 0) {
    // Frames are clamped because next may point past the model's end. If both land on the same
    // frame the blend becomes 0, so equal pictures give equal arguments to the shared arrays.
    const Animation& a = anims[currentAnim < animCount && currentAnim >= 0 ? currentAnim : 0];
    current = clampFrame(a.current);
    next = clampFrame(a.next);
    blend = current == next ? 0.0 : a.blend;
    return;
  }
  current = next = clampFrame(frozenFrame);
  blend = 0.0;
}

void SceneObject::emitVertex(int vertex, int current, int next, double blend) {
  // Guards the frame lookup below; current and next themselves must already be clamped, as
  // shownFrames does.
  if (!model || vertex < 0 || vertex >= model->vertexCount() || model->frameCount() == 0) return;
  const D3Vector& c = model->frames[current][vertex];
  const D3Vector& n = model->frames[next][vertex];
  // The vertex carries its normal as a table index; one outside the table falls back to entry 0.
  const D3Vector& nc = lightnormals[c.l >= 0 && c.l < kMd2NormalCount ? c.l : 0];
  const D3Vector& nn = lightnormals[n.l >= 0 && n.l < kMd2NormalCount ? n.l : 0];
  if (current == next) {
    glNormal3f(nc.x, nc.y, nc.z);
    glVertex3f(c.x, c.y, c.z);
    return;
  }
  // Same arithmetic as the shared arrays' blend, so every render mode draws alike.
  const float b = static_cast<float>(blend);
  // The blend weighs the next frame: with 0.25, a coordinate going from 4 to 8 is drawn at 5.
  const float a = 1.0f - b;
  glNormal3f(nn.x * b + nc.x * a, nn.y * b + nc.y * a, nn.z * b + nc.z * a);
  glVertex3f(n.x * b + c.x * a, n.y * b + c.y * a, n.z * b + c.z * a);
}

void SceneObject::moveAlong(double dt) {
  D3Vector& d = translation.direction;
  // d refers to translation.direction, so the stored direction becomes a unit vector too. At speed
  // 2 and dt 0.05 the object moves 0.1 units.
  d.normalize();
  position.x = static_cast<float>(position.x + d.x * dt * pathSpeed);
  position.y = static_cast<float>(position.y + d.y * dt * pathSpeed);
  position.z = static_cast<float>(position.z + d.z * dt * pathSpeed);
  translation.lastDirection = d;
}

void SceneObject::performTranslation(double dt) {
  // Set before the checks, so a call that moves nothing still counts as this frame's path step.
  translatedThisFrame = true;
  // Written as a negated comparison so that a NaN step is refused along with long ones.
  if (!translating || !(dt < 0.1)) return;
  if (pathIndex < 0 || pathIndex >= static_cast<int>(pathPoints.size())) {
    stopTranslating();
    return;
  }
  translation.direction = pathPoints[pathIndex] - position;
  float d = translation.direction.length();
  if (!(d < reachDistance)) {
    // The first move toward a point has no earlier direction to compare with, so it goes ahead
    // unchecked.
    if (newSegment) {
      moveAlong(dt);
      newSegment = false;
      return;
    }
    const D3Vector& dir = translation.direction;
    const D3Vector& last = translation.lastDirection;
    // Detects overshoot. With 0.12 left and a step of 0.25, the point ends up 0.13 behind: too far
    // to count as reached, but the direction has flipped sign. The position is not pulled back;
    // the next segment starts from there.
    if (signOf(dir.x) == signOf(last.x) && signOf(dir.y) == signOf(last.y) &&
        signOf(dir.z) == signOf(last.z)) {
      moveAlong(dt);
      return;
    }
    // A component changed sign: the point lies behind, it was passed.
  }
  pathIndex += 1;
  newSegment = true;
  if (pathIndex >= pathCount) {
    if (pathLoop) {
      pathIndex = 0;
    } else {
      // The points stay stored after the end of a path that does not loop; stopTranslating
      // releases them.
      translating = false;
    }
  }
  translation.lastDirection = translation.direction;
}

void SceneObject::advanceRotation(double dt) {
  if (!rotating) return;
  angles[0] = wrapAngle(angles[0] + rotationSpeed.x * dt);
  angles[1] = wrapAngle(angles[1] + rotationSpeed.y * dt);
  angles[2] = wrapAngle(angles[2] + rotationSpeed.z * dt);
}

void SceneObject::performRotation(double dt) {
  advanceRotation(dt);
  // The order y, z, x must match placementMatrix, or collision tests would use a different
  // orientation from the one drawn.
  glRotated(angles[1], 0, 1, 0);
  glRotated(angles[2], 0, 0, 1);
  glRotated(angles[0], 1, 0, 0);
}

void SceneObject::advanceUndrawn(double dt) {
  // Skips the path step if it was already made this frame; the flag is cleared below for the next
  // one.
  if (!translatedThisFrame) performTranslation(dt);
  advanceRotation(dt);
  if (animating) performAnimation(true, dt, -1);
  translatedThisFrame = false;
  if (dt != 0.0) lastPosition = position;
  sound.setPosition(&position);
}

void SceneObject::render_glcmd(double dt) {
  glPushMatrix();
  // Only what a draw changes (colour, normal and coordinates, material, enables, the
  // bound texture) is saved: restoring every group would make the driver check all of
  // its state again before each object.
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
  if (!translatedThisFrame) performTranslation(dt);
  glTranslatef(position.x, position.y, position.z);
  performRotation(dt);
  if (model && model->modelRotationSet) glRotatef(model->modelRotation, 0, 1, 0);
  if (rotOnceYSet) glRotatef(rotOnceY, 0, 1, 0);
  glRotatef(-90.0f, 1, 0, 0);
  glRotatef(-90.0f, 0, 0, 1);
  glScalef(scale, scale, scale);
  if (model) model->drawMat(useMaterialList, false);
  const bool cullWasOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  if (cullWasOn != backfaceCulling) {
    if (backfaceCulling)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->ShowImage() : 0);

  // The step is made once, before any corner, and the frames it leaves are the
  // ones every corner of this draw uses (also when the step ended the animation).
  if (animating) performAnimation(true, dt, -1);
  int current, next;
  double blend;
  shownFrames(current, next, blend);
  if (model && model->frameCount() > 0) {
    if (drawObserver) drawObserver(this, current);
    if (model->renderMode == 0) {
      const float sw = static_cast<float>(model->header.skinwidth);
      const float sh = static_cast<float>(model->header.skinheight);
      glBegin(GL_TRIANGLES);
      for (int i = 0; i < model->triangleCount(); ++i) {
        const md2_triangle_t& t = model->triangles[i];
        for (int k = 0; k < 3; ++k) {
          const md2_texCoord_t& st = model->texCoords[t.st[k]];
          glTexCoord2f(st.s / sw, st.t / sh);
          emitVertex(t.vertex[k], current, next, blend);
        }
      }
      glEnd();
    } else if (model->renderMode == 1) {
      model->performance.animate(current, next, blend);
      model->performance.drawIndexedVA();
    } else if (model->renderMode == 2) {
      model->performance.animateVBO(current, next, blend);
      model->performance.drawVBO();
    }
  }
  glDisable(GL_TEXTURE_2D);
  if (cullWasOn)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glPopAttrib();
  glPopMatrix();
  translatedThisFrame = false;
  if (dt != 0.0) {
    lastPosition = position;
    steppedThisFrame = true;
  }
  sound.setPosition(&position);
}

// ---- collision shapes and the placement matrix ----

BoundingBox SceneObject::getBBox(int frame, float factor) {
  BoundingBox b;
  if (model && !model->bboxes.empty()) {
    int i = 0;
    if (model->bboxPerFrame) {
      int last = static_cast<int>(model->bboxes.size()) - 1;
      i = frame < 0 ? 0 : (frame > last ? last : frame);
    }
    b = model->bboxes[i];
  }
  // The box is scaled and moved but not turned, so it stays aligned to the world axes. With maxX
  // 20, scale 0.5, factor 1 and position x 100, the result is 110.
  const float f = scale * factor;
  return BoundingBox{b.maxX * f + position.x, b.maxY * f + position.y, b.maxZ * f + position.z,
                     b.minX * f + position.x, b.minY * f + position.y, b.minZ * f + position.z};
}

void SceneObject::setCollisionMode(short mode, int frame) {
  collisionMode = mode;
  BoundingBox b;
  if (frame == -1 || !model) {
    b = getBBox(0, 1.0f);
  } else {
    BoundingBox m = model->calcBBoxForFrame(frame);
    b = BoundingBox{m.maxX * scale + position.x, m.maxY * scale + position.y,
                    m.maxZ * scale + position.z, m.minX * scale + position.x,
                    m.minY * scale + position.y, m.minZ * scale + position.z};
  }
  if (mode == 0) {
    // b serves the sphere alone; the other two modes measure the box from getBBox.
    sphere.center = D3Vector((b.maxX + b.minX) / 2, (b.maxY + b.minY) / 2, (b.maxZ + b.minZ) / 2);
    sphere.offset = sphere.center - position;
    // The radius is half the longest side, not the distance to a corner: a 4 by 10 by 6 box gives
    // 5.
    sphere.radius = std::max({(b.maxX - b.minX) / 2, (b.maxY - b.minY) / 2, (b.maxZ - b.minZ) / 2});
  } else if (mode == 1) {
    BoundingBox w = getBBox(0, 1.0f);
    cylinderMaxY = w.maxY;
    cylinderMinY = w.minY;
    cylinderCenter = position;
    cylinderRadius = std::max((w.maxX - w.minX) / 2, (w.maxZ - w.minZ) / 2);
  } else if (mode == 2) {
    box = getBBox(0, 1.0f);
  }
}

short SceneObject::getCollisionMode() { return collisionMode; }

float* SceneObject::getCollisionObject() {
  // The caller gets a pointer into this object, and the next call overwrites the values.
  float* r = collisionRecord;
  if (collisionMode == 0) {
    sphere.center = position + sphere.offset;
    r[0] = sphere.radius;
    r[1] = sphere.center.x, r[2] = sphere.center.y, r[3] = sphere.center.z;
    r[4] = r[5] = 0.0f;
  } else if (collisionMode == 1) {
    cylinderCenter = position;
    r[0] = cylinderRadius;
    r[1] = cylinderCenter.x, r[2] = cylinderCenter.y, r[3] = cylinderCenter.z;
    r[4] = r[5] = 0.0f;
  } else {
    box = getBBox(0, 1.0f);
    r[0] = box.maxX, r[1] = box.maxY, r[2] = box.maxZ;
    r[3] = box.minX, r[4] = box.minY, r[5] = box.minZ;
  }
  return r;
}

void SceneObject::placementMatrix(float* out) {
  // Column-major, so the translation sits in elements 12 to 14. Each rotateBy multiplies on the
  // right, just as the glRotate calls in the draw do.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1};
  rotateBy(m, angles[1], 0, 1, 0);
  rotateBy(m, angles[2], 0, 0, 1);
  rotateBy(m, angles[0], 1, 0, 0);
  if (model && model->modelRotationSet) rotateBy(m, model->modelRotation, 0, 1, 0);
  if (rotOnceYSet) rotateBy(m, rotOnceY, 0, 1, 0);
  rotateBy(m, -90.0, 1, 0, 0);
  rotateBy(m, -90.0, 0, 0, 1);
  std::copy(m, m + 16, out);
}

float* SceneObject::getModelviewMatrix() {
  float placement[16];
  placementMatrix(placement);
  if (Platform::glutReady()) {
    float current[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    // The placement goes on top of whatever matrix is current, so call this while that matrix
    // holds the view alone.
    mult(current, placement, modelview);
  } else {
    std::copy(placement, placement + 16, modelview);
  }
  return modelview;
}

// ---- occlusion box ----

void SceneObject::render_boundingBox_OC(bool callList, bool compile) {
  glPushMatrix();
  glTranslatef(position.x, position.y, position.z);
  if (compile) {
    if (boxList != 0) glDeleteLists(boxList, 1);
    boxList = glGenLists(1);
    glNewList(boxList, GL_COMPILE);
    boxListHasBox = false;
  }
  if (!callList) {
    BoundingBox b;
    if (model && !model->bboxes.empty()) b = model->bboxes[0];
    const float x0 = b.minX * scale, x1 = b.maxX * scale;
    const float y0 = b.minY * scale, y1 = b.maxY * scale;
    const float z0 = b.minZ * scale, z1 = b.maxZ * scale;
    if (compile) {
      const double turn = rotOnceYSet ? rotOnceY * kPi / 180.0 : 0.0;
      const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
      for (int k = 0; k < 8; ++k) {
        const float x = k & 1 ? x1 : x0, y = k & 2 ? y1 : y0, z = k & 4 ? z1 : z0;
        boxListCorners[k * 3] = c * x + s * z;
        boxListCorners[k * 3 + 1] = y;
        boxListCorners[k * 3 + 2] = c * z - s * x;
      }
      boxListHasBox = true;
    }
    glPushMatrix();
    if (rotOnceYSet) glRotatef(rotOnceY, 0, 1, 0);
    glBegin(GL_QUADS);
    // max z, max x, min x, min z, max y, min y
    glVertex3f(x0, y1, z1), glVertex3f(x1, y1, z1), glVertex3f(x1, y0, z1), glVertex3f(x0, y0, z1);
    glVertex3f(x1, y1, z1), glVertex3f(x1, y1, z0), glVertex3f(x1, y0, z0), glVertex3f(x1, y0, z1);
    glVertex3f(x0, y1, z0), glVertex3f(x0, y1, z1), glVertex3f(x0, y0, z1), glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z0), glVertex3f(x0, y1, z0), glVertex3f(x0, y0, z0), glVertex3f(x1, y0, z0);
    glVertex3f(x0, y1, z0), glVertex3f(x1, y1, z0), glVertex3f(x1, y1, z1), glVertex3f(x0, y1, z1);
    glVertex3f(x0, y0, z1), glVertex3f(x1, y0, z1), glVertex3f(x1, y0, z0), glVertex3f(x0, y0, z0);
    glEnd();
    glPopMatrix();
  }
  if (compile) glEndList();
  if (callList && boxList != 0) glCallList(boxList);
  glPopMatrix();
}
