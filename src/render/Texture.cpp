// Texture: FreeImage decoding into a plain R, G, B, A buffer (top row first),
// then three uploads with the game's three filters; render-target textures.
#include "render/Texture.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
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

namespace {
// The largest side the game decodes; a header asking for more is refused before any
// pixel is decoded (a hostile 18-byte file can otherwise ask for gigabytes).
const unsigned kMaxSide = 4096;

// The formats the game ships, told by their first bytes, never by the file's name or
// by asking every decoder: a file of another format is refused.
FREE_IMAGE_FORMAT shippedFormat(const char* path) {
  unsigned char head[8] = {0};
  FILE* f = std::fopen(path, "rb");
  if (!f) return FIF_UNKNOWN;
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (got == 8 && std::memcmp(head, png, 8) == 0) return FIF_PNG;
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return FIF_JPEG;
  return FIF_UNKNOWN;
}
}  // namespace

FIBITMAP* Texture::LoadImage(const char* path, int flags) {
  if (!path) return nullptr;
  const FREE_IMAGE_FORMAT fif = shippedFormat(path);
  if (fif == FIF_UNKNOWN) return nullptr;
  // The header alone first: the size is known before the pixels are.
  FIBITMAP* header = FreeImage_Load(fif, path, flags | FIF_LOAD_NOPIXELS);
  if (!header) return nullptr;
  const unsigned w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
  FreeImage_Unload(header);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  FIBITMAP* image = FreeImage_Load(fif, path, flags);
  if (image && !FreeImage_HasPixels(image)) {
    FreeImage_Unload(image);
    return nullptr;
  }
  return image;
}

bool Texture::Decode() {
  FreeData();
  width = height = 0;
  bytesPerPixel = 4;
  image = LoadImage(name.c_str(), 0);
  if (!image) {
    debug.name = classname;
    debug.text << "Texture: refused " << name
               << " (not a readable JPEG or PNG of at most 4096 x 4096 pixels)";
    debug.ErrLog();
    return false;
  }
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
