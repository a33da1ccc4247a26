// Util_ helpers shared by the text readers and writers, the MD2 reader and the
// 2D overlays: number parsing, comma lists, byte swaps, pixel-aligned 2D mode.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Leading decimal integer of s (stream extraction rules); 0 when none.
int Util_Str2Int(const std::string& s);
// Leading floating-point number of s; 0 when none.
float Util_Str2Float(const std::string& s);
// Splits text at every delimiter; always at least one (possibly empty) part.
std::vector<std::string> Util_Split(const std::string& delimiter, const std::string& text);

// Number to text with the standard stream insertion (six significant digits for floats).
template <typename T>
std::string Util_2Str(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

bool Util_IsLittleEndian();
uint16_t Util_SwapShort(uint16_t v);
uint32_t Util_SwapInt(uint32_t v);
float Util_SwapFloat(float v);

// Enters a 2D projection of width x height pixels (y down when flipY).
void Util_PushOrtho(bool flipY, int width, int height);
// Leaves the 2D mode entered by Util_PushOrtho.
void Util_PopOrtho();
