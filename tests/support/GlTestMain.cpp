// main() of every GL test binary: one real GLUT window (640 x 480, double
// buffered RGBA with depth and stencil) on the virtual display, then the tests.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "DisplayGuard.h"
#include "Platform.h"

int main(int argc, char** argv) {
  // Before GoogleTest takes its options out of argv: a fresh start needs them.
  DisplayGuard guard(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // Listing tests must work without a display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!guard.hold()) return 1;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(640, 480);
  glutCreateWindow("Zirpel Trox test");
  guard.release();
  glutDisplayFunc([] {});
  Platform::markGlutReady();
  return RUN_ALL_TESTS();
}
