// The shipped content as the game will meet it: every generated model, texture and sample
// read back by a checker of its own (not the generator's code), every hand-written
// definition, map, list and mission checked for the rules the game applies to them, and
// the generator run twice to prove it writes the same bytes.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HurtFeedback.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The build passes in the game folder. Paths inside the content start at "Data/", so they are
// joined to this with a slash.
const std::string kGame = ZT_GAME_DIR;

// Binary mode keeps each byte as it is stored, which the checks for carriage returns and the MD2
// and WAV readers need. A file that cannot be opened reads as empty text, so it fails the later
// checks.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Splits at line feeds exactly as the game's readers do: a final line feed gives one last,
// empty line.
std::vector<std::string> lines(const std::string& text) {
  // "a\nb\n" gives "a", "b" and "", and an empty text gives one empty line, so the result is never
  // empty.
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Empty pieces are kept: "a,,b" gives three. There is at least one piece even for an empty string,
// so callers may read the first without a check.
std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = s.find(c, start);
    out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

bool startsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}

// ---------------------------------------------------------------- MD2 reading

struct Box {
  // The bounds start inside out, so the first point added sets both ends. A box without points
  // must not be added to another, as its starting bounds would count as corners.
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  void add(const float* p) {
    for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  void add(const Box& b) {
    add(b.lo);
    add(b.hi);
  }
};

struct Md2 {
  std::string error;  // empty when the file is sound
  // The header as stored. Tests read it by number: 2 and 3 are the skin's width and height, 8 the
  // triangle count and 10 the frame count.
  int32_t h[17] = {0};
  std::vector<std::string> frameNames;
  std::vector<std::vector<float>> frames;  // world axes (model y, model z, model x), 3 per vertex
  std::vector<uint8_t> normals;            // normal index of every vertex of every frame
  std::vector<std::array<uint16_t, 6>> tris;
  std::vector<std::array<int16_t, 2>> st;                         // skin pixels
  std::vector<std::pair<std::string, std::pair<int, int>>> sets;  // name, first, last
  Box frameBox(int f) const {
    Box b;
    for (size_t i = 0; i + 2 < frames[f].size(); i += 3) b.add(&frames[f][i]);
    return b;
  }
  Box allBox() const {
    Box b;
    for (size_t f = 0; f < frames.size(); f++) b.add(frameBox(int(f)));
    return b;
  }
  int set(const std::string& name) const {
    for (size_t i = 0; i < sets.size(); i++)
      if (sets[i].first == name) return int(i);
    return -1;
  }
};

// The value is put together byte by byte, lowest first, so it does not depend on the machine's
// byte order. The cast to uint8_t stops bytes above 127 from spreading their sign over the higher
// bits. The caller must make sure that four bytes are there.
int32_t rd32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return int32_t(v);
}
float rdF(const std::string& b, size_t at) {
  int32_t v = rd32(b, at);
  float f;
  // Copying the bits gives the stored float; a cast would convert the integer's value instead.
  std::memcpy(&f, &v, 4);
  return f;
}
uint16_t rd16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

Md2 readMd2(const std::string& path) {
  Md2 m;
  std::string b = slurp(path);
  // Returns whatever has been read so far together with the reason, so tests must look at error
  // before they use anything else.
  auto fail = [&](const std::string& e) {
    m.error = e;
    return m;
  };
  if (b.size() < 68) return fail("shorter than a header");
  for (int i = 0; i < 17; i++) m.h[i] = rd32(b, 4 * i);
  // These names number the 17 header fields in file order, from h[0] to h[16], so one left out
  // would shift all that follow.
  enum {
    ident,
    version,
    sw,
    sh,
    fsize,
    nskins,
    nv,
    nst,
    ntris,
    ngl,
    nf,
    oskins,
    ost,
    otris,
    ofr,
    ogl,
    oend
  };
  if (m.h[ident] != 0x32504449) return fail("ident is not IDP2");
  if (m.h[version] != 8) return fail("version is not 8");
  if (m.h[sw] <= 0 || m.h[sh] <= 0) return fail("skin size");
  if (m.h[nv] <= 0 || m.h[ntris] <= 0 || m.h[nst] <= 0 || m.h[nf] <= 0) return fail("empty counts");
  if (m.h[nv] > 65535 || m.h[nst] > 65535) return fail("more than 16-bit indices reach");
  // A frame is 12 bytes of scale, 12 of translation and 16 of name, then 4 for each vertex: 100
  // vertices make 440 bytes.
  if (m.h[fsize] != 40 + 4 * m.h[nv]) return fail("frame size");
  if (m.h[oend] != int32_t(b.size())) return fail("ofs_end is not the file size");
  struct Span {
    int32_t ofs, len;
  } spans[] = {{m.h[oskins], 64 * m.h[nskins]},
               {m.h[ost], 4 * m.h[nst]},
               {m.h[otris], 12 * m.h[ntris]},
               {m.h[ofr], m.h[fsize] * m.h[nf]},
               {m.h[ogl], 4 * m.h[ngl]}};
  // An empty block is held to the same rule: a file without skins still needs a skin offset
  // between 68 and the file's size.
  for (const Span& s : spans)
    if (s.ofs < 68 || s.len < 0 || int64_t(s.ofs) + s.len > int64_t(b.size()))
      return fail("a block lies outside the file");
  for (int i = 0; i < m.h[nst]; i++)
    m.st.push_back({int16_t(rd16(b, m.h[ost] + 4 * i)), int16_t(rd16(b, m.h[ost] + 4 * i + 2))});
  for (int i = 0; i < m.h[ntris]; i++) {
    // The first three numbers choose vertices and the last three choose skin coordinates. The two
    // are separate because a vertex on a seam has a different place on the skin for each side.
    std::array<uint16_t, 6> t;
    for (int k = 0; k < 6; k++) t[k] = rd16(b, m.h[otris] + 12 * i + 2 * k);
    for (int k = 0; k < 3; k++)
      if (t[k] >= m.h[nv] || t[3 + k] >= m.h[nst]) return fail("triangle index out of range");
    m.tris.push_back(t);
  }
  for (int f = 0; f < m.h[nf]; f++) {
    size_t at = size_t(m.h[ofr]) + size_t(f) * m.h[fsize];
    float scale[3], trans[3];
    for (int k = 0; k < 3; k++) scale[k] = rdF(b, at + 4 * k), trans[k] = rdF(b, at + 12 + 4 * k);
    // One byte more than the 16 in the file, so the copy ends in a zero even before the stored
    // name is checked for one.
    char name[17] = {0};
    std::memcpy(name, b.data() + at + 24, 16);
    if (std::memchr(b.data() + at + 24, 0, 16) == nullptr) return fail("frame name not terminated");
    m.frameNames.push_back(name);
    std::vector<float> v;
    for (int i = 0; i < m.h[nv]; i++) {
      size_t p = at + 40 + 4 * size_t(i);
      // Each coordinate is one byte, stretched by the frame's scale and then shifted: byte 255
      // with scale 0.1 and translation -12 gives 13.5.
      float mx = uint8_t(b[p]) * scale[0] + trans[0], my = uint8_t(b[p + 1]) * scale[1] + trans[1],
            mz = uint8_t(b[p + 2]) * scale[2] + trans[2];
      // Model y, z and x become world x, y and z. This only passes the axes round in a circle, so
      // it mirrors nothing and the winding of the triangles survives.
      v.insert(v.end(), {my, mz, mx});
      m.normals.push_back(uint8_t(b[p + 3]));
    }
    m.frames.push_back(v);
  }
  // Animation sets: maximal runs of frames whose names agree without their last three characters.
  for (int f = 0; f < m.h[nf]; f++) {
    // "walk001" and "walk002" both give "walk". A name that returns after another set opens a
    // second entry, which is how the model test notices a set split in two.
    const std::string& n = m.frameNames[f];
    std::string set = n.size() < 3 ? n : n.substr(0, n.size() - 3);
    if (m.sets.empty() || m.sets.back().first != set)
      m.sets.push_back({set, {f, f}});
    else
      m.sets.back().second.second = f;
  }
  return m;
}

