// The camera's viewing transform and the window reshape, read back from a real context.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/App.h"
#include "math/Camera.h"

namespace {

void modelview(float* m) { glGetFloatv(GL_MODELVIEW_MATRIX, m); }

TEST(CameraGl, RenderLoadsLookAtBehindThePositionInThirdPerson) {
  Camera c(D3Vector(0, 0, 10), D3Vector(0, 0, -1), D3Vector(0, 1, 0));
  c.setThirdPersonView(true, 5);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  c.render();
  float m[16];
  modelview(m);
  // The eye sits at z = 15, so the world origin lands 15 units in front.
  EXPECT_NEAR(m[14], -15, 1e-4);
  EXPECT_NEAR(m[0], 1, 1e-5);
  EXPECT_NEAR(m[5], 1, 1e-5);
}

TEST(CameraGl, ActionViewTiltsByHalfTheRoll) {
  Camera c;
  c.setThirdPersonView(true, 1);
  c.actionView = true;
  c.actionRoll = 20;
  glLoadIdentity();
  c.render();
  float m[16];
  modelview(m);
  // A rotation of -10 degrees about the screen's depth axis.
  EXPECT_NEAR(m[0], std::cos(-10 * M_PI / 180), 1e-4);
  EXPECT_NEAR(m[1], std::sin(-10 * M_PI / 180), 1e-4);
}

TEST(CameraGl, ReshapeToZeroHeightUsesOne) {
  App::reshape(200, 0);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[3], 1);
  EXPECT_EQ(vp[2], 200);
  float p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  EXPECT_TRUE(std::isfinite(p[0]));
  // Aspect 200: the x scale is the y scale divided by 200.
  EXPECT_NEAR(p[0] * 200, p[5], 1e-2);
  App::reshape(640, 480);
}

}  // namespace
