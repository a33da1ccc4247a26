// MD2Loader: reading and checking MD2 files, animation sets from frame names,
// bounding boxes, the material and render-mode switching. The file is outside
// input: every count, offset and index is checked before anything is decoded.
//
// Sections:
//   1. File checks and the format's normal table (fits, set names, normalTable)
//   2. Life of a model (constructor, destructor, freeModel)
//   3. Reading: loadModel, loadFromMemory and its steps validateHeader,
//      validateCounts, decode and upload (the only one that needs a GL context)
//   4. Boxes (calculate_boundingBox, calcBBoxForFrame)
//   5. Material and render mode (drawMat, setRenderMode; GL)
//   6. Byte order (swapHeader, swapData)
#include "render/MD2Loader.h"

#include <GL/gl.h>

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "app/DataPath.h"
#include "app/Platform.h"
#include "app/Util.h"

namespace {
// Turns the bytes of an MD2 file into decoded float frames, named frame ranges and ready render
// arrays. A load drops the previous model, converts the header, checks counts, offsets and indices
// on temporary copies, and only then fills the members and hands them to the performance object.
// That object borrows the frame, triangle and texture arrays, so freeing always starts by clearing
// it. Box, material and render-mode calls work on whatever the last load left; a refused load
// leaves zero counts, which the box code treats as an empty model.
const int32_t kIdent = 0x32504449;  // "IDP2"
const int32_t kVersion = 8;
const size_t kHeaderSize = sizeof(md2_header_t);
const float kBoxMaxStart = 1.1754944e-38f;
const float kBoxMinStart = 3.4028235e38f;

// True when [offset, offset + count * itemSize) lies inside the file.
// Divides instead of multiplying, so no count from a hostile header can overflow.
bool fits(int64_t offset, int64_t count, int64_t itemSize, size_t size) {
  // With offset 68, item size 12 and a 200-byte file, (200 - 68) / 12 gives room for 11 items, so
  // a count of 11 passes and 12 fails. The offset test comes first so that the subtraction cannot
  // go negative. An empty range passes as long as its offset is not past the end.
  const int64_t fileSize = static_cast<int64_t>(size);
  if (offset < 0 || count < 0 || itemSize < 0 || offset > fileSize) return false;
  if (count == 0 || itemSize == 0) return true;
  return count <= (fileSize - offset) / itemSize;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The length test must come first: the sizes are unsigned, and a string shorter than the tail
  // would wrap the start position around.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The set a frame belongs to: its name without the three-digit frame number.
std::string setNameOf(const unsigned char* rawName) {
  // The name field may use all 16 bytes without a terminator, so the copy has one extra byte for
  // it.
  char buf[17];
  std::memcpy(buf, rawName, 16);
  buf[16] = '\0';
  std::string n(buf);
  // Cuts the last three characters whatever they are, so "run001" becomes "run". Names shorter
  // than three characters are kept whole.
  return n.size() < 3 ? n : n.substr(0, n.size() - 3);
}

float readFloat(const unsigned char* p) {
  // Copied bytewise because frame offsets come from the file and need not be aligned for a float.
  float f;
  std::memcpy(&f, p, sizeof f);
  return Util_IsLittleEndian() ? f : Util_SwapFloat(f);
}
}  // namespace

// The order is part of the format: files store an index into this table, so entries must not be
// sorted or moved. Index 5, for example, is the normal (0, 0, 1).
const float MD2Loader::normalTable[kMd2NormalCount][3] = {
    {-0.525731f, 0.000000f, 0.850651f},   {-0.442863f, 0.238856f, 0.864188f},
    {-0.295242f, 0.000000f, 0.955423f},   {-0.309017f, 0.500000f, 0.809017f},
    {-0.162460f, 0.262866f, 0.951056f},   {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f},    {-0.147621f, 0.716567f, 0.681718f},
    {0.147621f, 0.716567f, 0.681718f},    {0.000000f, 0.525731f, 0.850651f},
    {0.309017f, 0.500000f, 0.809017f},    {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f},    {0.442863f, 0.238856f, 0.864188f},
    {0.162460f, 0.262866f, 0.951056f},    {-0.681718f, 0.147621f, 0.716567f},
    {-0.809017f, 0.309017f, 0.500000f},   {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f},   {-0.864188f, 0.442863f, 0.238856f},
    {-0.716567f, 0.681718f, 0.147621f},   {-0.688191f, 0.587785f, 0.425325f},
    {-0.500000f, 0.809017f, 0.309017f},   {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f},   {-0.716567f, 0.681718f, -0.147621f},
    {-0.500000f, 0.809017f, -0.309017f},  {-0.525731f, 0.850651f, 0.000000f},
    {0.000000f, 0.850651f, -0.525731f},   {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f},   {-0.262866f, 0.951056f, -0.162460f},
    {0.000000f, 1.000000f, 0.000000f},    {0.000000f, 0.955423f, 0.295242f},
    {-0.262866f, 0.951056f, 0.162460f},   {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f},    {0.500000f, 0.809017f, 0.309017f},
    {0.238856f, 0.864188f, -0.442863f},   {0.262866f, 0.951056f, -0.162460f},
    {0.500000f, 0.809017f, -0.309017f},   {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f},    {0.716567f, 0.681718f, -0.147621f},
    {0.525731f, 0.850651f, 0.000000f},    {0.425325f, 0.688191f, 0.587785f},
    {0.864188f, 0.442863f, 0.238856f},    {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f},    {0.681718f, 0.147621f, 0.716567f},
    {0.587785f, 0.425325f, 0.688191f},    {0.955423f, 0.295242f, 0.000000f},
    {1.000000f, 0.000000f, 0.000000f},    {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f},   {0.955423f, -0.295242f, 0.000000f},
    {0.864188f, -0.442863f, 0.238856f},   {0.951056f, -0.162460f, 0.262866f},
    {0.809017f, -0.309017f, 0.500000f},   {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f},    {0.864188f, 0.442863f, -0.238856f},
    {0.809017f, 0.309017f, -0.500000f},   {0.951056f, 0.162460f, -0.262866f},
    {0.525731f, 0.000000f, -0.850651f},   {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f},  {0.850651f, 0.000000f, -0.525731f},
    {0.809017f, -0.309017f, -0.500000f},  {0.864188f, -0.442863f, -0.238856f},
    {0.951056f, -0.162460f, -0.262866f},  {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f},   {0.425325f, 0.688191f, -0.587785f},
    {0.442863f, 0.238856f, -0.864188f},   {0.587785f, 0.425325f, -0.688191f},
    {0.688191f, 0.587785f, -0.425325f},   {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f},  {0.000000f, 0.525731f, -0.850651f},
    {-0.525731f, 0.000000f, -0.850651f},  {-0.442863f, 0.238856f, -0.864188f},
    {-0.295242f, 0.000000f, -0.955423f},  {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f},   {0.295242f, 0.000000f, -0.955423f},
    {0.162460f, 0.262866f, -0.951056f},   {-0.442863f, -0.238856f, -0.864188f},
    {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f},  {-0.147621f, -0.716567f, -0.681718f},
    {0.147621f, -0.716567f, -0.681718f},  {0.000000f, -0.525731f, -0.850651f},
    {0.309017f, -0.500000f, -0.809017f},  {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f},  {0.238856f, -0.864188f, -0.442863f},
    {0.500000f, -0.809017f, -0.309017f},  {0.425325f, -0.688191f, -0.587785f},
    {0.716567f, -0.681718f, -0.147621f},  {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f},  {0.000000f, -0.955423f, -0.295242f},
    {0.000000f, -1.000000f, 0.000000f},   {0.262866f, -0.951056f, -0.162460f},
    {0.000000f, -0.850651f, 0.525731f},   {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f},   {0.262866f, -0.951056f, 0.162460f},
    {0.500000f, -0.809017f, 0.309017f},   {0.716567f, -0.681718f, 0.147621f},
    {0.525731f, -0.850651f, 0.000000f},   {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f},
    {-0.850651f, -0.525731f, 0.000000f},  {-0.716567f, -0.681718f, -0.147621f},
    {-0.716567f, -0.681718f, 0.147621f},  {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f},  {-0.238856f, -0.864188f, 0.442863f},
    {-0.262866f, -0.951056f, 0.162460f},  {-0.864188f, -0.442863f, 0.238856f},
    {-0.809017f, -0.309017f, 0.500000f},  {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f},  {-0.442863f, -0.238856f, 0.864188f},
    {-0.587785f, -0.425325f, 0.688191f},  {-0.309017f, -0.500000f, 0.809017f},
    {-0.147621f, -0.716567f, 0.681718f},  {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f},  {0.442863f, -0.238856f, 0.864188f},
    {0.162460f, -0.262866f, 0.951056f},   {0.309017f, -0.500000f, 0.809017f},
    {0.147621f, -0.716567f, 0.681718f},   {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f},   {0.587785f, -0.425325f, 0.688191f},
    {0.688191f, -0.587785f, 0.425325f},   {-0.955423f, 0.295242f, 0.000000f},
    {-0.951056f, 0.162460f, 0.262866f},   {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f},   {-0.955423f, -0.295242f, 0.000000f},
    {-0.951056f, -0.162460f, 0.262866f},  {-0.864188f, 0.442863f, -0.238856f},
    {-0.951056f, 0.162460f, -0.262866f},  {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f},
    {-0.809017f, -0.309017f, -0.500000f}, {-0.681718f, 0.147621f, -0.716567f},
    {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f},  {-0.587785f, 0.425325f, -0.688191f},
    {-0.425325f, 0.688191f, -0.587785f},  {-0.425325f, -0.688191f, -0.587785f},
    {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f},
};

MD2Loader::MD2Loader() = default;

// Graphics calls are made only if a list or buffers were really created, so a loader used without
// a context can be destroyed without one.
MD2Loader::~MD2Loader() {
  freeModel();
  if (materialList != 0) glDeleteLists(materialList, 1);
}

void MD2Loader::freeModel() {
  performance.clear();
  if (frames) {
    for (int i = 0; i < header.num_frames; ++i) delete[] frames[i];
    delete[] frames;
    frames = nullptr;
  }
  delete[] triangles;
  triangles = nullptr;
  delete[] texCoords;
  texCoords = nullptr;
  for (Animation* a : animations) delete a;
  animations.clear();
  frameNames.clear();
  currentSet = nullptr;
  bboxes.clear();
  header = md2_header_t{};
}

bool MD2Loader::loadModel(const char* path, bool glCommands) {
  name = path ? path : "";
  // Only real model paths inside the game's Data/ get a log beside them, so a wrong
  // or hostile MODEL= line can never truncate a map, a mission or a file elsewhere.
  if (endsWith(name, ".md2") && DataPath::isInside(name + ".txt")) {
    debug.Init(name + ".txt", name.c_str(), version, true);
  } else {
    debug.fileName.clear();
    debug.name = name.c_str();
  }
  debug.text << "Model: " << name;
  debug.Log(false);
  useGlCommands = glCommands;

  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    freeModel();
    refusal = "cannot be read";
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(f);
  return loadFromMemory(bytes.data(), bytes.size());
}

bool MD2Loader::refuse(const char* why) {
  freeModel();
  refusal = why;
  debug.text << "Model refused: " << why;
  debug.Log(false);
  debug.text << "broken model file " << (name.empty() ? std::string("(read from memory)") : name)
             << ": " << why;
  debug.ErrLog();
  return false;
}

bool MD2Loader::loadFromMemory(const unsigned char* bytes, size_t size) {
  freeModel();
  refusal.clear();
  firstFrame = true;
  setStart = 0;
  md2_header_t h;
  if (!validateHeader(bytes, size, &h)) return false;
  std::vector<md2_texCoord_t> st;
  std::vector<md2_triangle_t> tris;
  if (!validateCounts(h, bytes, size, &st, &tris)) return false;
  decode(h, bytes, st, tris);
  upload();
  return true;
}

bool MD2Loader::validateHeader(const unsigned char* bytes, size_t size, md2_header_t* out) {
  if (!bytes || size < kHeaderSize) {
    // Too short for a header: only a file that claims to be a model is reported.
    int32_t id = 0;
    if (bytes && size >= 4) std::memcpy(&id, bytes, 4);
    if (!Util_IsLittleEndian()) id = static_cast<int32_t>(Util_SwapInt(static_cast<uint32_t>(id)));
    if (id == kIdent) return refuse("truncated header");
    refusal = "not an MD2 file (shorter than a header)";
    return false;
  }
  std::memcpy(&header, bytes, kHeaderSize);
  swapHeader();
  *out = header;
  header = md2_header_t{};  // kept only once the whole model has passed
  if (out->ident != kIdent || out->version != kVersion) {
    refusal = "not an MD2 file (no IDP2 version 8 header)";
    return false;
  }
  return true;
}

bool MD2Loader::validateCounts(const md2_header_t& h, const unsigned char* bytes, size_t size,
                               std::vector<md2_texCoord_t>* st, std::vector<md2_triangle_t>* tris) {
  const int64_t frameBytes = kMd2FrameHeaderSize + int64_t{kMd2PackedVertexSize} * h.num_vertices;
  if (h.num_frames < 1) return refuse("no frames");
  if (h.num_vertices < 1) return refuse("no vertices");
  if (h.num_tris < 0 || h.num_st < 0) return refuse("negative count");
  if (h.skinwidth <= 0 || h.skinheight <= 0) return refuse("skin size not positive");
  if (h.num_tris > 0 && h.num_st < 1) return refuse("triangles without texture coordinates");
  if (!fits(h.ofs_st, h.num_st, sizeof(md2_texCoord_t), size))
    return refuse("texture coordinates outside the file");
  if (!fits(h.ofs_tris, h.num_tris, sizeof(md2_triangle_t), size))
    return refuse("triangles outside the file");
  if (!fits(h.ofs_frames, h.num_frames, frameBytes, size)) return refuse("frames outside the file");

  // Triangles and texture coordinates, checked before they are kept.
  st->resize(h.num_st);
  tris->resize(h.num_tris);
  if (h.num_st > 0) std::memcpy(st->data(), bytes + h.ofs_st, st->size() * sizeof(md2_texCoord_t));
  if (h.num_tris > 0)
    std::memcpy(tris->data(), bytes + h.ofs_tris, tris->size() * sizeof(md2_triangle_t));
  swapData(st->data(), h.num_st, tris->data(), h.num_tris);
  for (const md2_triangle_t& t : *tris) {
    for (int k = 0; k < 3; ++k) {
      if (t.vertex[k] >= h.num_vertices) return refuse("triangle vertex index out of range");
      if (t.st[k] >= h.num_st) return refuse("triangle texture index out of range");
    }
  }
  for (int i = 0; i < h.num_frames; ++i) {
    const unsigned char* v = bytes + h.ofs_frames + i * frameBytes + kMd2FrameHeaderSize;
    for (int j = 0; j < h.num_vertices; ++j) {
      if (v[j * kMd2PackedVertexSize + 3] >= kMd2NormalCount)
        return refuse("normal index out of range");
    }
  }
  return true;
}

void MD2Loader::decode(const md2_header_t& h, const unsigned char* bytes,
                       const std::vector<md2_texCoord_t>& st,
                       const std::vector<md2_triangle_t>& tris) {
  const int64_t frameBytes = kMd2FrameHeaderSize + int64_t{kMd2PackedVertexSize} * h.num_vertices;
  header = h;
  debug.text << "Number texture coordinates: " << h.num_st << "\n"
             << "Number frames: " << h.num_frames << "\n"
             << "Number triangles: " << h.num_tris << "\n"
             << "Number vertices: " << h.num_vertices << "\n"
             << "Number glCommands: " << h.num_glcmds << "\n"
             << "Number skins: " << h.num_skins << "\n"
             << "\nANIMATION SETS(name, firstframe, endframe):";
  debug.Log(false);

  texCoords = new md2_texCoord_t[h.num_st > 0 ? h.num_st : 1];
  triangles = new md2_triangle_t[h.num_tris > 0 ? h.num_tris : 1];
  if (h.num_st > 0) std::memcpy(texCoords, st.data(), st.size() * sizeof(md2_texCoord_t));
  if (h.num_tris > 0) std::memcpy(triangles, tris.data(), tris.size() * sizeof(md2_triangle_t));

  frames = new SceneFrame[h.num_frames];
  currentSet = new Animation();
  auto closeSet = [this](int last) {
    currentSet->first = currentSet->current = setStart;
    currentSet->last = last;
    animations.push_back(currentSet);
    debug.text << currentSet->name << ": " << currentSet->first << " - " << currentSet->last;
    debug.Log(false);
  };
  for (int i = 0; i < h.num_frames; ++i) {
    const unsigned char* p = bytes + h.ofs_frames + i * frameBytes;
    std::string setName = setNameOf(p + 24);
    char frameName[17];
    std::memcpy(frameName, p + 24, 16);
    frameName[16] = '\0';
    frameNames.push_back(frameName);
    if (firstFrame) {
      currentSet->name = setName;
      currentSet->fps = defaultFps;
      firstFrame = false;
    }
    if (setName != currentSet->name) {
      closeSet(i - 1);
      currentSet = new Animation();
      currentSet->name = setName;
      currentSet->fps = defaultFps;
      setStart = i;
    }
    if (i == h.num_frames - 1) closeSet(i);

    float scale[3], translate[3];
    for (int k = 0; k < 3; ++k) {
      scale[k] = readFloat(p + 4 * k);
      translate[k] = readFloat(p + 12 + 4 * k);
    }
    frames[i] = new D3Vector[h.num_vertices];
    const unsigned char* v = p + kMd2FrameHeaderSize;
    for (int j = 0; j < h.num_vertices; ++j, v += kMd2PackedVertexSize) {
      D3Vector& out = frames[i][j];
      out.x = v[0] * scale[0] + translate[0];
      out.y = v[1] * scale[1] + translate[1];
      out.z = v[2] * scale[2] + translate[2];
      out.l = v[3];
    }
  }
  performance.initVariables(frames, triangles, texCoords, header, isWorld);
  performance.initIndexed();
}

void MD2Loader::upload() {
  // Buffer objects need a graphics context; without one the first buffered draw makes them.
  if (renderMode == 2 && Platform::glutReady()) performance.genVBO();
}

// In per-frame mode bboxes[i] belongs to frame i; otherwise the list holds a single box. A model
// without frames also gets one default box, and bboxPerFrame then stays false whatever was asked,
// so the list is never left empty.
void MD2Loader::calculate_boundingBox(bool perFrame) {
  bboxes.clear();
  bboxPerFrame = perFrame && frameCount() > 0;
  if (frameCount() == 0) {
    bboxes.push_back(BoundingBox{});
    return;
  }
  if (perFrame) {
    for (int f = 0; f < frameCount(); ++f) bboxes.push_back(calcBBoxForFrame(f));
    return;
  }
  BoundingBox b{kBoxMaxStart, kBoxMaxStart, kBoxMaxStart, kBoxMinStart, kBoxMinStart, kBoxMinStart};
  for (int f = 0; f < frameCount(); ++f) {
    BoundingBox fb = calcBBoxForFrame(f);
    if (fb.maxX > b.maxX) b.maxX = fb.maxX;
    if (fb.maxY > b.maxY) b.maxY = fb.maxY;
    if (fb.maxZ > b.maxZ) b.maxZ = fb.maxZ;
    if (fb.minX < b.minX) b.minX = fb.minX;
    if (fb.minY < b.minY) b.minY = fb.minY;
    if (fb.minZ < b.minZ) b.minZ = fb.minZ;
  }
  bboxes.push_back(b);
}

BoundingBox MD2Loader::calcBBoxForFrame(int frame) {
  if (frameCount() == 0) return BoundingBox{};
  // A frame number out of range is clamped to the nearest frame: with 10 frames, -3 uses frame 0
  // and 99 uses frame 9.
  if (frame < 0) frame = 0;
  if (frame >= frameCount()) frame = frameCount() - 1;
  BoundingBox b{kBoxMaxStart, kBoxMaxStart, kBoxMaxStart, kBoxMinStart, kBoxMinStart, kBoxMinStart};
  for (int j = 0; j < vertexCount(); ++j) {
    const D3Vector& v = frames[frame][j];
    // World axes: model y is world x, model z world y, model x world z.
    if (v.y > b.maxX) b.maxX = v.y;
    if (v.z > b.maxY) b.maxY = v.z;
    if (v.x > b.maxZ) b.maxZ = v.x;
    if (v.y < b.minX) b.minX = v.y;
    if (v.z < b.minY) b.minY = v.z;
    if (v.x < b.minZ) b.minZ = v.x;
  }
  return b;
}

// With both flags false the material is set at once. With compile alone the same calls are
// recorded into a new list and take effect only when that list is called later.
void MD2Loader::drawMat(bool callList, bool compile) {
  static const float kAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  static const float kDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (compile) {
    // The old list is released first, so recompiling after a material change does not pile up
    // lists.
    if (materialList != 0) glDeleteLists(materialList, 1);
    materialList = glGenLists(1);
    glNewList(materialList, GL_COMPILE);
  }
  // A list that was never compiled cannot be called: set the material instead.
  bool useList = callList && materialList != 0;
  if (!useList) {
    // Each property uses the model's own value only if its flag is set, and the built-in default
    // otherwise.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientSet ? ambient : kAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuseSet ? diffuse : kDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularSet ? specular : kBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissionSet ? emission : kBlack);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininessSet ? shininess : 0.0f);
  }
  if (compile) glEndList();
  if (useList) glCallList(materialList);
}

// Buffer objects exist only for mode 2, so they are freed on leaving it and built on entering it.
// Both steps need a current graphics context if a model is loaded. Without a model genVBO returns
// at once and only the mode is remembered for the next load.
void MD2Loader::setRenderMode(int mode) {
  if (mode == renderMode || renderMode > 2 || mode < 0 || mode > 2) return;
  if (renderMode == 2) performance.freeGraphicsMemory();
  if (mode == 2) performance.genVBO();
  renderMode = mode;
}

void MD2Loader::swapHeader() {
  if (Util_IsLittleEndian()) return;
  // Treats the header as a plain array of 68 / 4 = 17 integers, which holds only while every field
  // is 32 bits wide.
  int32_t* v = reinterpret_cast<int32_t*>(&header);
  for (size_t i = 0; i < kHeaderSize / 4; ++i)
    v[i] = static_cast<int32_t>(Util_SwapInt(static_cast<uint32_t>(v[i])));
}

// Converts in place, so it must run exactly once on freshly copied data; a second pass would undo
// the first.
void MD2Loader::swapData(md2_texCoord_t* st, int numSt, md2_triangle_t* tris, int numTris) {
  if (Util_IsLittleEndian()) return;
  for (int i = 0; i < numSt; ++i) {
    st[i].s = static_cast<int16_t>(Util_SwapShort(static_cast<uint16_t>(st[i].s)));
    st[i].t = static_cast<int16_t>(Util_SwapShort(static_cast<uint16_t>(st[i].t)));
  }
  for (int i = 0; i < numTris; ++i) {
    for (int k = 0; k < 3; ++k) {
      tris[i].vertex[k] = Util_SwapShort(tris[i].vertex[k]);
      tris[i].st[k] = Util_SwapShort(tris[i].st[k]);
    }
  }
}
