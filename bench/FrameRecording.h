// FrameRecording: what a level frame drew (each model draw's mesh frame, matrices,
// texture and face state), kept per frame, and a bare replay of the same triangles
// from static buffers, so the game's frame can be set beside the rasterizer's cost.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class MD2Loader;
class SceneObject;

class FrameRecording {
 public:
  // One model draw as the game issued it.
  struct Draw {
    MD2Loader* model = nullptr;
    int frame = 0;
    float modelview[16] = {0};
    unsigned int texture = 0;
    bool cull = false;
    int frontFace = 0;
    int cullFace = 0;
    bool blend = false;
  };
  // One frame: the projection and its draws in order.
  struct Frame {
    float projection[16] = {0};
    std::vector<Draw> draws;
  };

  std::vector<Frame> frames;

  FrameRecording() = default;
  // Deletes the static buffers.
  ~FrameRecording();
  FrameRecording(const FrameRecording&) = delete;
  FrameRecording& operator=(const FrameRecording&) = delete;

  // Starts a new frame and records every model draw until stop().
  void beginFrame();
  void stop();
  // Makes one static buffer per recorded (model, frame); call before replaying.
  void buildBuffers();
  // Draws recorded frame i through the static buffers (clear, draws; no swap).
  void replay(size_t i);
  // Triangles of recorded frame i.
  long triangles(size_t i) const;

 private:
  struct Buffer {
    unsigned int vbo = 0;
    int vertices = 0;
  };
  std::map<std::pair<MD2Loader*, int>, Buffer> buffers;
  static FrameRecording* active;
  static void observe(SceneObject* object, int frame);
};
