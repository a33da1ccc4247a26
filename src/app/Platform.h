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

  // The window's size. Each live query is a round trip to the X server (tens of
  // microseconds, far more on a loaded machine), so inside a frame (between
  // beginFrame and endFrame) the size read at the frame's start is reused.
  static int windowWidth();
  static int windowHeight();
  // Brackets one drawn frame, in which the window cannot change size. The size is
  // read again only after GLUT reported a new one (or a resize was asked for).
  static void beginFrame();
  static void endFrame();
  // False: every call asks the server, as the game did before (the frame benchmark
  // measures what the held size saves side by side).
  static bool holdSizeInFrames;
  // The reshape callback's news: the window is now width x height. Resizes asked
  // for through reshapeWindow and fullScreen drop the held size by themselves; one
  // made past Platform shows in frames once its reshape callback reported it.
  static void noteWindowSize(int width, int height);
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

  // Swap interval 1 when the driver offers a swap control; false when it does not
  // (or headless), and the frame cap alone then keeps the machine quiet.
  static bool enableVsync();
  // Shortest frame the idle step lets pass, about 120 frames per second.
  static constexpr int kMinFrameMicros = 8333;
  // Called once per idle step: sleeps what is left of the shortest frame since the
  // last call. Never sleeps on a scripted clock or headless, so tests keep their pace.
  static void paceFrame();
  // Microseconds paceFrame sleeps when the last frame began at `lastUs` and it is
  // now `nowUs` (negative last: no frame yet).
  static long long paceDelay(long long lastUs, long long nowUs);
  // Replaces the sleep (tests); an empty function restores the real one.
  static void setSleeper(std::function<void(long long micros)> sleeper);
};
