// Platform: GLUT's clock and window queries behind one seam (see header).
#include "app/Platform.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {
std::function<int()> scriptedClock;
int fixedTime = 0;
bool ready = false;
int headlessWidth = 640;
int headlessHeight = 480;
int headlessModifiers = 0;
const char* lastTitle = "";
std::function<void(long long)> sleeper;
long long lastFrameUs = -1;
// The window size held for frames; valid until GLUT reports or we ask for a change.
int heldWidth = 0, heldHeight = 0;
bool sizeHeld = false, inFrame = false;

long long steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool hasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}
}  // namespace

int Platform::elapsedMs() {
  if (scriptedClock) return scriptedClock();
  if (!ready) return fixedTime;
  return glutGet(GLUT_ELAPSED_TIME);
}

void Platform::setClock(std::function<int()> clock) { scriptedClock = std::move(clock); }

void Platform::setTime(int ms) {
  fixedTime = ms;
  // The lambda reads the file-level variable at each call, so it holds no copy of ms. It also
  // hides GLUT's clock until setClock receives an empty function.
  scriptedClock = [] { return fixedTime; };
}

// Counts from the last hand-set time, not from the current clock: setTime(1000) and then
// advance(16) reads 1016. A clock given to setClock is replaced.
void Platform::advance(int ms) { setTime(fixedTime + ms); }

void Platform::markGlutReady(bool r) {
  ready = r;
  sizeHeld = false;
}
bool Platform::glutReady() { return ready; }

int Platform::windowWidth() {
  if (!ready) return headlessWidth;
  return inFrame && sizeHeld && holdSizeInFrames ? heldWidth : glutGet(GLUT_WINDOW_WIDTH);
}

int Platform::windowHeight() {
  if (!ready) return headlessHeight;
  return inFrame && sizeHeld && holdSizeInFrames ? heldHeight : glutGet(GLUT_WINDOW_HEIGHT);
}

bool Platform::holdSizeInFrames = true;

void Platform::beginFrame() {
  if (ready && !sizeHeld) {
    heldWidth = glutGet(GLUT_WINDOW_WIDTH);
    heldHeight = glutGet(GLUT_WINDOW_HEIGHT);
    sizeHeld = true;
  }
  inFrame = true;
}

void Platform::endFrame() { inFrame = false; }

void Platform::noteWindowSize(int width, int height) {
  heldWidth = width;
  heldHeight = height;
  sizeHeld = true;
}

void Platform::setWindowSize(int width, int height) {
  headlessWidth = width;
  headlessHeight = height;
}

int Platform::modifiers() { return ready ? glutGetModifiers() : headlessModifiers; }
void Platform::setModifiers(int mods) { headlessModifiers = mods; }

void Platform::warpPointer(int x, int y) {
  if (ready) glutWarpPointer(x, y);
}

void Platform::setCursor(int cursor) {
  if (ready) glutSetCursor(cursor);
}

void Platform::fullScreen() {
  sizeHeld = false;
  if (ready) glutFullScreen();
}

void Platform::reshapeWindow(int width, int height) {
  sizeHeld = false;
  if (ready) {
    glutReshapeWindow(width, height);
  } else {
    headlessWidth = width;
    headlessHeight = height;
  }
}

void Platform::setWindowTitle(const char* title) {
  // The pointer is kept, not the text, so the string must stay alive for as long as windowTitle
  // may be called.
  lastTitle = title;
  if (ready) glutSetWindowTitle(title);
}

const char* Platform::windowTitle() { return lastTitle; }

void Platform::postRedisplay() {
  if (ready) glutPostRedisplay();
}

bool Platform::enableVsync() {
  if (!ready) return false;
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return false;
  const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
  auto find = [](const char* name) {
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
  };
  if (hasExtension(list, "GLX_EXT_swap_control")) {
    if (auto f =
            reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(find("glXSwapIntervalEXT"))) {
      f(display, drawable, 1);
      return true;
    }
  }
  if (hasExtension(list, "GLX_MESA_swap_control")) {
    if (auto f = reinterpret_cast<int (*)(unsigned)>(find("glXSwapIntervalMESA"))) return f(1) == 0;
  }
  if (hasExtension(list, "GLX_SGI_swap_control")) {
    if (auto f = reinterpret_cast<int (*)(int)>(find("glXSwapIntervalSGI"))) return f(1) == 0;
  }
  return false;
}

long long Platform::paceDelay(long long lastUs, long long nowUs) {
  if (lastUs < 0 || nowUs < lastUs) return 0;
  const long long passed = nowUs - lastUs;
  return passed >= kMinFrameMicros ? 0 : kMinFrameMicros - passed;
}

void Platform::setSleeper(std::function<void(long long)> s) { sleeper = std::move(s); }

void Platform::paceFrame() {
  if (scriptedClock || !ready) return;
  const long long delay = paceDelay(lastFrameUs, steadyMicros());
  if (delay > 0) {
    if (sleeper)
      sleeper(delay);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
  }
  lastFrameUs = steadyMicros();
}
