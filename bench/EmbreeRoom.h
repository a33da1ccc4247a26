// EmbreeRoom: the bench room as an Embree 3 scene on one thread, built once and
// shared by every benchmark that compares our rays with Embree's.
#pragma once

#include <embree3/rtcore.h>

#include <cstring>

#include "KitRunner.h"

struct EmbreeRoom {
  RTCDevice device;
  RTCScene scene;
  EmbreeRoom() {
    const BenchMesh& m = benchScenes().room;
    device = rtcNewDevice("threads=1");
    scene = rtcNewScene(device);
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    size_t vertexCount = m.vertices.size() / 3;
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(
        g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertexCount));
    std::memcpy(v, m.vertices.data(), m.vertices.size() * sizeof(float));
    auto* ix = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), m.triangleCount()));
    std::memcpy(ix, m.indices.data(), m.indices.size() * sizeof(unsigned));
    rtcCommitGeometry(g);
    rtcAttachGeometry(scene, g);
    rtcReleaseGeometry(g);
    rtcCommitScene(scene);
  }
};

// The one shared scene.
inline EmbreeRoom& embreeRoom() {
  static EmbreeRoom r;
  return r;
}