// A missing folder gives an empty list, which the tests catch by asking for a minimum count. The
// walk through the folders has no fixed order, so the list is sorted.
std::vector<std::string> filesUnder(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Path below the game folder ("Data/...").
std::string rel(const std::string& full) { return fs::relative(full, kGame).string(); }

// Signed volume of every closed piece of a frame (pieces joined by shared positions). A
// piece wound inside out has a negative volume; open pieces (cards, shades) are skipped.
std::vector<double> closedPieceVolumes(const Md2& m, int f) {
  const std::vector<float>& v = m.frames[f];
  // Vertices at exactly the same position get one id, so pieces count as joined across skin seams
  // where a position is stored twice. The emplace call leaves a known position alone and returns
  // its first id; a new one gets the next free number.
  std::map<std::array<float, 3>, int> weld;
  std::vector<int> id(v.size() / 3);
  for (size_t i = 0; i < id.size(); i++) {
    std::array<float, 3> key{v[3 * i], v[3 * i + 1], v[3 * i + 2]};
    auto it = weld.emplace(key, int(weld.size())).first;
    id[i] = it->second;
  }
  // Each id points towards a representative of its piece. Joining the second and third corner of
  // each triangle to its first leaves one representative for every connected piece.
  std::vector<int> parent(weld.size());
  for (size_t i = 0; i < parent.size(); i++) parent[i] = int(i);
  auto find = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (auto& t : m.tris)
    for (int k = 1; k < 3; k++) parent[find(id[t[k]])] = find(id[t[0]]);
  std::map<int, double> volume;
  std::map<int, std::map<std::pair<int, int>, int>> edges;
  for (auto& t : m.tris) {
    const float *p1 = &v[3 * t[0]], *p2 = &v[3 * t[1]], *p3 = &v[3 * t[2]];
    // The edges are taken from the second corner, so their cross product is the triangle's normal.
    // A sixth of its dot product with that corner is the signed volume of the tetrahedron to the
    // origin; over a closed piece these add up to its volume, wherever the origin lies.
    double a[3], c[3];
    for (int k = 0; k < 3; k++) a[k] = p1[k] - p2[k], c[k] = p3[k] - p2[k];
    double n[3] = {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
    int piece = find(id[t[0]]);
    volume[piece] += (p2[0] * n[0] + p2[1] * n[1] + p2[2] * n[2]) / 6.0;
    for (int k = 0; k < 3; k++) {
      // An edge counts +1 in one direction and -1 in the other. In a closed piece two neighbours
      // run along their common edge in opposite directions and cancel out; a border edge leaves 1
      // and marks the piece as open. Edges whose ends were joined into one point have no direction
      // and are passed over.
      int x = id[t[k]], y = id[t[(k + 1) % 3]];
      if (x == y) continue;
      edges[piece][{std::min(x, y), std::max(x, y)}] += x < y ? 1 : -1;
    }
  }
  std::vector<double> out;
  for (auto& [piece, vol] : volume) {
    bool closed = true;
    for (auto& [e, balance] : edges[piece]) closed = closed && balance == 0;
    if (closed) out.push_back(vol);
  }
  return out;
}

// ---------------------------------------------------------------- text formats

const std::vector<std::string> kDefKeys = {
    "NAME=",   "TYPE=",   "MODEL=",      "TEXTURE=",   "SCALE=",   "MROT=",        "USEGL",
    "ISWORLD", "MAT=",    "NOBFC",       "ANIM=",      "LOOPANIM", "NEXTANIM=",    "LOOPNEXTANIM",
    "FPS=",    "PFORCE=", "PFSTRENGTH=", "PFGRAVRAD=", "PFDIR=",   "FBMINX=",      "FBMAXX=",
    "FBMINY=", "FBMAXY=", "FBMINZ=",     "FBMAXZ=",    "ROT=",     "ROTONCEY=",    "L_AMB=",
    "L_DIF=",  "L_SPE=",  "L_EMI=",      "L_SHI=",     "SOUND=",   "FX_REFLECTION"};

// Map blocks take the definition keys with two more before SCALE=, so in a block a POSITION= line
// must stand above its scale and below its texture.
std::vector<std::string> mapKeys() {
  std::vector<std::string> k = kDefKeys;
  auto at = std::find(k.begin(), k.end(), "SCALE=");
  k.insert(at, {"ISPLAYER", "POSITION="});
  return k;
}

// A record read with the forward-only key order: key -> values (repeatable keys keep all).
struct Record {
  // Entries with the same key stay in the order they were added, so all gives repeated lines in
  // file order.
  std::multimap<std::string, std::string> values;
  std::vector<std::string> ignored;  // lines no key from the position onward took
  bool has(const std::string& k) const { return values.count(k) > 0; }
  // A missing key and a key without a value both give an empty string, so flags such as ISWORLD
  // have to be asked for with has.
  std::string get(const std::string& k) const {
    auto it = values.find(k);
    return it == values.end() ? "" : it->second;
  }
  std::vector<std::string> all(const std::string& k) const {
    std::vector<std::string> out;
    for (auto [it, end] = values.equal_range(k); it != end; ++it) out.push_back(it->second);
    return out;
  }
};

void applyKeys(Record& r, size_t& pos, const std::vector<std::string>& keys,
               const std::set<std::string>& repeatable, const std::string& line) {
  // The search only goes forward from pos. Once SCALE= is taken, a TYPE= line further down matches
  // nothing and lands in ignored. A repeatable key leaves pos on itself, so the next FPS= line
  // still matches, but it closes all the keys before it.
  for (size_t k = pos; k < keys.size(); k++) {
    if (startsWith(line, keys[k])) {
      r.values.emplace(keys[k], line.substr(keys[k].size()));
      pos = repeatable.count(keys[k]) ? k : k + 1;
      return;
    }
  }
  r.ignored.push_back(line);
}

// Only the empty line at the very end is forgiven; a blank line in the middle is kept in ignored
// and fails the definition test.
Record readDefinition(const std::string& path) {
  Record r;
  std::vector<std::string> ls = lines(slurp(path));
  if (!ls.empty() && ls.back().empty()) ls.pop_back();  // what the final line feed leaves
  size_t pos = 0;
  for (const std::string& l : ls) applyKeys(r, pos, kDefKeys, {"FPS=", "SOUND="}, l);
  return r;
}

// Lines outside a block are passed over, and the key position starts again with each START. A
// block still open at the end of the file is returned like the others and reported only through
// stray, if the caller gave one.
std::vector<Record> readBlocks(const std::string& path, std::vector<std::string>* stray = nullptr) {
  std::vector<Record> out;
  const std::vector<std::string> keys = mapKeys();
  bool in = false;
  size_t pos = 0;
  for (const std::string& l : lines(slurp(path))) {
    if (!in) {
      if (startsWith(l, "START")) {
        in = true;
        pos = 0;
        out.emplace_back();
      }
    } else if (startsWith(l, "END")) {
      in = false;
    } else {
      applyKeys(out.back(), pos, keys, {"FPS=", "SOUND="}, l);
    }
  }
  if (in && stray) stray->push_back("a block without END");
  return out;
}

std::vector<Record> readMissions(const std::string& path) {
  const std::vector<std::string> keys = {
      "NAME=",     "MAP=",     "LIGHTSET=", "OBJ=",     "NEXTLEVEL=",
      "CAMPAIGN=", "UNLOCKED", "SAVED",     "BRIEFING="};
  std::vector<Record> out;
  bool in = false;
  size_t pos = 0;
  for (const std::string& l : lines(slurp(path))) {
    if (!in) {
      // Here the whole line must be START, while map blocks and lists need only begin with it. A
      // trailing space would leave the mission unread.
      if (l == "START") {
        in = true;
        pos = 0;
        out.emplace_back();
      }
    } else if (startsWith(l, "END")) {
      in = false;
    } else {
      // Goals and briefing lines may repeat, but each group must stay together: an OBJ= line after
      // NEXTLEVEL= comes too late and is ignored.
      applyKeys(out.back(), pos, keys, {"OBJ=", "BRIEFING="}, l);
    }
  }
  return out;
}

// Reads the number at the start and stops at the first character that does not fit; text without a
// number gives 0.
float num(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// A pushing object's world force box: the model's box times the scale, then the FB*= lines
// of the record (definition first, then the map block) applied in the loader's bound order.
struct ForceBox {
  float lo[3], hi[3];
  // A point exactly on a face counts as outside.
  bool strictlyInside(const float* p) const {
    for (int k = 0; k < 3; k++)
      if (!(p[k] > lo[k] && p[k] < hi[k])) return false;
    return true;
  }
};
ForceBox forceBox(const Md2& m, const std::vector<const Record*>& recs, const float* pos,
                  float scale) {
  Box b = m.allBox();
  ForceBox f;
  for (int k = 0; k < 3; k++) {
    // The game starts each maximum at the smallest positive float, so a box never ends below 0.
    f.hi[k] = std::max(b.hi[k], 1.1754944e-38f) * scale;
    f.lo[k] = std::min(b.lo[k], 3.4028235e38f) * scale;
  }
  const char* keys[6] = {"FBMINX=", "FBMAXX=", "FBMINY=", "FBMAXY=", "FBMINZ=", "FBMAXZ="};
  // Later lines work on what earlier ones left, so the order of the records matters. A model
  // reaching x = 2 at scale 1.5 starts at 3; "*,2" in the definition makes it 6, "+,0.5" in the
  // map 6.5, and an object at x = 10 ends its box at 16.5.
  for (const Record* r : recs)
    for (int i = 0; i < 6; i++) {
      if (!r->has(keys[i])) continue;
      std::vector<std::string> p = split(r->get(keys[i]), ',');
      float value = p.size() > 1 ? num(p[1]) : 0;
      // Odd entries are maxima and each pair of entries is one axis: entry 3, FBMAXY=, changes
      // hi[1].
      float& bound = i % 2 ? f.hi[i / 2] : f.lo[i / 2];
      if (p[0] == "=") bound = value;
      if (p[0] == "*") bound *= value;
      if (p[0] == "+") bound += value;
    }
  for (int k = 0; k < 3; k++) f.lo[k] += pos[k], f.hi[k] += pos[k];
  return f;
}

// ---------------------------------------------------------------- WAV reading

struct Wav {
  std::string error;
  int channels = 0, bits = 0, rate = 0, frames = 0;
  double peak = 0;
  std::vector<int16_t> samples;  // interleaved
};
Wav readWav(const std::string& path) {
  Wav w;
  std::string b = slurp(path);
  // The format chunk must follow the header directly, since its fields are read at fixed places
  // below. The compare calls give 0 for a match, so anything else means the wrong file type.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt ")) {
    w.error = "not a RIFF WAVE file";
    return w;
  }
  if (rd16(b, 20) != 1) w.error = "not PCM";
  w.channels = rd16(b, 22);
  w.rate = rd32(b, 24);
  w.bits = rd16(b, 34);
  // The walk starts at the first chunk after the WAVE mark and steps by each chunk's own length,
  // so chunks between the format and the data do no harm.
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    int32_t len = rd32(b, at + 4);
    if (id == "data") {
      if (at + 8 + size_t(len) > b.size()) w.error = "data runs past the file";
      // One frame holds one sample for each channel, 4 bytes for 16-bit stereo. The minimum of 1
      // avoids a division by zero when the header gives no channels or bits.
      int bytes = std::max(1, w.channels * w.bits / 8);
      w.frames = len / bytes;
      for (int32_t i = 0; i + 1 < len && w.bits == 16; i += 2) {
        w.samples.push_back(int16_t(rd16(b, at + 8 + i)));
        // Dividing by 32768 puts the peak between 0 and 1, whatever the sign of the sample.
        w.peak = std::max(w.peak, std::fabs(w.samples.back() / 32768.0));
      }
      return w;
    }
    at += 8 + size_t(len);
  }
  w.error = "no data chunk";
  return w;
}

// ---------------------------------------------------------------- the shipped definitions

struct Definition {
  std::string model;  // "Data/..."
  Record rec;
  Md2 md2;
};

// Read once, on first use, and then shared by the tests. The map does not change afterwards, so
// pointers to its entries, as in MapObject, stay valid for the whole run.
const std::map<std::string, Definition>& definitions() {
  static std::map<std::string, Definition> defs = [] {
    std::map<std::string, Definition> d;
    for (const std::string& ini : filesUnder(kGame + "/Data/Models", ".ini")) {
      Definition def;
      // A definition is named after its model with .ini added, so cutting four characters from
      // "bird.md2.ini" gives the model's own path.
      def.model = rel(ini.substr(0, ini.size() - 4));
      def.rec = readDefinition(ini);
      def.md2 = readMd2(kGame + "/" + def.model);
      d[def.model] = def;
    }
    return d;
  }();
  return defs;
}

// Gives false for a file that cannot be recognised or decoded, and then leaves keep alone. With
// keep the caller receives the bitmap and must unload it; otherwise it is freed here. An image
// counts as transparent if at least one pixel is not fully opaque.
bool imageSize(const std::string& path, int& w, int& h, bool& alpha, FIBITMAP** keep = nullptr) {
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) return false;
  FIBITMAP* bm = FreeImage_Load(fif, path.c_str(), 0);
  if (!bm) return false;
  w = int(FreeImage_GetWidth(bm));
  h = int(FreeImage_GetHeight(bm));
  alpha = false;
  if (FreeImage_GetBPP(bm) == 32)
    for (int y = 0; y < h && !alpha; y++) {
      BYTE* line = FreeImage_GetScanLine(bm, y);
      for (int x = 0; x < w; x++)
        if (line[4 * x + FI_RGBA_ALPHA] != 255) alpha = true;
    }
  if (keep)
    *keep = bm;
  else
    FreeImage_Unload(bm);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- models

TEST(ContentModels, EveryModelIsAValidMd2WithThreeDigitFramesAndAtMost200) {
  std::vector<std::string> models = filesUnder(kGame + "/Data/Models", ".md2");
  ASSERT_GE(models.size(), 20u) << "the generated cast is missing from " << kGame;
  for (const std::string& path : models) {
    SCOPED_TRACE(rel(path));
    Md2 m = readMd2(path);
    ASSERT_EQ(m.error, "");
    EXPECT_LE(m.h[10], 200);
    std::set<std::string> seen;
    for (const std::string& n : m.frameNames) {
      // Three digits and at least one letter of set name; shorter names would leave the set
      // without a name.
      ASSERT_GE(n.size(), 4u) << n;
      EXPECT_TRUE(std::all_of(n.end() - 3, n.end(), ::isdigit)) << n;
    }
    for (auto& s : m.sets)
      EXPECT_TRUE(seen.insert(s.first).second) << "set " << s.first << " split in two";
    // MD2 normals are indices into a fixed table of 162 directions, so 161 is the highest valid
    // one.
    for (uint8_t n : m.normals) ASSERT_LT(n, 162);
  }
}

TEST(ContentModels, AnimationSetsCarryTheNumbersTheGameUses) {
  struct Case {
    const char* model;
    size_t minSets;
    std::vector<std::pair<int, const char*>> numbered;
  };
  // The numbers are places in the file's order of sets, so a set inserted before "idle" would
  // shift it away from 10. The minimum of 11 sets also makes the lookup at 10 valid.
  const Case cases[] = {
      {"Data/Models/Insect/insect.md2", 3, {{0, "fly"}, {1, "walk"}, {2, "stand"}}},
      {"Data/Models/Human/human.md2", 11, {{1, "walk"}, {6, "stopwalk"}, {10, "idle"}}},
      {"Data/Models/Human/woman.md2", 11, {{1, "walk"}, {6, "stopwalk"}, {10, "idle"}}},
      {"Data/Models/Bird/bird.md2", 2, {{1, "fly"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Md2 m = readMd2(kGame + "/" + c.model);
    ASSERT_EQ(m.error, "");
    ASSERT_GE(m.sets.size(), c.minSets);
    for (auto& [n, name] : c.numbered) EXPECT_EQ(m.sets[n].first, name);
    // First and last frame must differ, so a set needs at least two frames.
    for (auto& s : m.sets)
      EXPECT_GE(s.second.second - s.second.first, 1) << s.first << " does not move";
  }
}

TEST(ContentModels, ModelsHaveTheirDesignedSizes) {
  // World extents (x, y, z) each model should roughly have, and the allowed slack.
  struct Case {
    const char* model;
    float ext[3];
    float slack;
    float minY;  // lowest point (floor contact at 0)
  };
  const Case cases[] = {
      {"Data/Models/Human/human.md2", {0, 8.0f, 0}, 0.5f, 0},
      {"Data/Models/Room/room_a.md2", {33.2f, 13.6f, 29.2f}, 0.2f, 0},
      {"Data/Models/Room/room_b.md2", {25.2f, 13.6f, 37.2f}, 0.2f, 0},
      {"Data/Models/Room/hall.md2", {13.2f, 13.9f, 7.6f}, 0.2f, -0.3f},
      {"Data/Models/Static/bg.md2", {24, 18, 0}, 0.2f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Md2 m = readMd2(kGame + "/" + c.model);
    ASSERT_EQ(m.error, "");
    // The human is measured only in the first frame of its idle set, because a box over all frames
    // would take in the reach of every other movement. An extent of 0 in the table means that the
    // axis is not checked.
    Box b = c.model == std::string("Data/Models/Human/human.md2")
                ? m.frameBox(m.sets[10].second.first)
                : m.allBox();
    for (int k = 0; k < 3; k++)
      if (c.ext[k] > 0) {
        EXPECT_NEAR(b.hi[k] - b.lo[k], c.ext[k], c.slack) << "axis " << k;
      }
    EXPECT_NEAR(b.lo[1], c.minY, 0.1f);
  }
  Md2 insect = readMd2(kGame + "/Data/Models/Insect/insect.md2");
  Box ib = insect.frameBox(insect.sets[2].second.first);
  // This accepts a length from 0.36 to 0.60 along z.
  EXPECT_NEAR(ib.hi[2] - ib.lo[2], 0.48f, 0.12f) << "the insect with its proboscis, about 0.3 body";
  EXPECT_LT(ib.hi[1] - ib.lo[1], 0.3f);
}

TEST(ContentModels, CreaturesLookTowardsMinusZ) {
  // The corners painted with a creature's eye texture lie in front (negative world z) at
  // head height in every frame; a creature authored backwards or upside down fails here.
  struct Case {
    const char* model;
    int u0, v0, u1, v1;  // the eye region of the skin
    float yLo, yHi, maxZ;
  };
  const Case cases[] = {
      {"Data/Models/Human/human.md2", 192, 0, 224, 32, 6.8f, 8.0f, -0.05f},
      {"Data/Models/Human/woman.md2", 192, 0, 224, 32, 6.8f, 8.0f, -0.05f},
      {"Data/Models/Insect/insect.md2", 64, 32, 128, 64, 0.1f, 0.2f, -0.07f},
      {"Data/Models/Bird/bird.md2", 96, 64, 128, 96, 0.2f, 0.6f, -0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Md2 m = readMd2(kGame + "/" + c.model);
    ASSERT_EQ(m.error, "");
    for (size_t f = 0; f < m.frames.size(); f++) {
      int corners = 0;
      for (auto& t : m.tris)
        for (int k = 0; k < 3; k++) {
          auto st = m.st[t[3 + k]];
          // Corners on the region's border are left out, since a neighbouring part of the skin may
          // share that line.
          if (st[0] <= c.u0 || st[0] >= c.u1 || st[1] <= c.v0 || st[1] >= c.v1)
            continue;  // inside only
          const float* p = &m.frames[f][3 * t[k]];
          EXPECT_LT(p[2], c.maxZ) << m.frameNames[f];
          EXPECT_GT(p[1], c.yLo) << m.frameNames[f];
          EXPECT_LT(p[1], c.yHi) << m.frameNames[f];
          corners++;
        }
      // If the eyes moved elsewhere on the skin, no corner would match and the three checks above
      // would never run, so at least one is required in each frame.
      ASSERT_GT(corners, 0);
    }
  }
}

TEST(ContentModels, ClosedPiecesAreWoundToFaceOutwards) {
  // With front faces clockwise, (t1 - t2) x (t3 - t2) points out of every closed piece, so
  // its signed volume is positive in every frame; an inside-out wall or limb goes negative.
  int checked = 0;
  for (const std::string& path : filesUnder(kGame + "/Data/Models", ".md2")) {
    SCOPED_TRACE(rel(path));
    Md2 m = readMd2(path);
    ASSERT_EQ(m.error, "");
    // About six frames are sampled: 200 frames give a step of 33 and frames 0, 33 up to 198. With
    // fewer than 12 frames the step is 1 and each one is checked.
    for (size_t f = 0; f < m.frames.size(); f += std::max<size_t>(1, m.frames.size() / 6)) {
      for (double vol : closedPieceVolumes(m, int(f))) {
        // The small negative allowance is for pieces that are flat in some frame, whose volume is
        // 0 apart from rounding.
        EXPECT_GT(vol, -1e-7) << "frame " << m.frameNames[f];
        checked++;
      }
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(ContentModels, LevelsStayWithinAFewThousandTriangles) {
  for (const std::string& map : filesUnder(kGame + "/Data/Level", ".txt")) {
    SCOPED_TRACE(rel(map));
    long tris = 0;
    // Each placed object counts, so a model used three times in a map adds its triangles three
    // times.
    for (const Record& r : readBlocks(map)) tris += readMd2(kGame + "/" + r.get("MODEL=")).h[8];
    EXPECT_LT(tris, 6000);
    EXPECT_GT(tris, 500);
  }
}

// ---------------------------------------------------------------- textures

TEST(ContentTextures, EveryTextureDecodesAndIsTransparentOnlyWhereMeant) {
  const std::set<std::string> seeThrough = {"grey.png", "fx_softmb2.png", "window.png",
                                            "plant.png"};
  std::vector<std::string> files = filesUnder(kGame + "/Data/Textures", ".jpg");
  for (const std::string& p : filesUnder(kGame + "/Data/Textures", ".png")) files.push_back(p);
  ASSERT_GE(files.size(), 20u);
  for (const char* required : {"bg.jpg", "sky.jpg", "green.jpg", "grey.png", "fx_softmb2.png"})
    EXPECT_TRUE(fs::exists(kGame + "/Data/Textures/" + required)) << required;
  for (const std::string& f : files) {
    std::string name = fs::path(f).filename().string();
    SCOPED_TRACE(name);
    int w = 0, h = 0;
    bool alpha = false;
    ASSERT_TRUE(imageSize(f, w, h, alpha));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // This works both ways: the textures named above must have transparent pixels, and the others
    // may have none.
    EXPECT_EQ(alpha, seeThrough.count(name) > 0);
    EXPECT_EQ(FreeImage_GetFileType(f.c_str(), 0),
              fs::path(f).extension() == ".png" ? FIF_PNG : FIF_JPEG);
  }
}

TEST(ContentTextures, SoftFocusMaskIsClearInTheMiddleAndOpaqueAtTheRim) {
  int w, h;
  bool alpha;
  FIBITMAP* bm = nullptr;
  ASSERT_TRUE(imageSize(kGame + "/Data/Textures/fx_softmb2.png", w, h, alpha, &bm));
  // Each pixel is four bytes, alpha among them. The bitmap comes back through imageSize's last
  // argument, so this test has to unload it itself.
  auto a = [&](int x, int y) { return int(FreeImage_GetScanLine(bm, y)[4 * x + FI_RGBA_ALPHA]); };
  EXPECT_LT(a(w / 2, h / 2), 10);
  EXPECT_GT(a(0, 0), 245);
  EXPECT_GT(a(w - 1, h / 2), 150);
  // The alpha rises monotonically from the centre outwards along a row.
  for (int x = w / 2 + 1; x < w; x++) EXPECT_GE(a(x, h / 2), a(x - 1, h / 2));
  FreeImage_Unload(bm);
}

TEST(ContentTextures, TheMenuBackdropShowsItsFloorAtTheBottom) {
  // Row 0 of the file is the top of the picture (texture t = 0); the floor boards are brown
  // and darker than the wall above them.
  int w, h;
  bool alpha;
  FIBITMAP* bm = nullptr;
  ASSERT_TRUE(imageSize(kGame + "/Data/Textures/bg.jpg", w, h, alpha, &bm));
  RGBQUAD top, bottom;
  FreeImage_GetPixelColor(bm, 20, h - 1 - 10, &top);  // FreeImage counts rows from the bottom
  FreeImage_GetPixelColor(bm, 20, 5, &bottom);
  // The three channels are added up, so the scale runs from 0 to 765, and the wall must be more
  // than 150 brighter than the floor.
  EXPECT_GT(top.rgbRed + top.rgbGreen + top.rgbBlue,
            bottom.rgbRed + bottom.rgbGreen + bottom.rgbBlue + 150);
  FreeImage_Unload(bm);
}

// ---------------------------------------------------------------- definitions

TEST(ContentDefinitions, EveryLineIsTakenInKeyOrderAndNamesItsOwnModel) {
  ASSERT_GE(definitions().size(), 20u);
  for (auto& [model, d] : definitions()) {
    SCOPED_TRACE(model);
    // The text after << is built only when the check fails, so front is never called on an empty
    // list.
    EXPECT_TRUE(d.rec.ignored.empty()) << "ignored: " << d.rec.ignored.front();
    EXPECT_EQ(d.rec.get("MODEL="), model) << "the definition cache is keyed by this line";
    EXPECT_EQ(d.md2.error, "");
    std::string text = slurp(kGame + "/" + model + ".ini");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::string tex = d.rec.get("TEXTURE=");
    int w = 0, h = 0;
    bool alpha;
    ASSERT_TRUE(imageSize(kGame + "/" + tex, w, h, alpha)) << tex;
    // Skin coordinates are stored in pixels, so the picture must have exactly the size the model
    // was made for.
    EXPECT_EQ(w, d.md2.h[2]) << "skin width of " << tex;
    EXPECT_EQ(h, d.md2.h[3]) << "skin height of " << tex;
    int sets = int(d.md2.sets.size());
    if (d.rec.has("ANIM=")) {
      EXPECT_LT(std::atoi(d.rec.get("ANIM=").c_str()), sets);
    }
    // Each value is a set number and a rate, such as "1,12". The set must exist in the model, and
    // counting starts at 0.
    for (const std::string& fps : d.rec.all("FPS=")) {
      std::vector<std::string> p = split(fps, ',');
      ASSERT_EQ(p.size(), 2u);
      EXPECT_LT(std::atoi(p[0].c_str()), sets) << fps;
      EXPECT_GT(std::atoi(p[1].c_str()), 0) << fps;
    }
    for (const std::string& s : d.rec.all("SOUND=")) {
      std::vector<std::string> p = split(s, ',');
      ASSERT_EQ(p.size(), 2u) << s;
      Wav w = readWav(kGame + "/" + p[0]);
      EXPECT_EQ(w.error, "") << p[0];
      EXPECT_EQ(w.channels, 1) << p[0] << " is placed in the world, so it must be mono";
      EXPECT_EQ(w.bits, 16) << p[0];
      EXPECT_FALSE(p[1].empty());
    }
  }
}

TEST(ContentDefinitions, RolesFollowTypeWorldAndName) {
  struct Role {
    const char* name;
    bool world;
    int minSounds;
    bool forceBox;  // gives its own FB lines
  };
  const Role roles[] = {{"HUMAN", false, 2, true},   {"BIRD", false, 2, true},
                        {"EGG", true, 0, true},      {"ANTIMOS", true, 0, true},
                        {"LOCATION", true, 0, true}, {"FAN", true, 0, true},
                        {"LAMP", true, 0, true}};
  std::map<std::string, int> seen;
  for (auto& [model, d] : definitions()) {
    SCOPED_TRACE(model);
    std::string name = d.rec.get("NAME=");
    if (d.rec.has("PFORCE=")) {
      EXPECT_EQ(d.rec.get("TYPE="), "PSO");
      EXPECT_TRUE(d.rec.has("ISWORLD")) << "a non-world pushing object would chase the insect";
      for (const char* k : {"PFSTRENGTH=", "PFDIR=", "FBMINX="}) {
        // A force of kind 1 needs no direction but must give PFGRAVRAD= and a positive strength;
        // the other kinds need PFDIR=.
        if (std::string(k) == "PFDIR=" && d.rec.get("PFORCE=") == "1") continue;
        EXPECT_TRUE(d.rec.has(k)) << k;
      }
      if (d.rec.get("PFORCE=") == "1") {
        EXPECT_TRUE(d.rec.has("PFGRAVRAD="));
        EXPECT_GT(num(d.rec.get("PFSTRENGTH=")), 0) << "a pulling lamp";
      }
    }
    for (const Role& r : roles) {
      if (name != r.name) continue;
      seen[name]++;
      EXPECT_EQ(d.rec.get("TYPE="), "PSO");
      EXPECT_EQ(d.rec.has("ISWORLD"), r.world);
      EXPECT_GE(d.rec.all("SOUND=").size(), size_t(r.minSounds));
      if (r.forceBox) {
        // These are the first and last of the six box keys and neither can repeat, so a total of 2
        // means that both are there.
        EXPECT_EQ(d.rec.all("FBMINX=").size() + d.rec.all("FBMAXZ=").size(), 2u);
      }
    }
    if (d.rec.get("TYPE=") == "SO") {
      EXPECT_FALSE(d.rec.has("PFORCE="));
    }
  }
  // The checks above run only for names that turn up, so this makes sure that every role really
  // occurs.
  for (const Role& r : roles) EXPECT_GE(seen[r.name], 1) << "no " << r.name << " in the cast";
}

TEST(ContentDefinitions, SolidPushingObjectsHaveRoomInsideTheirForceBox) {
  // The insect (radius 0.14) can only be strictly inside the box of a solid object where the
  // box reaches beyond the mesh; humans need a box around the whole idle body.
  const float origin[3] = {0, 0, 0};
  for (auto& [model, d] : definitions()) {
    if (d.rec.get("TYPE=") != "PSO") continue;
    SCOPED_TRACE(model);
    ForceBox f = forceBox(d.md2, {&d.rec}, origin, 1);
    Box mesh = d.md2.allBox();
    // The largest amount by which the box passes the mesh on any of its six sides. Starting from 0
    // means that a box inside the mesh counts as no room at all.
    float beyond = 0;
    for (int k = 0; k < 3; k++)
      beyond = std::max({beyond, f.hi[k] - mesh.hi[k], mesh.lo[k] - f.lo[k]});
    if (d.rec.has("ISWORLD")) {
      EXPECT_GT(beyond, 0.4f);
    }
    if (d.rec.get("NAME=") == "HUMAN") {
      Box idle;
      for (int fr = d.md2.sets[10].second.first; fr <= d.md2.sets[10].second.second; fr++)
        idle.add(d.md2.frameBox(fr));
      // Both sides are checked along x and z, but for y only the top: nothing is asked of the box
      // at the feet here.
      for (int k : {0, 2}) {
        EXPECT_LT(f.lo[k], idle.lo[k]) << "axis " << k;
        EXPECT_GT(f.hi[k], idle.hi[k]) << "axis " << k;
      }
      EXPECT_GT(f.hi[1], idle.hi[1]);
    }
  }
}

// ---------------------------------------------------------------- lists, maps, missions

TEST(ContentLists, EditorListsNameEveryTextureAndPlaceableModel) {
  std::vector<Record> tex = readBlocks(kGame + "/Data/Textures/texlist.txt");
  std::vector<Record> models = readBlocks(kGame + "/Data/Models/md2list.txt");
  std::set<std::string> listed;
  for (const Record& r : tex) {
    EXPECT_TRUE(r.ignored.empty());
    listed.insert(r.get("TEXTURE="));
    EXPECT_TRUE(fs::exists(kGame + "/" + r.get("TEXTURE="))) << r.get("TEXTURE=");
  }
  for (const std::string& f : filesUnder(kGame + "/Data/Textures", ".jpg"))
    EXPECT_TRUE(listed.count(rel(f))) << f;
  for (const std::string& f : filesUnder(kGame + "/Data/Textures", ".png"))
    EXPECT_TRUE(listed.count(rel(f))) << f;
  std::set<std::string> placeable;
  for (const Record& r : models) {
    EXPECT_TRUE(r.ignored.empty());
    placeable.insert(r.get("MODEL="));
    EXPECT_TRUE(definitions().count(r.get("MODEL="))) << r.get("MODEL=");
  }
  for (auto& [model, d] : definitions())
    if (model.find("/Insect/") == std::string::npos) {
      EXPECT_TRUE(placeable.count(model)) << model;
    }
}

namespace {
// Both pointers are borrowed, the block from the vector given to mapObjects and the definition
// from definitions(). The vector must be kept in a variable for as long as the objects are used.
struct MapObject {
  const Record* block;
  const Definition* def;
  float pos[3];
  float scale;
};
std::vector<MapObject> mapObjects(const std::vector<Record>& blocks) {
  std::vector<MapObject> out;
  for (const Record& b : blocks) {
    // The objects keep the order of the blocks, which mission ids count on. Without a definition
    // def stays null, without a POSITION= the object is at the origin, and without a SCALE= its
    // scale is 1.
    MapObject o{&b, nullptr, {0, 0, 0}, 1};
    auto it = definitions().find(b.get("MODEL="));
    if (it != definitions().end()) o.def = &it->second;
    std::vector<std::string> p = split(b.get("POSITION="), ',');
    for (size_t k = 0; k < 3 && k < p.size(); k++) o.pos[k] = num(p[k]);
    if (b.has("SCALE=")) o.scale = num(b.get("SCALE="));
    out.push_back(o);
  }
  return out;
}
}  // namespace

TEST(ContentMaps, MapsReferToShippedFilesWithOnePlayerOutsideEveryDangerousBox) {
  std::vector<std::string> maps = filesUnder(kGame + "/Data/Level", ".txt");
  ASSERT_GE(maps.size(), 4u);
  bool reflection = false;
  for (const std::string& path : maps) {
    SCOPED_TRACE(rel(path));
    EXPECT_EQ(slurp(path).find('\r'), std::string::npos);
    std::vector<std::string> stray;
    std::vector<Record> blocks = readBlocks(path, &stray);
    EXPECT_TRUE(stray.empty());
    std::vector<MapObject> objs = mapObjects(blocks);
    const MapObject* player = nullptr;
    int players = 0;
    for (const MapObject& o : objs) {
      EXPECT_TRUE(o.block->ignored.empty())
          << o.block->get("MODEL=") << ": " << o.block->ignored.front();
      ASSERT_NE(o.def, nullptr) << "no definition for " << o.block->get("MODEL=");
      ASSERT_TRUE(o.block->has("POSITION="));
      if (o.block->has("TEXTURE=")) {
        EXPECT_TRUE(fs::exists(kGame + "/" + o.block->get("TEXTURE=")));
      }
      if (o.block->has("FX_REFLECTION")) reflection = true;
      if (o.block->has("ISPLAYER")) players++, player = &o;
    }
    ASSERT_EQ(players, 1);
    EXPECT_EQ(player->def->rec.get("TYPE="), "SO");
    EXPECT_FALSE(player->def->rec.has("ISWORLD"));
    EXPECT_FALSE(player->def->rec.all("SOUND=").empty()) << "the player's buzz";
    for (const MapObject& o : objs) {
      if (o.def->rec.get("TYPE=") != "PSO") continue;
      // The definition goes first and the map block second, so the map's lines change the box the
      // definition has made.
      ForceBox f = forceBox(o.def->md2, {&o.def->rec, o.block}, o.pos, o.scale);
      EXPECT_FALSE(f.strictlyInside(player->pos))
          << "the player starts in the box of " << o.block->get("MODEL=");
      // A repelling pusher's centre must be out of reach; this content repels nowhere.
      if (o.def->rec.has("PFSTRENGTH=")) {
        EXPECT_GT(num(o.def->rec.get("PFSTRENGTH=")), 0);
      }
    }
    // On foot the insect is at the height of what it walks on when the boxes are tested
    // (the walk step lets it fall there; the floor clamp lifts it only afterwards), so a box
    // that starts at a floor or at its object's base must reach below it, or an egg, a bowl
    // or a human's feet can never be reached on foot.
    for (const MapObject& o : objs) {
      if (o.def->rec.get("TYPE=") != "PSO" || o.def->rec.has("PFORCE=")) continue;
      ForceBox f = forceBox(o.def->md2, {&o.def->rec, o.block}, o.pos, o.scale);
      float base = o.pos[1] + o.def->md2.allBox().lo[1] * o.scale;
      // A box that starts within 0.2 of its object's base fails, and one that starts further below
      // passes. For a base at 3, a start at 2.9 fails and one at 2.7 is accepted. A box that
      // starts below 0.5 but away from its base must reach under -0.1.
      bool atBase = std::fabs(f.lo[1] - base) < 0.2f;
      if (atBase || f.lo[1] < 0.5f) {
        EXPECT_LT(f.lo[1], atBase ? base - 0.2f : -0.1f)
            << o.block->get("MODEL=") << " box starts at its base or the floor";
      }
    }
    // The reset drop at (0, 250, 0) lands inside the level: some floor covers the origin.
    bool floorAtOrigin = false;
    for (const MapObject& o : objs) {
      // Floors are known by their file name. The origin must lie inside the floor's outline, with
      // its highest point within 0.01 of y = 0.
      if (o.block->get("MODEL=").find("/floor_") == std::string::npos) continue;
      Box b = o.def->md2.allBox();
      floorAtOrigin |= b.lo[0] + o.pos[0] < 0 && b.hi[0] + o.pos[0] > 0 && b.lo[2] + o.pos[2] < 0 &&
                       b.hi[2] + o.pos[2] > 0 && std::fabs(b.hi[1] + o.pos[1]) < 0.01f;
    }
    EXPECT_TRUE(floorAtOrigin);
  }
  EXPECT_TRUE(reflection) << "one level has a shiny floor";
}

TEST(ContentMaps, HumanForceBoxesFitTheStandingBody) {
  // Where the insect's eye enters a moving human's box it dies, so the box may reach past
  // the standing body only by about the insect's radius (0.14) and a little air: a wider
  // box kills before the player sees a touch. Below the floor nothing can go, so the
  // bottom is free. Every human model the game ships needs its row here.
  struct Case {
    const char* model;
    float margin;
  };
  const Case cases[] = {
      {"Data/Models/Human/human.md2", 0.45f},
      {"Data/Models/Human/woman.md2", 0.45f},
  };
  auto idleBox = [](const Md2& m) {
    Box idle;
    for (int fr = m.sets[10].second.first; fr <= m.sets[10].second.second; fr++)
      idle.add(m.frameBox(fr));
    return idle;
  };
  // Only boxes that are too large fail here. That they are large enough is checked with the solid
  // pushing objects, where a human's box must pass its idle body. The two tests together leave a
  // narrow band for each side.
  auto expectFits = [](const ForceBox& f, const Box& body, const float* at, float margin) {
    for (int k = 0; k < 3; k++) {
      EXPECT_LE(f.hi[k] - (body.hi[k] + at[k]), margin) << "reaches too far up/out, axis " << k;
      if (k != 1) {
        EXPECT_LE((body.lo[k] + at[k]) - f.lo[k], margin) << "reaches too far out, axis " << k;
      }
    }
  };
  std::map<std::string, float> margins;
  const float origin[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto it = definitions().find(c.model);
    ASSERT_NE(it, definitions().end());
    const Definition& d = it->second;
    ASSERT_EQ(d.rec.get("NAME="), "HUMAN");
    // The idle set is number 10, so there must be at least 11 sets before idleBox may look it up.
    ASSERT_GE(d.md2.sets.size(), 11u);
    expectFits(forceBox(d.md2, {&d.rec}, origin, 1), idleBox(d.md2), origin, c.margin);
    margins[c.model] = c.margin;
  }
  for (auto& [model, d] : definitions())
    if (d.rec.get("NAME=") == "HUMAN") {
      EXPECT_TRUE(margins.count(model)) << model << " has no row";
    }

  // Placed in a map, the box stays the definition's (it does not turn with the body), and
  // a human stands unturned: a one-off turn would turn only the picture, not where it looks.
  int placed = 0;
  for (const std::string& path : filesUnder(kGame + "/Data/Level", ".txt")) {
    SCOPED_TRACE(rel(path));
    std::vector<Record> blocks = readBlocks(path);
    for (const MapObject& o : mapObjects(blocks)) {
      if (!o.def || o.def->rec.get("NAME=") != "HUMAN") continue;
      placed++;
      EXPECT_FALSE(o.block->has("ROTONCEY=")) << o.block->get("MODEL=");
      auto margin = margins.find(o.block->get("MODEL="));
      if (margin == margins.end()) continue;
      Box body = idleBox(o.def->md2);
      // The body is scaled here but not moved, because expectFits adds the object's position
      // itself.
      for (int k = 0; k < 3; k++) body.lo[k] *= o.scale, body.hi[k] *= o.scale;
      expectFits(forceBox(o.def->md2, {&o.def->rec, o.block}, o.pos, o.scale), body, o.pos,
                 margin->second);
    }
  }
  EXPECT_GE(placed, 2);
}

TEST(ContentMaps, TheStartAlarmsNobodyAndKeepsClearOfPlugs) {
  // A new player takes off at once. Humans hear a flying insect within 25 units and see
  // it within 30 units and 50 degrees of where they look (world -z: they stand unturned),
  // and either makes them turn and chase, so the start lies beyond both. A repellent
  // plug's box lies a few wing beats away at least.
  const float kHearingFlying = 25, kSightRange = 30, kHalfFieldOfView = 50, kPlugClearance = 4;
  int humans = 0;
  for (const std::string& path : filesUnder(kGame + "/Data/Level", ".txt")) {
    SCOPED_TRACE(rel(path));
    std::vector<Record> blocks = readBlocks(path);
    std::vector<MapObject> objs = mapObjects(blocks);
    const MapObject* player = nullptr;
    for (const MapObject& o : objs)
      if (o.block->has("ISPLAYER")) player = &o;
    ASSERT_NE(player, nullptr);
    for (const MapObject& o : objs) {
      if (o.def && o.def->rec.get("NAME=") == "ANTIMOS") {
        ForceBox f = forceBox(o.def->md2, {&o.def->rec, o.block}, o.pos, o.scale);
        float gap = 0;
        // The largest distance between the start and the box along one axis, or 0 inside it. With
        // a box from x = 10 to 12 and a start at x = 5 it is 5. The true distance can only be
        // greater, so the check errs on the strict side.
        for (int k = 0; k < 3; k++)
          gap = std::max({gap, f.lo[k] - player->pos[k], player->pos[k] - f.hi[k]});
        EXPECT_GE(gap, kPlugClearance) << "the start is by a plug";
      }
      if (!o.def || o.def->rec.get("NAME=") != "HUMAN") continue;
      humans++;
      float d[3];
      for (int k = 0; k < 3; k++) d[k] = player->pos[k] - o.pos[k];
      float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // The angle is 0 straight ahead along -z, 90 to the side and 180 behind, and height plays no
      // part. A start 20 to the side and 20 ahead is 45 degrees off and about 28 away: out of
      // hearing, but in sight, so it fails.
      float offAxis = std::atan2(std::fabs(d[0]), -d[2]) * 57.29578f;
      EXPECT_GT(dist, kHearingFlying) << o.block->get("MODEL=") << " hears the start";
      EXPECT_TRUE(dist >= kSightRange || offAxis > kHalfFieldOfView)
          << o.block->get("MODEL=") << " sees the start, " << offAxis << " degrees off its view";
    }
  }
  EXPECT_GE(humans, 2);
}

TEST(ContentMissions, EveryBriefingNamesTheKeysItsGoalsNeed) {
  // A new player reads only the briefing: it names taking off, and for a goal that is
  // reached by biting, Zirpel Time, its key and the way in from behind.
  struct Need {
    const char* goal;  // first piece of an OBJ= line; "" for every mission
    std::vector<std::string> words;
  };
  const Need needs[] = {
      {"", {"Space"}},
      {"BITE", {"Zirpel Time", "b (or f)", "behind", "before Zirpel Time"}},
      {"BLOOD", {"Zirpel Time", "b (or f)", "behind", "before Zirpel Time"}},
  };
  std::vector<std::string> files = lines(slurp(kGame + "/Data/Mission/mislist.txt"));
  ASSERT_GE(files.size(), 4u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<Record> ms = readMissions(kGame + "/" + file);
    ASSERT_EQ(ms.size(), 1u);
    std::string text;
    for (const std::string& line : ms[0].all("BRIEFING=")) text += line + "\n";
    // The empty goal is always present, which makes the first row of needs apply to every mission.
    std::set<std::string> goals = {""};
    for (const std::string& obj : ms[0].all("OBJ=")) goals.insert(split(obj, ',')[0]);
    for (const Need& n : needs) {
      if (!goals.count(n.goal)) continue;
      // The words must match exactly, capitals included. Briefing lines are joined by line feeds,
      // so a phrase broken over two of them is not found.
      for (const std::string& w : n.words)
        EXPECT_NE(text.find(w), std::string::npos) << "no \"" << w << "\" in:\n" << text;
    }
  }
}

TEST(ContentMissions, TheCampaignChainsEveryMissionWithReachableGoals) {
  std::string list = slurp(kGame + "/Data/Mission/mislist.txt");
  ASSERT_FALSE(list.empty());
  EXPECT_NE(list.back(), '\n') << "a final line feed reads as one more, unopenable, mission";
  EXPECT_EQ(list.find('\r'), std::string::npos);
  std::vector<std::string> files = lines(list);
  ASSERT_GE(files.size(), 4u);
  std::set<std::string> goals;
  for (size_t i = 0; i < files.size(); i++) {
    SCOPED_TRACE(files[i]);
    std::vector<Record> ms = readMissions(kGame + "/" + files[i]);
    ASSERT_EQ(ms.size(), 1u);
    const Record& m = ms[0];
    EXPECT_TRUE(m.ignored.empty()) << m.ignored.front();
    EXPECT_EQ(m.get("CAMPAIGN="), "ZIRPEL TROX");
    // Only the first mission starts unlocked; each of the others has to be opened by finishing the
    // one before it.
    EXPECT_EQ(m.has("UNLOCKED"), i == 0);
    EXPECT_FALSE(m.has("SAVED"));
    EXPECT_FALSE(m.all("BRIEFING=").empty());
    EXPECT_TRUE(m.has("LIGHTSET="));
    if (i + 1 < files.size()) {
      EXPECT_EQ(m.get("NEXTLEVEL="), files[i + 1]);
    } else {
      EXPECT_FALSE(m.has("NEXTLEVEL="));
    }
    std::string mapPath = m.get("MAP=");
    ASSERT_TRUE(fs::exists(kGame + "/" + mapPath)) << mapPath;
    std::vector<Record> blocks = readBlocks(kGame + "/" + mapPath);
    std::vector<MapObject> objs = mapObjects(blocks);
    int eggs = 0;
    for (const MapObject& o : objs)
      if (o.def && o.def->rec.get("NAME=") == "EGG") eggs++;
    auto object = [&](const std::string& id) -> const MapObject* {
      int n = std::atoi(id.c_str());
      // Ids count the map's blocks from 1, so "1" is the first block. Text that is not a number
      // reads as 0 and gives no object. Adding or moving a block in a map shifts the ids its
      // mission uses.
      return n >= 1 && n <= int(objs.size()) ? &objs[n - 1] : nullptr;
    };
    ASSERT_FALSE(m.all("OBJ=").empty());
    for (const std::string& obj : m.all("OBJ=")) {
      std::vector<std::string> p = split(obj, ',');
      goals.insert(p[0]);
      if (p[0] == "REACHLOCATION" || p[0] == "BITE") {
        ASSERT_GE(p.size(), 2u) << "a goal with no id can never be done";
        // The pieces after the goal's name are all ids: "BITE,3,5" names blocks 3 and 5, and each
        // must suit the goal.
        for (size_t k = 1; k < p.size(); k++) {
          const MapObject* o = object(p[k]);
          ASSERT_NE(o, nullptr) << "id " << p[k] << " is not a block of " << mapPath;
          EXPECT_EQ(o->def->rec.get("TYPE="), "PSO") << "id " << p[k];
          if (p[0] == "BITE") {
            EXPECT_EQ(o->def->rec.get("NAME="), "HUMAN") << "id " << p[k];
          }
          if (p[0] == "REACHLOCATION") {
            EXPECT_TRUE(o->def->rec.has("ISWORLD")) << "id " << p[k];
          }
        }
      } else if (p[0] == "FINDITEM") {
        ASSERT_EQ(p.size(), 2u);
        EXPECT_GE(std::atoi(p[1].c_str()), 1);
        // A goal of more eggs than the map holds could never be reached.
        EXPECT_LE(std::atoi(p[1].c_str()), eggs);
      } else if (p[0] == "BLOOD") {
        ASSERT_EQ(p.size(), 2u);
        EXPECT_GE(std::atoi(p[1].c_str()), 31) << "the insect starts with 30";
        EXPECT_LE(std::atoi(p[1].c_str()), 100);
      } else {
        ADD_FAILURE() << "unknown goal " << obj;
      }
    }
  }
  // Each kind of goal must be used somewhere in the campaign, so that all four are exercised by
  // the shipped missions.
  for (const char* g : {"REACHLOCATION", "FINDITEM", "BITE", "BLOOD"})
    EXPECT_TRUE(goals.count(g)) << g;
}

// ---------------------------------------------------------------- sounds

TEST(ContentSounds, StatusSamplesAreStereoAndEverySampleIsAudible16BitPcm) {
  std::vector<std::string> wavs = filesUnder(kGame + "/Data/Sounds", ".wav");
  ASSERT_GE(wavs.size(), 9u);
  for (const std::string& f : wavs) {
    SCOPED_TRACE(rel(f));
    Wav w = readWav(f);
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.bits, 16);
    bool status = f.find("/status/") != std::string::npos;
    // The folder decides: samples under status need two channels and the others only one.
    EXPECT_EQ(w.channels, status ? 2 : 1);
    // Frames count once for all channels, so this means longer than a tenth of a second for mono
    // and stereo alike.
    EXPECT_GT(w.frames, w.rate / 10);
    EXPECT_GT(w.peak, 0.3);
  }
  for (const char* f : {"status/ZTrox_victory_stereo.wav", "status/dying_stereo_nnnn.wav"})
    EXPECT_TRUE(fs::exists(kGame + "/Data/Sounds/" + f)) << f;
}

TEST(ContentSounds, HurtSoundEndsBeforeTheNextCueMayStart) {
  Wav w = readWav(kGame + "/Data/Sounds/insect/hurt.wav");
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.channels, 1) << "it plays at the insect's position";
  ASSERT_GT(w.rate, 0);
  // The division is made in double, as whole numbers would turn a sound of 0.9 seconds into 0.
  EXPECT_LT(double(w.frames) / w.rate, HurtFeedback::kRepeatSeconds)
      << "a long contact would pile the cues on top of each other";
}

TEST(ContentSounds, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  // Looping samples: the step from the last sample back to the first is an ordinary step,
  // within three times the mean step inside the sample.
  for (const char* f : {"insect/buzz.wav", "fan/hum.wav", "lamp/hum.wav"}) {
    SCOPED_TRACE(f);
    Wav w = readWav(kGame + "/Data/Sounds/" + f);
    ASSERT_EQ(w.error, "");
    ASSERT_GT(w.samples.size(), 100u);
    double mean = 0;
    // The samples widen to int before the subtraction, so a step from -32768 to 32767 does not
    // overflow.
    for (size_t i = 1; i < w.samples.size(); i++) mean += std::abs(w.samples[i] - w.samples[i - 1]);
    mean /= double(w.samples.size() - 1);
    EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), 3 * mean);
  }
}

// ---------------------------------------------------------------- determinism

TEST(ContentGenerator, TwoRunsWriteTheSameBytesAsTheBuild) {
  // The tool is expected beside the game folder, in tools, where the build puts it.
  const std::string tool = fs::weakly_canonical(kGame + "/../tools/zt-content").string();
  ASSERT_TRUE(fs::exists(tool)) << tool;
  ScratchDir scratch;
  for (const char* run : {"a", "b"})
    ASSERT_EQ(std::system((tool + " " + scratch.path() + "/" + run).c_str()), 0);
  int compared = 0;
  // The files of the first run lead the comparison. The game folder may therefore hold further
  // files, such as the hand-written ones, without failing.
  for (auto& e : fs::recursive_directory_iterator(scratch.path() + "/a")) {
    if (!e.is_regular_file()) continue;
    std::string r = fs::relative(e.path(), scratch.path() + "/a").string();
    SCOPED_TRACE(r);
    std::string a = slurp(e.path().string());
    // A file missing from the second run or from the game folder reads as empty text, so it
    // differs from its counterpart unless that one is empty too.
    EXPECT_EQ(a, slurp(scratch.path() + "/b/" + r));
    EXPECT_EQ(a, slurp(kGame + "/" + r)) << "the game folder holds an older generation";
    compared++;
  }
  EXPECT_GE(compared, 50);
}
