// Light: colours and positions of the built-in light sets, and the save and restore
// of the fixed-function lighting state around a level.
#include "math/Light.h"

#include <GL/gl.h>

#include <iostream>

const float mat_emission[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float no_mat[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float global_ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float LightAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float LightDiffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
const float mat_specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const float lightred[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float red_spec[4] = {0.2f, 0.0f, 0.0f, 0.2f};

namespace {

void colours(GLenum light, const float* ambient, const float* diffuse, const float* specular) {
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_SPECULAR, specular);
}

void attenuation(GLenum light, float constant) {
  glLightf(light, GL_CONSTANT_ATTENUATION, constant);
  glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
}

}  // namespace

Light::Light() { debug.name = className; }

Light::~Light() {}

void Light::init(int set) {
  glPushAttrib(GL_LIGHTING_BIT);
  lightSet = set;
  switch (set) {
    case -1:
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, mat_emission);
      colours(GL_LIGHT0, mat_emission, mat_emission, no_mat);
      glEnable(GL_LIGHT0);
      break;
    case 0:
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);
      colours(GL_LIGHT1, LightAmbient, LightDiffuse, mat_specular);
      attenuation(GL_LIGHT1, 0.5f);
      glEnable(GL_LIGHT1);
      colours(GL_LIGHT2, LightAmbient, LightDiffuse, no_mat);
      attenuation(GL_LIGHT2, 1.0f);
      glEnable(GL_LIGHT2);
      break;
    case 1:
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);
      colours(GL_LIGHT1, LightAmbient, LightDiffuse, no_mat);
      attenuation(GL_LIGHT1, 0.5f);
      glEnable(GL_LIGHT1);
      colours(GL_LIGHT2, lightred, LightDiffuse, red_spec);
      attenuation(GL_LIGHT2, 1.0f);
      glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 60.0f);
      glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 4.0f);
      glEnable(GL_LIGHT2);
      break;
    default:
      break;
  }
  active = true;
}

// The positional lights hang under the ceiling (y = 13) inside every room, all of which are
// centred on the origin: a light outside the house would sit behind some wall, leaving that
// wall's inner face with ambient light only, almost black.
void Light::draw() {
  switch (lightSet) {
    case -1: {
      const float p0[4] = {0.0f, 100.0f, 0.0f, 0.0f};
      glLightfv(GL_LIGHT0, GL_POSITION, p0);
      break;
    }
    case 0: {
      const float p1[4] = {2.0f, 10.0f, 3.0f, 1.0f};
      const float p2[4] = {50.0f, 100.0f, -50.0f, 0.0f};
      glLightfv(GL_LIGHT1, GL_POSITION, p1);
      glLightfv(GL_LIGHT2, GL_POSITION, p2);
      break;
    }
    case 1: {
      const float p1[4] = {0.6f, 10.5f, 5.0f, 1.0f};
      const float down[3] = {0.0f, -1.0f, 0.0f};
      const float p2[4] = {-8.0f, 11.5f, 1.65f, 1.0f};
      glLightfv(GL_LIGHT1, GL_POSITION, p1);
      glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, down);
      glLightfv(GL_LIGHT2, GL_POSITION, p2);
      break;
    }
    default:
      break;
  }
}

void Light::disableLights() {
  for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
  // Only what init saved is restored: a pop without its push would take someone else's state.
  if (active) glPopAttrib();
  active = false;
  std::cout << "del Light" << std::endl;
}
