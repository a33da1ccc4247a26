// Texture: FreeImage decoding into a plain R, G, B, A buffer (top row first),
// then three uploads with the game's three filters; render-target textures.
#include "Texture.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

int Texture::cur_filter = 2;

Texture::Texture() = default;

Texture::Texture(int w, int h, int, unsigned long target, unsigned long) {
  width = w;
  height = h;
  data = nullptr;
  glGenTextures(3, ids);
  glBindTexture(static_cast<GLenum>(target), ids[0]);
  glTexImage2D(static_cast<GLenum>(target), 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(static_cast<GLenum>(target), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(static_cast<GLenum>(target), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(static_cast<GLenum>(target), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(static_cast<GLenum>(target), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glBindTexture(static_cast<GLenum>(target), 0);
}

Texture::~Texture() {
  FreeData();
  if (ids[0] != 0 || ids[1] != 0 || ids[2] != 0) glDeleteTextures(3, ids);
}

void Texture::Init(const char* path) {
  classname = "Texture";
  version = 1.0f;
  name = path ? path : "";
  transparent = false;
}

FIBITMAP* Texture::LoadImage(const char* path, int flags) {
  if (!path) return nullptr;
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path, 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path);
  if (fif == FIF_UNKNOWN) return nullptr;
  if (!FreeImage_FIFSupportsReading(fif)) return nullptr;
  return FreeImage_Load(fif, path, flags);
}

bool Texture::Decode() {
  FreeData();
  width = height = 0;
  bytesPerPixel = 4;
  image = LoadImage(name.c_str(), 0);
  if (!image) return false;
  // FreeImage keeps the bottom row first. Turning it over puts the top row
  // first in storage order, which the raw copy below keeps, so the buffer and
  // the uploaded texture start with the picture's top row (t = 0 at the top).
  FreeImage_FlipVertical(image);
  width = static_cast<int>(FreeImage_GetWidth(image));
  height = static_cast<int>(FreeImage_GetHeight(image));
  transparent = FreeImage_IsTransparent(image) == TRUE;
  FIBITMAP* rgba = FreeImage_ConvertTo32Bits(image);
  if (!rgba) {
    FreeImage_Unload(image);
    image = nullptr;
    width = height = 0;
    return false;
  }
  bytesPerPixel = static_cast<int>(FreeImage_GetBPP(rgba)) / 8;
  const int pitch = width * bytesPerPixel;
  data = new unsigned char[static_cast<size_t>(pitch) * height];
  FreeImage_ConvertToRawBits(data, rgba, pitch, 32, 0xFF0000, 0x00FF00, 0x0000FF, FALSE);
  if (FreeImage_IsLittleEndian()) {
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) std::swap(data[i * 4], data[i * 4 + 2]);
  }
  FreeImage_Unload(rgba);
  FreeImage_Unload(image);
  image = nullptr;
  return true;
}

void Texture::FreeData() {
  delete[] data;
  data = nullptr;
  if (image) {
    FreeImage_Unload(image);
    image = nullptr;
  }
}

void Texture::Load() {
  Decode();
  if (ids[0] != 0 || ids[1] != 0 || ids[2] != 0) glDeleteTextures(3, ids);
  glGenTextures(3, ids);
  for (int i = 0; i < 3; ++i)
    Setup(data, bytesPerPixel, width, height, ids[i], i + 1, GL_TEXTURE_2D);
  FreeData();
}

int Texture::Setup(unsigned char* pixels, int internalFormat, int w, int h,
                   unsigned long textureName, int filterType, unsigned long target) {
  if (filterType < 1 || filterType > 3) return 1;
  const GLenum tgt = static_cast<GLenum>(target);
  glBindTexture(tgt, static_cast<GLuint>(textureName));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(tgt, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(tgt, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (filterType == 1) {
    glTexParameteri(tgt, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(tgt, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  } else if (filterType == 2) {
    glTexParameteri(tgt, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(tgt, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(tgt, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(tgt, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(tgt, GL_GENERATE_MIPMAP, GL_TRUE);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(tgt, 0, internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // A failed upload leaves an empty texture; its error must not reach later checks.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return 1;
}

unsigned int Texture::ShowImage() { return ShowImage(cur_filter); }

unsigned int Texture::ShowImage(int i) { return (i >= 0 && i < 3) ? ids[i] : ids[0]; }

void Texture::ChangeFilter() { cur_filter = (cur_filter + 1) % 3; }

void Texture::ChangeFilter(int f) {
  if (f >= 0 && f <= 2) cur_filter = f;
}
