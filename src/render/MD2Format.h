// MD2Format: the on-disk records of the MD2 keyframe model format and the
// decoded frame type. Kept apart from the renderer so the reader stays plain data.
#pragma once

#include <cstdint>

#include "math/D3Vector.h"

// The 68-byte file header: 17 little-endian 32-bit integers.
struct md2_header_t {
  int32_t ident = 0;
  int32_t version = 0;
  int32_t skinwidth = 0;
  int32_t skinheight = 0;
  int32_t framesize = 0;
  int32_t num_skins = 0;
  int32_t num_vertices = 0;
  int32_t num_st = 0;
  int32_t num_tris = 0;
  int32_t num_glcmds = 0;
  int32_t num_frames = 0;
  int32_t ofs_skins = 0;
  int32_t ofs_st = 0;
  int32_t ofs_tris = 0;
  int32_t ofs_frames = 0;
  int32_t ofs_glcmds = 0;
  int32_t ofs_end = 0;
};
static_assert(sizeof(md2_header_t) == 68, "MD2 header is 68 bytes");

// One triangle: three vertex indices, then three texture-coordinate indices.
struct md2_triangle_t {
  uint16_t vertex[3];
  uint16_t st[3];
};
static_assert(sizeof(md2_triangle_t) == 12, "MD2 triangle is 12 bytes");

// One texture coordinate in skin pixels (t = 0 is the top row of the skin).
struct md2_texCoord_t {
  int16_t s;
  int16_t t;
};
static_assert(sizeof(md2_texCoord_t) == 4, "MD2 texture coordinate is 4 bytes");

// One decoded frame: num_vertices positions in model axes; each `l` is the
// vertex's index into the 162-entry normal table.
using SceneFrame = D3Vector*;

// Number of entries of the format's normal table; a valid normal index is below it.
constexpr int kMd2NormalCount = 162;
// Bytes of one packed vertex and of a frame's fixed part (scale, translate, name).
constexpr int kMd2PackedVertexSize = 4;
constexpr int kMd2FrameHeaderSize = 40;
