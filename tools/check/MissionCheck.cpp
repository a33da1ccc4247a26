// MissionCheck: mission files, goals against their maps, the list and the chain
// (see header).
#include "MissionCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "ContentCache.h"
#include "KeyOrder.h"
#include "MapCheck.h"
#include "QuietOutput.h"
#include "app/Util.h"
#include "game/PushingSceneObject.h"
#include "render/SceneObject.h"

namespace {

// The insect starts with 30 blood; a goal it already meets is won at once, and a
// bite tops it up to 100 at the most the economy allows.
const int kStartBlood = 30;
const int kMostBlood = 100;
const char* const kCampaign = "ZIRPEL TROX";

enum { K_NAME, K_MAP, K_LIGHTSET, K_OBJ, K_NEXTLEVEL, K_CAMPAIGN, K_UNLOCKED, K_SAVED, K_BRIEFING };

bool startsWith(const std::string& s, const char* p) {
  return s.compare(0, std::char_traits<char>::length(p), p) == 0;
}

// The ids a list gained from `before` to `after`.
std::vector<int> added(const std::vector<int32_t>& before, const std::vector<int32_t>& after) {
  std::vector<int> out;
  for (size_t i = before.size(); i < after.size(); ++i) out.push_back(after[i]);
  return out;
}

std::string what(SceneObject* o) {
  if (!o->isPushingSceneObject()) return "a plain object";
  switch (o->creatureKind) {
    case 0:
      return o->isWorld ? "a human with ISWORLD" : "a human";
    case 1:
      return "a bird";
    case 2:
      return "an egg";
    case 3:
      return "a plug";
    default:
      return o->isWorld ? "a pushing world object" : "a pushing object without ISWORLD";
  }
}

}  // namespace

MissionCheck::MissionCheck(ContentCache* c, CheckReport* r, MapSource m)
    : cache(c), report(r), maps(std::move(m)) {}

bool MissionCheck::run(const std::string& path, const std::string& namedIn, int namedAt) {
  read.insert(path);
  std::vector<std::string> lines;
  if (!cache->readText(path, &lines, namedIn, namedAt)) return false;
  const std::vector<std::string> keys = KeyOrder::missionKeys();
  Mission reader;
  Record cur;
  std::string lastTaken;
  const size_t first = records.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int at = static_cast<int>(i + 1);
    const bool wasIn = reader.inBlock;
    const int32_t position = reader.blockPosition;
    const size_t ignored = reader.ignoredLines.size();
    const Objectives before = reader.current.objectives;
    {
      QuietOutput quiet;
      reader.load_mis_logic(line, path);
    }
    const bool skipped = reader.ignoredLines.size() > ignored;
    if (!wasIn) {
      if (reader.inBlock) {
        cur = Record();
        cur.start = at;
        lastTaken.clear();
      } else if (skipped) {
        report->error(path, at, "start-line",
                      "\"" + line + "\" opens no record: only a line that is exactly START does");
      } else if (!line.empty() && (KeyOrder::keyOf(line, keys) >= 0 || startsWith(line, "END"))) {
        report->warning(path, at, "outside-block",
                        "\"" + line + "\" lies outside a record, where the reader skips it");
      }
      continue;
    }
    if (!reader.inBlock) {
      cur.record = reader.missions.back();
      records.push_back(cur);
      continue;
    }
    if (skipped && reader.lastKey == K_OBJ) {
      report->error(path, at, "bad-goal",
                    "\"" + line +
                        "\" names no goal the game knows (REACHLOCATION, FINDITEM, BITE, BLOOD) "
                        "or lacks its number: the line is skipped");
      continue;
    }
    if (skipped) {
      KeyOrder::Reason why = KeyOrder::explain(line, keys, position, lastTaken);
      report->error(path, at, why.code, why.message);
      continue;
    }
    if (reader.lastKey < 0) continue;  // an empty line, skipped without harm
    const int key = reader.lastKey;
    lastTaken = Mission::keyName(key);
    if (cur.keyLine[key] == 0) cur.keyLine[key] = at;
    if (key != K_OBJ) continue;
    const Objectives& after = reader.current.objectives;
    Goal g;
    g.line = at;
    std::vector<std::string> pieces = Util_Split(",", line.substr(4));
    g.kind = pieces.empty() ? "" : pieces[0];
    if (g.kind == "REACHLOCATION") g.ids = added(before.locations, after.locations);
    if (g.kind == "BITE") g.ids = added(before.biteTargets, after.biteTargets);
    if (g.kind == "FINDITEM") g.amount = after.itemCount;
    if (g.kind == "BLOOD") g.amount = after.bloodAmount;
    cur.goals.push_back(g);
  }
  if (reader.inBlock)
    report->error(path, cur.start, "no-end",
                  "the record opened here has no END: the game leaves it out");
  if (records.size() == first)
    report->error(path, 0, "no-record", "no START ... END record: the file gives no mission");
  for (size_t i = first; i < records.size(); ++i) checkRecord(path, records[i]);
  return true;
}

