// DisplayGuard: the GL test binaries' way onto the X display. glutInit opens
// its own connection and ends the process when the server refuses it, so the
// guard holds a connection of ours across glutInit and starts the binary again
// (a bounded number of times, each logged) when GLUT's open still fails.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;

class DisplayGuard {
 public:
  // Attempts at each open (ours, and GLUT's through starting again).
  static constexpr int kMaxAttempts = 8;

  // `argv` is the command line as the process received it, before any library
  // removed its own options, so a fresh start sees the same arguments.
  DisplayGuard(int argc, char** argv);
  // Closes our connection if it is still open.
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;

  // Opens the display (retrying a refused connection) and keeps it open, so
  // the server cannot reset between our open and GLUT's; then makes a failed
  // open inside glutInit start the binary again. False, with a message on
  // standard error, when the display stayed refused.
  bool hold();
  // Drops our connection once GLUT has its own window, and gives GLUT back its
  // own error handling.
  void release();

 private:
  _XDisplay* display = nullptr;
};
