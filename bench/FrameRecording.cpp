// FrameRecording: the draw observer that fills the record, and the bare replay:
// interleaved position, normal and texture coordinate buffers made once, one
// glDrawArrays per recorded draw with only the state that changes the fragments.
#include "FrameRecording.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "render/MD2Loader.h"
#include "render/SceneObject.h"
#include "render/Texture.h"

FrameRecording* FrameRecording::active = nullptr;

FrameRecording::~FrameRecording() {
  stop();
  for (auto& entry : buffers)
    if (entry.second.vbo != 0) glDeleteBuffers(1, &entry.second.vbo);
}

void FrameRecording::beginFrame() {
  frames.emplace_back();
  active = this;
  SceneObject::drawObserver = &FrameRecording::observe;
}

void FrameRecording::stop() {
  if (active != this) return;
  active = nullptr;
  SceneObject::drawObserver = nullptr;
}

void FrameRecording::observe(SceneObject* object, int frame) {
  if (active == nullptr || active->frames.empty() || object->model == nullptr) return;
  Frame& f = active->frames.back();
  if (f.draws.empty()) glGetFloatv(GL_PROJECTION_MATRIX, f.projection);
  Draw d;
  d.model = object->model;
  d.frame = frame;
  glGetFloatv(GL_MODELVIEW_MATRIX, d.modelview);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  d.texture = static_cast<unsigned int>(bound);
  d.cull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  glGetIntegerv(GL_FRONT_FACE, &d.frontFace);
  glGetIntegerv(GL_CULL_FACE_MODE, &d.cullFace);
  d.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
  f.draws.push_back(d);
}

void FrameRecording::buildBuffers() {
  for (const Frame& f : frames) {
    for (const Draw& d : f.draws) {
      Buffer& b = buffers[{d.model, d.frame}];
      if (b.vbo != 0) continue;
      MD2Loader* m = d.model;
      const float sw = static_cast<float>(m->header.skinwidth);
      const float sh = static_cast<float>(m->header.skinheight);
      std::vector<float> data;
      data.reserve(static_cast<size_t>(m->triangleCount()) * 3 * 8);
      for (int t = 0; t < m->triangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
          const D3Vector& p = m->frames[d.frame][m->triangles[t].vertex[k]];
          const int l = p.l >= 0 && p.l < kMd2NormalCount ? p.l : 0;
          const D3Vector& n = SceneObject::lightnormals[l];
          const md2_texCoord_t& st = m->texCoords[m->triangles[t].st[k]];
          data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, st.s / sw, st.t / sh});
        }
      }
      b.vertices = m->triangleCount() * 3;
      glGenBuffers(1, &b.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STATIC_DRAW);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

long FrameRecording::triangles(size_t i) const {
  long n = 0;
  for (const Draw& d : frames[i].draws) n += d.model->triangleCount();
  return n;
}

void FrameRecording::replay(size_t i) {
  const Frame& f = frames[i];
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadMatrixf(f.projection);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const GLsizei stride = 8 * sizeof(float);
  for (const Draw& d : f.draws) {
    const Buffer& b = buffers[{d.model, d.frame}];
    glLoadMatrixf(d.modelview);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    if (d.cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(d.frontFace));
    glCullFace(static_cast<GLenum>(d.cullFace));
    if (d.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, b.vertices);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}
