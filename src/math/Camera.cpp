// Camera turns, self-levelling and the viewing transform.
#include "math/Camera.h"

#include <GL/glu.h>

#include <cmath>

// Keeps a view/up/right frame of unit vectors and turns it step by step rather than rebuilding it
// from angles. The rotate methods also add their degrees to rotation, and rotate010 relies on that
// pitch matching the vectors. render levels the roll, refreshes lookAt and only then builds the
// transform, so getLookAt called on its own returns the centre of the last render.
float normalizingSpeed = 0.5f;

namespace {
const double kDegToRad = 0.017453292519943295;

// Adds deg to an accumulated angle and wraps it into [0, 360] (360 stays 360).
float wrapAdd(float angle, float deg) {
  // 350 plus 20 becomes 10, and 10 minus 30 becomes 340.
  angle += deg;
  while (angle > 360.0f) angle -= 360.0f;
  while (angle < 0.0f) angle += 360.0f;
  return angle;
}
}  // namespace

Camera::Camera() {
  resetCamera(D3Vector(0, 0, 0), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
  rotation = D3Vector(0, 0, 0);
}

Camera::Camera(D3Vector p, D3Vector v, D3Vector u) { resetCamera(p, v, u); }

// Expects view and up to be perpendicular, since right is their plain cross product. The rotation
// angles are left as they are.
void Camera::resetCamera(D3Vector p, D3Vector v, D3Vector u) {
  position = p;
  view = v;
  view.normalize();
  up = u;
  up.normalize();
  right = D3Vector::crossProduct(&view, &up);
}

void Camera::rotateX(float deg) {
  rotation.x = wrapAdd(rotation.x, deg);
  double rad = deg * kDegToRad;
  float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  view = view * c + up * s;
  view.normalize();
  // Rebuilding up from the other two vectors keeps the frame at right angles, so rounding errors
  // do not add up over many small turns.
  up = D3Vector::crossProduct(&view, &right) * -1.0f;
}

void Camera::rotateY(float deg) {
  rotation.y = wrapAdd(rotation.y, deg);
  double rad = deg * kDegToRad;
  float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  view = view * c - right * s;
  view.normalize();
  right = D3Vector::crossProduct(&view, &up);
}

void Camera::rotateZ(float deg) {
  rotation.z = wrapAdd(rotation.z, deg);
  double rad = deg * kDegToRad;
  float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  right = right * c + up * s;
  right.normalize();
  up = D3Vector::crossProduct(&view, &right) * -1.0f;
}

// Takes the pitch out, yaws, and puts it back. With the pitch undone, the camera's up is the
// world's up only as long as there is no roll.
void Camera::rotate010(float deg) {
  savedPitch = rotation.x;
  rotateX(-savedPitch);
  rotateY(deg);
  rotateX(savedPitch);
}

void Camera::normalizeView(float speed) {
  // Close enough to level: the remaining tilt is removed at once. An upside-down camera also has a
  // level right vector, so it is not turned over.
  if (std::fabs(right.y) <= 0.01f) {
    right.y = 0;
    right.normalize();
    return;
  }
  D3Vector h = right;
  h.y = 0;
  h.normalize();
  double alpha = right.getAngle(&h);
  double beta = up.getAngle(&h);
  // The side to which up leans gives the direction of the roll. A 20 degree tilt at speed 0.5
  // turns by 0.1 degrees, so levelling slows as it nears the horizon. With right exactly vertical,
  // h is zero, beta is 90 and nothing turns.
  if (beta < 90)
    rotateZ(static_cast<float>(alpha / 100 * speed));
  else if (beta > 90)
    rotateZ(static_cast<float>(alpha / (-100) * speed));
}

void Camera::getLookAt(D3Vector* eye, D3Vector* centre, D3Vector* upDir) {
  *eye = position - view * eyeDistance();
  *centre = lookAt;
  *upDir = up;
}

void Camera::render() {
  normalizeView(normalizingSpeed);
  lookAt = position + view;
  // Issued before the look-at, so it tilts the finished picture about the viewing axis: an
  // actionRoll of 30 gives -15 degrees.
  if (thirdPerson && actionView) glRotatef(-0.5f * actionRoll, 0, 0, 1);
  D3Vector eye, centre, upDir;
  getLookAt(&eye, &centre, &upDir);
  gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, upDir.x, upDir.y, upDir.z);
}

void Camera::strafeLR(float d) { position = position + right * d; }
void Camera::strafeUD(float d) { position = position + up * d; }
void Camera::moveCamera(float d) { position = position + view * d; }

D3Vector Camera::getPosition() { return position; }
void Camera::setPosition(D3Vector p) { position.setXYZ(p.x, p.y, p.z); }

D3Vector Camera::getViewVector() {
  view.normalize();
  return view;
}

D3Vector Camera::getUpVector() { return up; }
D3Vector Camera::getRotation() { return rotation; }
// Changes only the stored angles; the view, up and right vectors do not follow.
void Camera::setRotation(D3Vector r) { rotation.setXYZ(r.x, r.y, r.z); }

void Camera::setThirdPersonView(bool on, float distance) {
  thirdPerson = on;
  thirdPersonDistance = distance;
}

float Camera::eyeDistance() {
  if (!thirdPerson) return 0.0f;
  // A distance of 5 with limit 3 gives 3, and with limit -1 it stays 5.
  if (eyeDistanceLimit >= 0.0f && thirdPersonDistance > eyeDistanceLimit) return eyeDistanceLimit;
  return thirdPersonDistance;
}

D3Vector Camera::get3rdPersonPosition() {
  if (thirdPerson) return position - view * eyeDistance();
  return position;
}
