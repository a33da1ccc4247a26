// RepeatedLevel: text-level copying of map blocks with shifted POSITION= lines and
// a mission record pointing at the new map.
#include "RepeatedLevel.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::string shifted(const std::string& positionLine, float dx, float dz) {
  float p[3] = {0, 0, 0};
  std::istringstream in(positionLine.substr(9));
  for (int i = 0; i < 3; ++i) {
    std::string piece;
    std::getline(in, piece, ',');
    p[i] = std::strtof(piece.c_str(), nullptr);
  }
  std::ostringstream out;
  out << "POSITION=" << p[0] + dx << "," << p[1] << "," << p[2] + dz;
  return out.str();
}

}  // namespace

std::string RepeatedLevel::repeatMap(const std::string& map, int copies) {
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> current;
  bool inBlock = false;
  for (const std::string& line : linesOf(map)) {
    if (line == "START") {
      inBlock = true;
      current = {line};
    } else if (inBlock) {
      current.push_back(line);
      if (line == "END") {
        blocks.push_back(current);
        inBlock = false;
      }
    }
  }
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
  std::ostringstream out;
  for (int c = 0; c < copies; ++c) {
    const float dx = static_cast<float>(c % side) * kSpacing;
    const float dz = static_cast<float>(c / side) * kSpacing;
    for (const std::vector<std::string>& block : blocks) {
      bool player = false;
      for (const std::string& line : block) player = player || line == "ISPLAYER";
      if (player && c > 0) continue;
      for (const std::string& line : block) {
        if (startsWith(line, "POSITION="))
          out << shifted(line, dx, dz) << "\n";
        else if (!(c > 0 && startsWith(line, "FX_REFLECTION")))
          out << line << "\n";
      }
      out << "\n";
    }
  }
  return out.str();
}

std::string RepeatedLevel::write(const std::string& missionFile, int copies) {
  const std::vector<std::string> mission = linesOf(readFile(missionFile));
  std::string name, map;
  for (const std::string& line : mission) {
    if (name.empty() && startsWith(line, "NAME=")) name = line.substr(5);
    if (map.empty() && startsWith(line, "MAP=")) map = line.substr(4);
  }
  const std::string mapText = readFile(map);
  if (name.empty() || mapText.empty()) return "";
  const std::string tag = "repeat_" + std::to_string(copies) + ".txt";
  const std::string newName = name + " x" + std::to_string(copies);
  std::ofstream("Data/Level/" + tag, std::ios::binary) << repeatMap(mapText, copies);

  // Keys keep the reader's order: UNLOCKED comes before SAVED and the briefing.
  std::ostringstream m;
  bool unlocked = false;
  for (const std::string& line : mission) {
    const bool last = line == "END";
    if (!unlocked && (last || line == "SAVED" || startsWith(line, "BRIEFING="))) {
      m << "UNLOCKED\n";
      unlocked = true;
    }
    if (last) break;
    if (startsWith(line, "NAME="))
      m << "NAME=" << newName << "\n";
    else if (startsWith(line, "MAP="))
      m << "MAP=Data/Level/" << tag << "\n";
    else if (!startsWith(line, "NEXTLEVEL=") && line != "UNLOCKED")
      m << line << "\n";
  }
  m << "END\n";
  std::ofstream("Data/Mission/" + tag, std::ios::binary) << m.str();

  // The list has no line feed after its last entry.
  std::string list = readFile("Data/Mission/mislist.txt");
  while (!list.empty() && list.back() == '\n') list.pop_back();
  std::ofstream("Data/Mission/mislist.txt", std::ios::binary) << list << "\nData/Mission/" << tag;
  return newName;
}
