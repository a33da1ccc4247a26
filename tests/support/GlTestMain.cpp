// main() of every GL test binary: one real GLUT window (640 x 480, double
// buffered RGBA with depth and stencil) on the virtual display, then the tests.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "Platform.h"

// Waits (up to ten seconds) until the X display accepts a connection.
void waitForDisplay();

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing tests must work without a display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  waitForDisplay();
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(640, 480);
  glutCreateWindow("Zirpel Trox test");
  glutDisplayFunc([] {});
  Platform::markGlutReady();
  return RUN_ALL_TESTS();
}
