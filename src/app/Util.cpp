// Util_ helpers (see header).
#include "app/Util.h"

#include <GL/gl.h>

#include <cstring>

// Number parsing, splitting, byte swaps and a 2D drawing mode, mostly independent of each other.
// The number parsers answer unusable text with zero instead of an error, so callers cannot tell it
// from a real 0. Util_PushOrtho and Util_PopOrtho must be called in pairs, because the first
// leaves two matrices and the attributes on OpenGL's stacks for the second to take off.
int Util_Str2Int(const std::string& s) {
  std::istringstream in(s);
  int v = 0;
  if (!(in >> v)) return 0;
  return v;
}

float Util_Str2Float(const std::string& s) {
  std::istringstream in(s);
  float v = 0.0f;
  if (!(in >> v)) return 0.0f;
  return v;
}

std::vector<std::string> Util_Split(const std::string& delimiter, const std::string& text) {
  // One pass over the text: each piece is copied once, however many there are.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    // An empty delimiter yields the whole text as one part. With "," the text "a,,b" gives "a", an
    // empty part and "b".
    size_t at = delimiter.empty() ? std::string::npos : text.find(delimiter, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

bool Util_IsLittleEndian() {
  uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// The shift works on a promoted int, so the cast drops the excess: 0x1234 becomes 0x3412.
uint16_t Util_SwapShort(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t Util_SwapInt(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

float Util_SwapFloat(float v) {
  uint32_t bits;
  // The bits are copied because reading a float through an integer pointer breaks the aliasing
  // rules.
  std::memcpy(&bits, &v, 4);
  bits = Util_SwapInt(bits);
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

void Util_PushOrtho(bool flipY, int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  if (flipY)
    glOrtho(0, width, height, 0, -1, 1);
  else
    glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Saved before lighting is switched off, so the pop brings back the caller's lighting state.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_LIGHTING);
}

void Util_PopOrtho() {
  // Restoring the attributes also restores the matrix mode, so each stack is selected explicitly
  // afterwards.
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
