// Shader: GLSL text files compiled into shader objects and linked into programs.
// Failures go to the error log with the driver's own message.
#include "render/Shader.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <fstream>
#include <sstream>

// Compiles GLSL files and links them into programs, keeping the GL names of both so the destructor
// can delete them. createShader appends to shaders, and createProgram takes positions in that
// list, not the GL names createShader returns. Shaders therefore have to be created first, and
// their creation order matters.
Shader::Shader() { debug.name = className; }

Shader::~Shader() {
  // Deleting programs first detaches their shaders, so the shader deletions that follow take
  // effect at once. The GL context must still be current if anything was created.
  for (unsigned int p : programs) glDeleteProgram(p);
  for (unsigned int s : shaders) glDeleteShader(s);
}

unsigned int Shader::createShader(std::string path, int type) {
  // A refused type takes no place in the list, so later shaders move up by one index.
  if (type != GL_VERTEX_SHADER && type != GL_FRAGMENT_SHADER) return 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    debug.text << "Shader: couldn't read " << path;
    debug.ErrLog();
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string source = text.str();

  GLuint shader = glCreateShader(static_cast<GLenum>(type));
  const char* sources[1] = {source.c_str()};
  glShaderSource(shader, 1, sources, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    // The zeroed buffer and the size less one keep the log terminated.
    char log[1024] = {0};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    debug.text << "Shader: " << path << " did not compile: " << log;
    debug.ErrLog();
  }
  // Stored even when compiling failed, so the positions of later shaders do not shift.
  shaders.push_back(shader);
  return shader;
}

unsigned int Shader::createProgram(std::vector<int> indices) {
  GLuint program = glCreateProgram();
  for (int i : indices) {
    // A bad index is logged and skipped; the program is still linked from the remaining shaders.
    if (i < 0 || i >= static_cast<int>(shaders.size())) {
      debug.text << "Shader: no shader number " << i << " to attach";
      debug.ErrLog();
      continue;
    }
    glAttachShader(program, shaders[i]);
  }
  glLinkProgram(program);
  GLint status = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) {
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    debug.text << "Shader: program " << program << " did not link: " << log;
    debug.ErrLog();
  }
  // Kept and returned even after a failed link, so a nonzero result does not show that linking
  // worked.
  programs.push_back(program);
  return program;
}
