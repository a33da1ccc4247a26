// main() of every GL test binary: one real GLUT window (640 x 480, double
// buffered RGBA with depth and stencil) on the virtual display, then the tests.
// Each test starts on a scripted clock and without an audio device, so a test
// sees the same times and the same game state on a fast machine and a slow one.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "DisplayGuard.h"
#include "app/Platform.h"

namespace {
// Puts every test on a fixed scripted clock: GLUT's elapsed time is wall time,
// and a test that forgot to script the clock would depend on the machine.
class ScriptedClockPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { Platform::setTime(1000); }
};
}  // namespace

int main(int argc, char** argv) {
  // Before GoogleTest takes its options out of argv: a fresh start needs them.
  DisplayGuard guard(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // Listing tests must work without a display.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // A real device mixes on wall time: whether a sample is still playing (which
  // the level loop and the creatures ask) would depend on the machine's speed.
  // A test that listens to the wave writer has set these before main.
  setenv("ALSOFT_DRIVERS", "no-such-backend", 0);
  setenv("ALSOFT_CONF", "/dev/null", 0);
  if (!guard.hold()) return 1;
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(640, 480);
  glutCreateWindow("Zirpel Trox test");
  guard.release();
  glutDisplayFunc([] {});
  Platform::markGlutReady();
  testing::UnitTest::GetInstance()->listeners().Append(new ScriptedClockPerTest);
  return RUN_ALL_TESTS();
}
