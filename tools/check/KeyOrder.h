// KeyOrder: why the game's readers passed over a line. Definitions, map blocks and
// mission records take their keys in one fixed order and only ever look forward;
// a line they skip is told apart here as out of order, misspelt, in the wrong kind
// of file or after the last key, with the key the designer most likely meant.
#pragma once

#include <string>
#include <vector>

class KeyOrder {
 public:
  struct Reason {
    std::string code;     // "key-order", "unknown-key", "after-last-key", "map-only-key"
    std::string message;  // for the designer, naming the keys concerned
  };
  // The keys of definitions and map blocks; with mapBlock, ISPLAYER and POSITION= too.
  static std::vector<std::string> objectKeys(bool mapBlock);
  // The keys of a mission record.
  static std::vector<std::string> missionKeys();
  // Why `line` was taken by no key of `keys` from `position` on (an index into keys).
  // `lastTaken` is the key the record took last; `shown` the order told to the
  // designer (keys when empty).
  static Reason explain(const std::string& line, const std::vector<std::string>& keys, int position,
                        const std::string& lastTaken, const std::vector<std::string>& shown = {});
  // Why a line of a definition file was skipped; position counts the whole sequence,
  // map-only keys included, as the reader does.
  static Reason explainDefinitionLine(const std::string& line, int position,
                                      const std::string& lastTaken);
  // The key of `keys` the line begins with, or -1.
  static int keyOf(const std::string& line, const std::vector<std::string>& keys);
  // The key closest to the start of the line (at most two edits away, case aside), or "".
  static std::string nearest(const std::string& line, const std::vector<std::string>& keys);
  // The keys joined by ", " (the order a designer must follow).
  static std::string orderText(const std::vector<std::string>& keys);
};