void MissionCheck::checkRecord(const std::string& path, const Record& r) {
  const mis& m = r.record;
  if (!m.objectives.hasObjectives)
    report->error(path, r.start, "no-goal", "the record has no OBJ= line: it can never be won");
  if (m.lightSet < -1 || m.lightSet > 1)
    report->warning(path, r.keyLine[K_LIGHTSET] ? r.keyLine[K_LIGHTSET] : r.start, "light-set",
                    "light set " + std::to_string(m.lightSet) +
                        " does not exist (-1, 0 and 1 do): the level is unlit");
  if (m.briefing.empty())
    report->warning(path, r.start, "no-briefing",
                    "no BRIEFING= line: the player is not told what to do or which keys to use");
  if (m.hasNextLevel) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m.nextLevel, ec))
      report->error(path, r.keyLine[K_NEXTLEVEL], "missing-file",
                    "NEXTLEVEL= names " + m.nextLevel + ", which does not exist");
  }
  MapCheck* map = nullptr;
  if (r.keyLine[K_MAP] == 0)
    report->error(path, r.start, "no-map",
                  "the record has no MAP= line: the mission plays " + m.map + ", if it exists");
  else
    map = maps(m.map, path, r.keyLine[K_MAP]);
  for (const Goal& g : r.goals) checkGoal(path, g, map && map->readable ? map : nullptr);
}

void MissionCheck::checkGoal(const std::string& path, const Goal& g, MapCheck* map) {
  if (g.kind == "BLOOD" && (g.amount <= kStartBlood || g.amount > kMostBlood))
    report->error(path, g.line, "blood-goal",
                  "a blood goal of " + std::to_string(g.amount) + " lies outside " +
                      std::to_string(kStartBlood + 1) + " to " + std::to_string(kMostBlood) +
                      ": the insect starts with " + std::to_string(kStartBlood));
  if ((g.kind == "REACHLOCATION" || g.kind == "BITE") && g.ids.empty())
    report->error(path, g.line, "goal-without-ids",
                  "OBJ=" + g.kind + " names no object: such a goal is never done");
  if (!map) return;
  const int blocks = static_cast<int>(map->loader.allObjects.size());
  if (g.kind == "FINDITEM") {
    int eggs = 0;
    for (SceneObject* o : map->loader.allObjects)
      eggs += o->isPushingSceneObject() && o->isWorld && o->creatureKind == 2;
    if (g.amount < 1 || g.amount > eggs)
      report->error(path, g.line, "finditem-count",
                    "FINDITEM asks for " + std::to_string(g.amount) + " egg(s), and " + map->path +
                        " holds " + std::to_string(eggs));
  }
  for (int id : g.ids) {
    SceneObject* o = map->object(id);
    const std::string name = "id " + std::to_string(id);
    if (!o) {
      report->error(path, g.line, "goal-id",
                    name + " names no block: " + map->path + " has " + std::to_string(blocks) +
                        " (ids count the blocks from 1)");
      continue;
    }
    const std::string where = " (" + map->modelOf(id) + ", line " +
                              std::to_string(map->lineOf(id)) + " of " + map->path + ")";
    if (g.kind == "BITE" && !(o->isPushingSceneObject() && !o->isWorld && o->creatureKind == 0))
      report->error(path, g.line, "bite-target",
                    "BITE " + name + " names " + what(o) + where + ", not a human");
    if (g.kind != "REACHLOCATION") continue;
    if (!o->isPushingSceneObject() || !o->isWorld) {
      report->error(path, g.line, "location-target",
                    "REACHLOCATION " + name + " names " + what(o) + where +
                        ": a key location is a pushing world object, with a box to reach");
      continue;
    }
    if (map->player) {
      const D3Vector s = map->player->getPosition();
      const float p[3] = {s.x, s.y, s.z};
      if (MapCheck::inside(static_cast<PushingSceneObject*>(o), p))
        report->error(path, g.line, "start-in-box",
                      "the player starts inside the box of key location " + name + where +
                          ": it is reached before the player does anything");
    }
  }
}

