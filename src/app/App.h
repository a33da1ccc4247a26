// App: the process shell. Owns the global objects' start-up order, the window,
// the fixed OpenGL state and the GLUT callbacks that forward to the game objects.
#pragma once

class App {
 public:
  // glutInit, error log reset, window, InitGL, callbacks, main loop.
  static int run(int argc, char** argv);
  // One-time sound and OpenGL set-up and wiring of the game objects.
  static void InitGL();
  static void reshape(int width, int height);
  static void idlefunc();
  static void display();
};
