// Entry point: constructs the globals in their fixed order, opens the window
// and hands over to GLUT's loop. All behaviour lives in the core library.
#include "app/App.h"

int main(int argc, char** argv) { return App::run(argc, argv); }
