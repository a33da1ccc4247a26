// The GLSL loader on a real context: files compile as written (line breaks kept),
// programs link, and every failure lands in error.txt.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "render/Shader.h"

namespace {

const char* kVertex = "#version 110\nvoid main() { gl_Position = ftransform(); }\n";
// The comment ends at its line break; a loader that drops line breaks loses main().
const char* kFragment =
    "#version 110\n// plain red\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
const char* kBroken = "#version 110\nvoid main() { gl_FragColor = nonsense; }\n";

// Reads the compile status straight from GL, so the check does not rest on what the loader logged.
// The status starts as GL_FALSE, so a query that fails and writes nothing counts as not compiled.
GLint compiled(unsigned int shader) {
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  return status;
}

TEST(Shader, CompilesFilesAndReportsWhatFails) {
  ScratchDir dir;
  writeFile("v.vert", kVertex);
  writeFile("f.frag", kFragment);
  writeFile("bad.frag", kBroken);
  struct Case {
    const char* path;
    int type;
    bool made;
    bool compiles;
    const char* logged;  // part of the error.txt line, or nullptr for none
  } cases[] = {
      {"v.vert", GL_VERTEX_SHADER, true, true, nullptr},
      {"f.frag", GL_FRAGMENT_SHADER, true, true, nullptr},
      {"bad.frag", GL_FRAGMENT_SHADER, true, false, "(Shader): Shader: bad.frag did not compile"},
      {"missing.frag", GL_FRAGMENT_SHADER, true, false,
       "(Shader): Shader: couldn't read missing.frag"},
      {"v.vert", 0x8DD9 /* geometry */, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The log is cleared for each case, so a message found below can only come from this case. The
    // fresh Shader likewise makes the expected list size exactly 1 or 0.
    std::remove("error.txt");
    Shader shader;
    unsigned int name = shader.createShader(c.path, c.type);
    EXPECT_EQ(shader.shaders.size(), c.made ? 1u : 0u);
    EXPECT_EQ(name != 0, c.made);
    // A missing file still yields a shader object with a non-zero name, only without a successful
    // compile. Just the refused type gives name 0 and an empty list, so there is nothing to query
    // then.
    if (c.made) {
      EXPECT_EQ(shader.shaders[0], name);
      EXPECT_EQ(compiled(name) == GL_TRUE, c.compiles);
    }
    // A missing error.txt counts as an empty log, so the cases that expect no message need no file
    // to exist.
    std::string log = fileExists("error.txt") ? readFile("error.txt") : "";
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// The picks are positions in creation order: 0 is the vertex shader, 1 the broken fragment shader,
// 2 the good one. Picks {0, 2} therefore link and {0, 1} do not, while 7 is out of range and must
// be logged and left out without spoiling the link.
TEST(Shader, LinksChosenShadersAndReportsAFailedLink) {
  ScratchDir dir;
  writeFile("v.vert", kVertex);
  writeFile("f.frag", kFragment);
  writeFile("bad.frag", kBroken);
  Shader shader;
  shader.createShader("v.vert", GL_VERTEX_SHADER);
  shader.createShader("bad.frag", GL_FRAGMENT_SHADER);
  shader.createShader("f.frag", GL_FRAGMENT_SHADER);
  std::remove("error.txt");

  struct Case {
    std::vector<int> picks;
    bool links;
  } cases[] = {{{0, 2}, true}, {{0, 1}, false}, {{0, 2, 7}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picks.size());
    std::remove("error.txt");
    size_t before = shader.programs.size();
    unsigned int program = shader.createProgram(c.picks);
    // A program is added to the list even when its link fails, so the list grows by one in each
    // case.
    ASSERT_EQ(shader.programs.size(), before + 1);
    EXPECT_EQ(shader.programs.back(), program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    EXPECT_EQ(status == GL_TRUE, c.links);
    std::string log = fileExists("error.txt") ? readFile("error.txt") : "";
    EXPECT_EQ(log.find("did not link") != std::string::npos, !c.links) << log;
    // Only {0, 2, 7} has three picks, so the size alone tells which case must log the bad number.
    EXPECT_EQ(log.find("no shader number 7") != std::string::npos, c.picks.size() == 3) << log;
    GLint attached = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    // Two holds for all three cases: the uncompiled shader is still attached in {0, 1}, and 7
    // attaches nothing in {0, 2, 7}.
    EXPECT_EQ(attached, 2);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
