// The pixel-aligned 2D mode: the projection maps window pixels, y down when
// flipped, and leaving it restores every matrix and the lighting state.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "app/Util.h"

namespace {

// Window coordinates of the 2D point (x, y) under the current matrices.
void project(double x, double y, double* wx, double* wy) {
  double mv[16], pr[16], wz;
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  gluProject(x, y, 0, mv, pr, vp, wx, wy, &wz);
}

TEST(OrthoGl, FlipPutsOriginAtTheTopAndPopRestores) {
  glViewport(0, 0, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 640.0 / 480, 0.1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  glEnable(GL_LIGHTING);
  float before[16], after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, before);

  struct Case {
    bool flip;
    double expectedWindowY;  // window y (bottom-up) of the 2D point (10, 20)
  } cases[] = {{true, 460}, {false, 20}};
  for (const auto& c : cases) {
    Util_PushOrtho(c.flip, 640, 480);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    double wx, wy;
    project(10, 20, &wx, &wy);
    EXPECT_NEAR(wx, 10, 1e-3);
    EXPECT_NEAR(wy, c.expectedWindowY, 1e-3) << c.flip;
    Util_PopOrtho();
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_FLOAT_EQ(after[12], 1);
    EXPECT_FLOAT_EQ(after[14], 3);
  }
  glDisable(GL_LIGHTING);
}

}  // namespace
