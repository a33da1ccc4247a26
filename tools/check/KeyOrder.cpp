// KeyOrder: explaining skipped lines (see header). The key lists come from the
// readers themselves, so a key added to a reader is known here at once.
#include "KeyOrder.h"

#include <algorithm>
#include <cctype>

#include "world/LevelLoader.h"
#include "world/Mission.h"

namespace {

bool startsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Edit distance of two short words.
size_t distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The word a line starts with: up to and including the first '=', or up to a
// separator for the keys that take no value.
std::string leadingWord(const std::string& line) {
  size_t end = 0;
  while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) ||
                               line[end] == '_' || line[end] == ' '))
    ++end;
  if (end < line.size() && (line[end] == '=' || line[end] == ':')) ++end;
  std::string word = line.substr(0, end);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  return word;
}

}  // namespace

std::vector<std::string> KeyOrder::objectKeys(bool mapBlock) {
  std::vector<std::string> keys;
  for (int k = 0; k < KEY_COUNT; ++k) {
    if (!mapBlock && LevelLoader::keyRule(k).mapOnly) continue;
    keys.push_back(LevelLoader::keyName(k));
  }
  return keys;
}

std::vector<std::string> KeyOrder::missionKeys() {
  std::vector<std::string> keys;
  for (int k = 0; k < Mission::kKeyCount; ++k) keys.push_back(Mission::keyName(k));
  return keys;
}

int KeyOrder::keyOf(const std::string& line, const std::vector<std::string>& keys) {
  for (size_t k = 0; k < keys.size(); ++k)
    if (startsWith(line, keys[k])) return static_cast<int>(k);
  return -1;
}

std::string KeyOrder::nearest(const std::string& line, const std::vector<std::string>& keys) {
  const std::string word = upper(leadingWord(line));
  if (word.empty()) return "";
  std::string best;
  size_t bestDistance = 3;
  for (const std::string& key : keys) {
    std::string k = upper(key);
    // A value-taking key is compared with its '='; a misplaced ':' counts as one edit.
    size_t d = distance(word, k);
    if (d < bestDistance) {
      bestDistance = d;
      best = key;
    }
  }
  return best;
}

std::string KeyOrder::orderText(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
  return out;
}

KeyOrder::Reason KeyOrder::explain(const std::string& line, const std::vector<std::string>& keys,
                                   int position, const std::string& lastTaken,
                                   const std::vector<std::string>& shown) {
  const int key = keyOf(line, keys);
  if (key >= 0 && key < position) {
    if (position >= static_cast<int>(keys.size()))
      return {"after-last-key", "\"" + line + "\" comes after " + keys.back() +
                                    ", the last key: nothing after it is read"};
    return {"key-order", keys[key] + " comes after " + lastTaken +
                             ", and the reader only looks forward: the line is skipped (move it "
                             "before " +
                             lastTaken + "; the order is " +
                             orderText(shown.empty() ? keys : shown) + ")"};
  }
  if (position >= static_cast<int>(keys.size()))
    return {"after-last-key", "\"" + line + "\" comes after " + keys.back() +
                                  ", the last key: nothing after it is read"};
  std::string guess = nearest(line, keys);
  std::string text = "\"" + line + "\" is no key";
  if (!guess.empty()) text += " (did you mean " + guess + "?)";
  return {"unknown-key", text + ": the line is skipped"};
}

KeyOrder::Reason KeyOrder::explainDefinitionLine(const std::string& line, int position,
                                                 const std::string& lastTaken) {
  for (int k = 0; k < KEY_COUNT; ++k) {
    const LevelLoader::KeyRule& rule = LevelLoader::keyRule(k);
    if (rule.mapOnly && startsWith(line, rule.text))
      return {"map-only-key",
              std::string(rule.text) +
                  " belongs in a map block, not in a definition: the line is skipped"};
  }
  return explain(line, objectKeys(true), position, lastTaken, objectKeys(false));
}
