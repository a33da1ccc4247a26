// waitForDisplay: glutInit ends the process when the display cannot be opened,
// and a busy X server can refuse a connection for a moment, so the GL test main
// waits for it first. Kept apart because Xlib's macros clash with GoogleTest.
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

void waitForDisplay() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* dpy = XOpenDisplay(nullptr)) {
      XCloseDisplay(dpy);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