void MissionCheck::runList(const std::string& path) {
  std::vector<std::string> entries;
  if (!cache->readText(path, &entries)) return;
  {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty() && bytes.back() == '\n')
      report->error(path, static_cast<int>(entries.size()) - (entries.back().empty() ? 1 : 0),
                    "list-line-feed",
                    "the list ends with a line feed: the game reads one more, empty, entry, "
                    "fails to open it and reports the whole list as failed");
  }
  std::vector<std::string> listed;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    const int at = static_cast<int>(i + 1);
    if (e.empty()) {
      if (i + 1 < entries.size())
        report->error(path, at, "list-empty-line",
                      "an empty line: the game stops reading the list here, and the missions "
                      "after it are never offered");
      continue;
    }
    bool twice = false;
    for (const std::string& l : listed) twice = twice || l == e;
    if (twice) {
      report->warning(path, at, "list-twice", e + " is listed twice: the game reads it once");
      continue;
    }
    listed.push_back(e);
    if (!run(e, path, at))
      report->error(
          path, at, "list-stops",
          "the game stops reading the list at " + e + ": the missions after it are never offered");
  }
  checkChain(path, listed);
}

void MissionCheck::checkChain(const std::string& listPath, const std::vector<std::string>& listed) {
  // The first record of each listed file stands for it (a file's records share its path).
  std::map<std::string, const Record*> byFile;
  for (const Record& r : records)
    if (!byFile.count(r.record.file)) byFile[r.record.file] = &r;
  std::set<std::string> inList(listed.begin(), listed.end());
  for (const std::string& f : listed) {
    auto it = byFile.find(f);
    if (it == byFile.end()) continue;
    const Record& r = *it->second;
    if (r.record.hasNextLevel && !inList.count(r.record.nextLevel))
      report->error(f, r.keyLine[K_NEXTLEVEL], "chain-break",
                    "NEXTLEVEL= names " + r.record.nextLevel + ", which " + listPath +
                        " does not list: winning this mission unlocks nothing");
  }
  // Loops: follow each chain; meeting a file of the same walk again closes a loop.
  std::map<std::string, int> state;  // 1 on the current walk, 2 done
  for (const std::string& start : listed) {
    std::vector<std::string> walk;
    std::string f = start;
    while (byFile.count(f) && !state.count(f)) {
      state[f] = 1;
      walk.push_back(f);
      const mis& m = byFile[f]->record;
      if (!m.hasNextLevel) break;
      f = m.nextLevel;
      if (state.count(f) && state[f] == 1) {
        std::string text;
        bool on = false;
        for (const std::string& w : walk) {
          on = on || w == f;
          if (on) text += w + " -> ";
        }
        const Record& last = *byFile[walk.back()];
        report->error(walk.back(), last.keyLine[K_NEXTLEVEL], "chain-loop",
                      "the NEXTLEVEL= chain loops: " + text + f);
        break;
      }
    }
    for (const std::string& w : walk) state[w] = 2;
  }
  // Campaign: play starts at the UNLOCKED missions and unlocks along the chain.
  std::set<std::string> campaign, reached;
  for (const std::string& f : listed)
    if (byFile.count(f) && byFile[f]->record.campaign == kCampaign && !byFile[f]->record.saved)
      campaign.insert(f);
  if (campaign.empty()) return;
  for (const std::string& f : listed) {
    if (!campaign.count(f) || !byFile[f]->record.unlocked) continue;
    std::string g = f;
    while (byFile.count(g) && reached.insert(g).second && byFile[g]->record.hasNextLevel)
      g = byFile[g]->record.nextLevel;
  }
  bool anyUnlocked = false;
  for (const std::string& f : campaign) anyUnlocked = anyUnlocked || byFile[f]->record.unlocked;
  if (!anyUnlocked) {
    report->error(listPath, 0, "campaign-locked",
                  "no campaign mission is UNLOCKED: the start screen offers nothing to play");
    return;
  }
  for (const std::string& f : listed)
    if (campaign.count(f) && !reached.count(f))
      report->warning(f, byFile[f]->start, "campaign-unreachable",
                      "no NEXTLEVEL= chain from an UNLOCKED mission leads here: play never "
                      "unlocks it");
}
