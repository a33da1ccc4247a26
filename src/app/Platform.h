// Platform: the one door to GLUT's clock and window queries.
// Until a real GLUT window exists (markGlutReady), every call here works on
// scripted values, so the game's rules run headless in tests with exact times.
#pragma once

#include <functional>

class Platform {
 public:
  // GLUT's elapsed milliseconds, or the scripted clock when one is set.
  static int elapsedMs();
  // Replaces the clock with a scripted one (tests); an empty function restores GLUT's.
  static void setClock(std::function<int()> clock);
  // Scripted clock helpers: a fixed time that tests move by hand.
  static void setTime(int ms);
  static void advance(int ms);

  // Called once a GLUT window exists; before that window calls do nothing.
  static void markGlutReady(bool ready = true);
  static bool glutReady();

  static int windowWidth();
  static int windowHeight();
  // Window size reported while headless.
  static void setWindowSize(int width, int height);

  // glutGetModifiers() inside an input callback; scripted while headless.
  static int modifiers();
  static void setModifiers(int mods);

  static void warpPointer(int x, int y);
  static void setCursor(int cursor);
  static void fullScreen();
  static void reshapeWindow(int width, int height);
  // Window title; the last title set is kept for headless checks.
  static void setWindowTitle(const char* title);
  static const char* windowTitle();
  static void postRedisplay();
};
