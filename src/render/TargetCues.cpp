// TargetCues: the blob shadow as one triangle fan fading to its rim, and each
// marker as two crossed quads; every call keeps the GL state it found.
#include "render/TargetCues.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
constexpr double kBobPerSecond = 0.8;    // bob cycles per second
constexpr double kPulsePerSecond = 1.6;  // size pulses per second
constexpr double kTurnPerSecond = 90.0;  // degrees the marker turns per second
constexpr float kPulse = 0.15f;          // size varies by this fraction
}  // namespace

void TargetCues::advance(double dt) {
  if (dt > 0 && std::isfinite(dt)) phase = std::fmod(phase + dt, 1000.0);
}

void TargetCues::drawShadow(D3Vector centre, D3Vector normal, float radius, float alpha) {
  if (!(alpha > 0) || !(radius > 0)) return;
  // Two directions in the surface's plane.
  D3Vector ref = std::fabs(normal.x) < 0.9f ? D3Vector(1, 0, 0) : D3Vector(0, 0, 1);
  D3Vector u = D3Vector::crossProduct(&normal, &ref);
  u.normalize();
  D3Vector v = D3Vector::crossProduct(&normal, &u);
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT |
               GL_CURRENT_BIT | GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glShadeModel(GL_SMOOTH);
  // The surface itself is in the depth buffer: pull the disc toward the eye.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  glBegin(GL_TRIANGLE_FAN);
  glColor4f(0, 0, 0, alpha);
  glVertex3f(centre.x, centre.y, centre.z);
  glColor4f(0, 0, 0, 0);
  const int n = kShadowSegments;
  for (int i = 0; i <= n; ++i) {
    float a = 2 * kPi * static_cast<float>(i % n) / n;
    D3Vector p = centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a));
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
  glPopAttrib();
}

void TargetCues::beginMarkers() {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor3fv(kMarkerColour);
}

void TargetCues::drawMarker(D3Vector at, D3Vector eye) {
  float distance = (at - eye).length();
  float far = std::isfinite(distance) ? std::max(1.0f, distance / kSteadyDistance) : 1.0f;
  float bob = far * kBobHeight * static_cast<float>(std::sin(2 * kPi * kBobPerSecond * phase));
  float size =
      far * (1.0f + kPulse * static_cast<float>(std::sin(2 * kPi * kPulsePerSecond * phase)));
  float w = kMarkerHalfWidth * size, h = kMarkerHalfHeight * size;
  glPushMatrix();
  glTranslatef(at.x, at.y + bob, at.z);
  glRotatef(static_cast<float>(std::fmod(kTurnPerSecond * phase, 360.0)), 0, 1, 0);
  glBegin(GL_QUADS);
  glVertex3f(0, h, 0);
  glVertex3f(w, 0, 0);
  glVertex3f(0, -h, 0);
  glVertex3f(-w, 0, 0);
  glVertex3f(0, h, 0);
  glVertex3f(0, 0, w);
  glVertex3f(0, -h, 0);
  glVertex3f(0, 0, -w);
  glEnd();
  glPopMatrix();
}

void TargetCues::endMarkers() { glPopAttrib(); }

void TargetCues::drawZone(const float box[6], bool safe, bool unaware, bool lit, D3Vector eye) {
  const float X = box[0], Y = box[1], Z = box[2], x = box[3], y = box[4], z = box[5];
  // The eight corners; faces and edges index into them.
  const float c[8][3] = {{x, y, z}, {X, y, z}, {X, y, Z}, {x, y, Z},
                         {x, Y, z}, {X, Y, z}, {X, Y, Z}, {x, Y, Z}};
  static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const float* rgb = safe ? kZoneSafe : unaware ? kZoneUnaware : kZoneDeadly;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT |
               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  bool eyeInside = eye.x < X && eye.x > x && eye.y < Y && eye.y > y && eye.z < Z && eye.z > z;
  if (!eyeInside) {
    glColor4f(rgb[0], rgb[1], rgb[2], lit ? kZoneLitFaceAlpha : kZoneFaceAlpha);
    glBegin(GL_QUADS);
    for (const auto& f : faces)
      for (int i : f) glVertex3fv(c[i]);
    glEnd();
  }
  glLineWidth(lit ? kZoneLitEdgeWidth : kZoneEdgeWidth);
  glColor4f(rgb[0], rgb[1], rgb[2], lit ? kZoneLitEdgeAlpha : kZoneEdgeAlpha);
  glBegin(GL_LINES);
  for (const auto& e : edges) {
    glVertex3fv(c[e[0]]);
    glVertex3fv(c[e[1]]);
  }
  glEnd();
  glPopAttrib();
}
