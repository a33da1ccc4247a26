// DisplayGuard (see header). Kept apart from the tests because Xlib's macros
// clash with GoogleTest's names.
#include "DisplayGuard.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
// Environment variable counting the starts of this binary that met a refused display.
constexpr const char* kAttemptVar = "ZT_DISPLAY_ATTEMPT";

std::vector<std::string> savedArgs;
// The guard that holds the display, closed before starting again.
DisplayGuard* active = nullptr;

// The wait before the given attempt: 50 ms, doubling, about 6 s over all attempts.
void pauseBefore(int attempt) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50 << (attempt - 1)));
}

int attemptsSoFar() {
  const char* v = std::getenv(kAttemptVar);
  return v ? std::atoi(v) : 0;
}

const char* displayName() {
  const char* name = std::getenv("DISPLAY");
  return name ? name : "(unset)";
}

// Starts this binary again with its original arguments, counting the attempts
// refused so far; returns only on failure.
void startAgain(int refused) {
  setenv(kAttemptVar, std::to_string(refused).c_str(), 1);
  std::vector<char*> args;
  for (std::string& a : savedArgs) args.push_back(a.data());
  args.push_back(nullptr);
  if (active) active->release();
  std::fflush(stdout);
  std::fflush(stderr);
  execv("/proc/self/exe", args.data());
  std::fprintf(stderr, "GL test: could not start again: %s\n", std::strerror(errno));
}

// GLUT's error handler while glutInit runs. GLUT cannot go on after a failed
// open, so this never returns.
void onGlutError(const char* fmt, va_list ap) {
  std::fprintf(stderr, "freeglut: ");
  std::vfprintf(stderr, fmt, ap);
  std::fprintf(stderr, "\n");
  if (std::strncmp(fmt, "failed to open display", 22) == 0) {
    int attempt = attemptsSoFar() + 1;
    if (attempt < DisplayGuard::kMaxAttempts) {
      std::fprintf(stderr,
                   "GL test: the X server refused GLUT's connection (attempt %d of %d), "
                   "starting again\n",
                   attempt, DisplayGuard::kMaxAttempts);
      pauseBefore(attempt);
      startAgain(attempt);
    } else {
      std::fprintf(stderr, "GL test: GLUT could not open the display after %d attempts\n",
                   DisplayGuard::kMaxAttempts);
    }
  }
  std::exit(1);
}
}  // namespace

DisplayGuard::DisplayGuard(int argc, char** argv) { savedArgs.assign(argv, argv + argc); }

DisplayGuard::~DisplayGuard() { release(); }

bool DisplayGuard::hold() {
  if (attemptsSoFar() > 0) {
    std::fprintf(stderr, "GL test: started again after a refused display (attempt %d of %d)\n",
                 attemptsSoFar() + 1, kMaxAttempts);
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (display) break;
    std::fprintf(stderr, "GL test: the X server refused a connection to %s (attempt %d of %d)\n",
                 displayName(), attempt, kMaxAttempts);
    if (attempt < kMaxAttempts) pauseBefore(attempt);
  }
  if (!display) {
    std::fprintf(stderr, "GL test: could not open display %s after %d attempts\n", displayName(),
                 kMaxAttempts);
    return false;
  }
  active = this;
  glutInitErrorFunc(onGlutError);
  return true;
}

void DisplayGuard::release() {
  if (!display) return;
  XCloseDisplay(display);
  display = nullptr;
  active = nullptr;
  glutInitErrorFunc(nullptr);
}
