// PushingSceneObject: force box and force settings of pushers and creatures,
// and the translucent drawing of the box in the editor.
#include "game/PushingSceneObject.h"

#include <GL/gl.h>

#include "render/MD2Loader.h"

// Keeps a force box as six offsets from the object's position, maxima before minima, and marks the
// object as pushing. The offsets already include the scale, so a later change of scale needs
// setForceBoxToBBox again, while a move needs nothing because getForceBox adds the position on
// each call.
PushingSceneObject::PushingSceneObject() { isPushing = true; }

void PushingSceneObject::setForceBoxToBBox(int frame) {
  BoundingBox b;
  if (model && !model->bboxes.empty()) {
    // A frame outside the list, or a model with a single box, falls back to box 0.
    bool perFrame =
        model->bboxPerFrame && frame >= 0 && frame < static_cast<int>(model->bboxes.size());
    b = model->bboxes[perFrame ? frame : 0];
  }
  const float values[6] = {b.maxX, b.maxY, b.maxZ, b.minX, b.minY, b.minZ};
  for (int i = 0; i < 6; ++i) forceBox[i] = values[i] * scale;
}

// Returns the object's own buffer, which the next call overwrites; after a move, call again. At x
// = 10, offsets 2 and -2 give 12 and 8.
float* PushingSceneObject::getForceBox() {
  const float offset[6] = {position.x, position.y, position.z, position.x, position.y, position.z};
  for (int i = 0; i < 6; ++i) worldBox[i] = forceBox[i] + offset[i];
  return worldBox;
}

void PushingSceneObject::setForceDirection(D3Vector d) {
  d.normalize();
  forceDirection = d;
}

D3Vector PushingSceneObject::getForceDirection() { return forceDirection; }

void PushingSceneObject::renderForceBox(float r, float g, float b, float a) {
  const float X = forceBox[0], Y = forceBox[1], Z = forceBox[2];
  const float x = forceBox[3], y = forceBox[4], z = forceBox[5];
  glPushMatrix();
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT);
  // With culling off, the far faces show through the translucent near ones, and the box stays
  // visible from inside.
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(r, g, b, a);
  glTranslatef(position.x, position.y, position.z);
  glBegin(GL_QUADS);
  // +z, +x, -x, -z, +y, -y; each face clockwise seen from outside.
  glNormal3f(0, 0, 1);
  glVertex3f(x, Y, Z);
  glVertex3f(X, Y, Z);
  glVertex3f(X, y, Z);
  glVertex3f(x, y, Z);
  glNormal3f(1, 0, 0);
  glVertex3f(X, Y, Z);
  glVertex3f(X, Y, z);
  glVertex3f(X, y, z);
  glVertex3f(X, y, Z);
  glNormal3f(-1, 0, 0);
  glVertex3f(x, Y, z);
  glVertex3f(x, Y, Z);
  glVertex3f(x, y, Z);
  glVertex3f(x, y, z);
  glNormal3f(0, 0, -1);
  glVertex3f(X, Y, z);
  glVertex3f(x, Y, z);
  glVertex3f(x, y, z);
  glVertex3f(X, y, z);
  glNormal3f(0, 1, 0);
  glVertex3f(x, Y, z);
  glVertex3f(X, Y, z);
  glVertex3f(X, Y, Z);
  glVertex3f(x, Y, Z);
  glNormal3f(0, -1, 0);
  glVertex3f(x, y, Z);
  glVertex3f(X, y, Z);
  glVertex3f(X, y, z);
  glVertex3f(x, y, z);
  glEnd();
  glDisable(GL_BLEND);
  // The pushed attribute groups do not include the current colour, so it is set back to white by
  // hand.
  glColor4f(1, 1, 1, 1);
  glPopAttrib();
  glPopMatrix();
}
