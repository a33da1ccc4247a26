// The shell's idle step hands the frame to the global controls and re-applies the
// projection when they changed the field of view, at the window's current size.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/App.h"
#include "app/Platform.h"
#include "game/Controls.h"

extern Controls class_controls;

namespace {

// Lets GLUT deliver the pending window events (the resize).
void pumpEvents() {
  for (int i = 0; i < 20; ++i) glutMainLoopEvent();
}

TEST(ShellProjectionGl, AFieldOfViewChangeReachesTheProjectionAtTheCurrentWindowSize) {
  glutReshapeWindow(800, 400);
  pumpEvents();
  ASSERT_EQ(Platform::windowWidth(), 800);
  ASSERT_EQ(Platform::windowHeight(), 400);
  class_controls.setCtrlMode(Controls::kWalk);
  App::idlefunc();                     // the mode change asked for the normal view
  class_controls.keyboard('r', 0, 0);  // zoom: 25 degrees
  ASSERT_TRUE(class_controls.getReshape());
  App::idlefunc();
  EXPECT_FALSE(class_controls.getReshape());

  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  const double f = 1.0 / std::tan(12.5 * M_PI / 180.0);
  EXPECT_NEAR(m[5], f, 1e-4);        // vertical field of view 25
  EXPECT_NEAR(m[0], f / 2.0, 1e-4);  // aspect 800 / 400, not the start's 640 / 480
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 400);

  class_controls.setCtrlMode(Controls::kMenu);
  glutReshapeWindow(640, 480);
  pumpEvents();
  App::idlefunc();
}

}  // namespace
