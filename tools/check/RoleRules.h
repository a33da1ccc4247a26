// RoleRules: what an object's TYPE=, ISWORLD and NAME= make of it in play, checked
// against the roles the game needs: creatures are non-world pushing objects, eggs,
// plugs, key locations and pushers world pushing objects, and a box the insect must
// get inside has room around the mesh.
#pragma once

#include <string>

#include "CheckReport.h"
#include "world/obj2load.h"

class ContentCache;
class MD2Loader;

class RoleRules {
 public:
  // The role of a record (from a definition or a map block that changes it).
  static void checkRole(const obj2load& record, MD2Loader* model, CheckReport* report,
                        const std::string& file, int line);
  // The role and the force box of a definition's record.
  static void checkDefinition(const obj2load& record, MD2Loader* model, ContentCache* cache,
                              CheckReport* report, const std::string& file, int line);
};
