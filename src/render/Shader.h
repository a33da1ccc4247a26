// Shader: loads GLSL text files into shader objects and links them into programs,
// reporting compile and link failures to the error log.
#pragma once

#include <string>
#include <vector>

#include "app/Debug.h"

class Shader {
 public:
  const char* className = "Shader";
  float version = 1.0f;
  Debug debug;
  std::vector<unsigned int> shaders;   // shader names, in creation order
  std::vector<unsigned int> programs;  // program names, in creation order

  // No GL context needed.
  Shader();
  // Deletes every program and shader it made. Needs a GL context once it made any.
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles the file's text as a vertex or fragment shader (other types make none)
  // and appends its name; returns the name, 0 when none was made. Needs a GL context.
  unsigned int createShader(std::string path, int type);
  // Links the shaders at the given positions of the shader list into a new program
  // and appends it; returns the program name. Needs a GL context.
  unsigned int createProgram(std::vector<int> shaders);
};
