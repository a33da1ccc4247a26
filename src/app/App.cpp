// App: globals, window, fixed GL state and the frame loop.
#include "app/App.h"

#include <GL/freeglut.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Debug.h"
#include "app/Launcher.h"
#include "app/PerfCounter.h"
#include "app/Platform.h"
#include "audio/Sound.h"
#include "game/Controls.h"
#include "math/Camera.h"
#include "ui/GameMenu.h"
#include "ui/Menu.h"

// Starts the game and drives it through GLUT. The globals are constructed in the order written,
// before run begins and so before a GL context exists; class_controls takes the window size and
// the camera's address, so it must stay below them. run opens the window, wires the objects
// together and enters the main loop. From then on idlefunc advances the controls and requests a
// redraw, display draws and swaps, and input goes straight to class_controls.
const char* title = "Zirpel Trox";
int wwidth = 640;
int wheight = 480;
Camera cam;
Controls class_controls(wwidth, wheight, &cam);
PerfCounter counti;
Debug debug;
// The shared text renderer lives for the whole run and is never deleted.
Menu* m1 = new Menu();
GameMenu gm1;

namespace {
// GLUT input callbacks: each hands its event unchanged to the controls.
void keyboard(unsigned char key, int x, int y) { class_controls.keyboard(key, x, y); }
void keyboardUp(unsigned char key, int x, int y) { class_controls.keyboardUp(key, x, y); }
void arrow_keys(int key, int x, int y) { class_controls.arrow_keys(key, x, y); }
void arrow_keysUp(int key, int x, int y) { class_controls.arrow_keysUp(key, x, y); }
void mouse(int button, int state, int x, int y) {
  class_controls.mouse_button(button, state, x, y);
}
void mouse_motion(int x, int y) { class_controls.mouse_movement(x, y); }
void passive_movement(int x, int y) { class_controls.passive_mouse_movement(x, y); }
// The window is closing: unsaved editor work goes to the recovery file first.
void closing() { gm1.writeRecovery(); }
}  // namespace

int App::run(int argc, char** argv) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const Launcher::Outcome launch =
      Launcher::start(std::vector<std::string>(argv, argv + argc), ec ? argv[0] : exe.string());
  if (!launch.run) return launch.exitCode;
  glutInit(&argc, argv);
  debug.ErrClear();
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(wwidth, wheight);
  glutCreateWindow(title);
  Platform::markGlutReady();
  // Vsync where the driver offers it; the idle step's frame cap holds either way.
  Platform::enableVsync();
  InitGL();
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  glutIgnoreKeyRepeat(1);
  glutKeyboardFunc(keyboard);
  glutKeyboardUpFunc(keyboardUp);
  glutSpecialFunc(arrow_keys);
  glutSpecialUpFunc(arrow_keysUp);
  glutMouseFunc(mouse);
  glutMotionFunc(mouse_motion);
  glutPassiveMotionFunc(passive_movement);
  glutIdleFunc(idlefunc);
  glutCloseFunc(closing);
  glutMainLoop();
  return 0;
}

void App::InitGL() {
  Sound::initContext();
  setFixedGlState();
  gm1.Init(&cam, &class_controls, m1);
  Menu::gm = &gm1;
  class_controls.ctrlMenu(&gm1);
}

void App::setFixedGlState() {
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // With clockwise fronts, the culling that drawFrame enables drops triangles seen
  // counter-clockwise.
  glFrontFace(GL_CW);
}

void App::reshape(int width, int height) {
  Platform::noteWindowSize(width, height);
  applyProjection(class_controls, width, height);
}

void App::applyProjection(Controls& controls, int width, int height) {
  // A window can be shrunk to zero height, which would divide by zero in the aspect ratio.
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The cast keeps the fraction: 640 x 480 gives 1.333, where integer division would give 1.
  gluPerspective(controls.getPerspective(), static_cast<double>(width) / height, 0.1, 10000.0);
  // drawFrame loads its identity into whichever matrix is current, so modelview must be selected
  // again here.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void App::idlefunc() {
  idleStep(counti, class_controls);
  glutPostRedisplay();
}

void App::idleStep(PerfCounter& timer, Controls& controls) {
  const double dt = timer.getTime();
  controls.idlefunc(dt);
  timer.startCount();
  if (controls.getReshape()) {
    applyProjection(controls, Platform::windowWidth(), Platform::windowHeight());
    controls.setReshape(false);
  }
  glGetError();
  Platform::paceFrame();
}

void App::display() {
  drawFrame(gm1, class_controls, *m1, counti);
  glutSwapBuffers();
}

void App::drawFrame(GameMenu& game, Controls& controls, Menu& text, PerfCounter& timer) {
  Platform::beginFrame();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glLoadIdentity();
  glEnable(GL_CULL_FACE);
  glPushMatrix();
  game.showGameMenu();
  if (controls.showFPS()) {
    glColor3f(1.0f, 1.0f, 1.0f);
    text.renderBitmapString(60, 60, timer.getFPS(), true);
  }
  glPopMatrix();
  Platform::endFrame();
}
