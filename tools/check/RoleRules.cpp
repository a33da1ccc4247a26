// RoleRules: the kinds of object the game knows, and the boxes they need (see header).
#include "RoleRules.h"

#include <algorithm>
#include <cstdio>

#include "ContentCache.h"
#include "render/MD2Loader.h"

namespace {

// Room the insect (radius 0.14) needs to be strictly inside a box beside the mesh,
// with a little air.
const float kRoomBesideMesh = 0.4f;
// How far a human's box may reach past the standing body before a touch kills
// where the player sees none: the insect's radius and a little air.
const float kHumanBoxMargin = 0.45f;
const int kHumanSets = 11;  // 1 walk, 6 end of a walk, 10 idle
const int kBirdSets = 2;    // 1 flying

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

void RoleRules::checkRole(const obj2load& r, MD2Loader* model, CheckReport* report,
                          const std::string& file, int line) {
  const bool pushing = r.kind == 2;
  const int sets = model ? static_cast<int>(model->animations.size()) : 0;
  const bool loaded = model && model->frameCount() > 0;
  if (r.name == "HUMAN" || r.name == "BIRD") {
    if (!pushing)
      report->error(file, line, "role",
                    r.name + " must be TYPE=PSO: a plain object never sees, hears or chases");
    else if (r.isWorld)
      report->error(file, line, "role",
                    r.name + " with ISWORLD is a pusher, not a creature: leave ISWORLD out");
    if (r.name == "HUMAN" && loaded && sets < kHumanSets)
      report->error(file, line, "human-sets",
                    "a human needs animation sets 1 (walk), 6 (end of a walk) and 10 (idle); " +
                        r.model + " has " + std::to_string(sets));
    if (r.name == "BIRD" && loaded && sets < kBirdSets)
      report->error(
          file, line, "bird-sets",
          "a bird needs animation set 1 (flying); " + r.model + " has " + std::to_string(sets));
    if (r.soundFiles.size() < 2)
      report->warning(file, line, "creature-sounds",
                      r.name + " has " + std::to_string(r.soundFiles.size()) +
                          " SOUND= line(s): a chasing creature plays one of its first two");
  } else if (r.name == "EGG" || r.name == "ANTIMOS") {
    if (!pushing)
      report->error(file, line, "role",
                    r.name + " as a plain object is never found: make it TYPE=PSO with ISWORLD");
    else if (!r.isWorld)
      report->error(file, line, "role",
                    r.name + " without ISWORLD behaves as a creature and chases the insect");
  } else if (pushing && !r.isWorld) {
    report->error(file, line, "role",
                  "a pushing object without ISWORLD (NAME=" + r.name +
                      ") behaves as a creature and chases the insect");
  }
  if (!pushing && r.forceTypeSet)
    report->warning(file, line, "plain-force",
                    "PFORCE= on a plain object does nothing: only TYPE=PSO pushes");
  if (pushing && r.isWorld && r.forceStrengthSet && r.forceStrength < 0)
    report->warning(file, line, "repelling-pusher",
                    "a repelling pusher (PFSTRENGTH=" + std::to_string(r.forceStrength) +
                        ") has no cap: keep its centre out of the insect's reach");
}

void RoleRules::checkDefinition(const obj2load& r, MD2Loader* model, ContentCache* cache,
                                CheckReport* report, const std::string& file, int line) {
  checkRole(r, model, report, file, line);
  if (r.kind != 2 || !model || model->frameCount() == 0 || model->bboxes.empty()) return;
  float box[6];
  cache->forceBoxAtOrigin(r, box);
  const BoundingBox& b = model->bboxes[0];
  const float mesh[6] = {b.maxX * r.scale, b.maxY * r.scale, b.maxZ * r.scale,
                         b.minX * r.scale, b.minY * r.scale, b.minZ * r.scale};
  if (r.isWorld && !r.forceTypeSet) {
    float beyond = 0;
    for (int k = 0; k < 3; ++k)
      beyond = std::max({beyond, box[k] - mesh[k], mesh[3 + k] - box[3 + k]});
    if (beyond <= kRoomBesideMesh)
      report->warning(
          file, line, "box-inside-mesh",
          "the force box reaches only " + number(beyond) +
              " past the mesh: the insect can never get inside it (FBMINX= ... FBMAXZ=)");
  }
  if (r.name == "HUMAN" && static_cast<int>(model->animations.size()) >= kHumanSets) {
    const Animation* idle = model->animations[10];
    float body[6] = {-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f};
    for (int f = idle->first; f <= idle->last; ++f) {
      BoundingBox fb = model->calcBBoxForFrame(f);
      const float v[6] = {fb.maxX, fb.maxY, fb.maxZ, fb.minX, fb.minY, fb.minZ};
      for (int k = 0; k < 3; ++k) {
        body[k] = std::max(body[k], v[k] * r.scale);
        body[3 + k] = std::min(body[3 + k], v[3 + k] * r.scale);
      }
    }
    const char* axis[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
      bool encloses = box[k] > body[k] && (k == 1 || box[3 + k] < body[3 + k]);
      if (!encloses)
        report->warning(file, line, "human-box",
                        std::string("the force box does not enclose the idle body along ") +
                            axis[k] + ": a bite needs the insect inside the box beside the body");
      float past = std::max(box[k] - body[k], k == 1 ? 0.0f : body[3 + k] - box[3 + k]);
      if (past > kHumanBoxMargin)
        report->warning(file, line, "human-box",
                        std::string("the force box reaches ") + number(past) +
                            " past the idle body along " + axis[k] +
                            ": a moving human kills the insect before it seems to touch");
    }
  }
}
