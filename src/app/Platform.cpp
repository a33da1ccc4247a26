// Platform: GLUT's clock and window queries behind one seam (see header).
#include "Platform.h"

#include <GL/freeglut.h>

namespace {
// While set, this clock overrides both other sources in elapsedMs; when empty, time comes from
// fixedTime until GLUT is ready and from GLUT afterwards.
std::function<int()> scriptedClock;
int fixedTime = 0;
bool ready = false;
int headlessWidth = 640;
int headlessHeight = 480;
int headlessModifiers = 0;
const char* lastTitle = "";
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

void Platform::markGlutReady(bool r) { ready = r; }
bool Platform::glutReady() { return ready; }

int Platform::windowWidth() { return ready ? glutGet(GLUT_WINDOW_WIDTH) : headlessWidth; }
int Platform::windowHeight() { return ready ? glutGet(GLUT_WINDOW_HEIGHT) : headlessHeight; }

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
  if (ready) glutFullScreen();
}

void Platform::reshapeWindow(int width, int height) {
  if (ready) {
    glutReshapeWindow(width, height);
  } else {
    // Without a window the new size is reported at once; GLUT treats a reshape as a request and
    // carries it out later.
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
