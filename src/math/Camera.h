// Camera: the viewer and, in a level, the insect's own position. Keeps a
// view/up/right frame turned incrementally, levels its roll slowly, and can sit
// behind the followed point (third person) with a banking tilt (action view).
#pragma once

#include "D3Vector.h"

// Speed of the self-levelling passed by render().
extern float normalizingSpeed;

class Camera {
 public:
  bool thirdPerson = false;
  float thirdPersonDistance = 0.0f;
  D3Vector right;
  D3Vector up;
  D3Vector view;
  D3Vector position;
  D3Vector rotation;
  D3Vector lookAt;
  float savedPitch = 0.0f;
  float actionRoll = 0.0f;
  bool actionView = false;

  Camera();
  Camera(D3Vector position, D3Vector view, D3Vector up);

  void resetCamera(D3Vector position, D3Vector view, D3Vector up);
  void rotateX(float deg);    // pitch, positive looks up
  void rotateY(float deg);    // yaw about the camera's up, positive turns left
  void rotateZ(float deg);    // roll, turns right toward up
  void rotate010(float deg);  // yaw about the world's up, keeping the pitch
  void normalizeView(float speed);
  // Levels, refreshes lookAt and multiplies the look-at transform onto the matrix.
  void render();
  void strafeLR(float d);
  void strafeUD(float d);
  void moveCamera(float d);
  D3Vector getPosition();
  void setPosition(D3Vector p);
  D3Vector getViewVector();
  D3Vector getUpVector();
  D3Vector getRotation();
  void setRotation(D3Vector r);
  void setThirdPersonView(bool on, float distance);
  // Where the eye really is: behind the position in third-person view.
  D3Vector get3rdPersonPosition();
  // The eye, centre and up that render() passes to the look-at transform.
  void getLookAt(D3Vector* eye, D3Vector* centre, D3Vector* upDir);
};
