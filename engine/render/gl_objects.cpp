/*
 * Creates GL objects owned by GlName and builds shader programs from source text. Each Make
 * function pairs a glGen call with the matching deleter, so the owner can free the name later
 * without knowing its kind. BuildProgram compiles both stages, links them and hands over only a
 * program that linked; its failure paths delete what they created. All of it needs a current GL
 * context.
 */
#include "engine/render/gl_objects.h"

#include <cstring>
#include <vector>

#include "engine/render/gl.h"

namespace engine {

namespace {

// These wrappers give the GL delete calls the one-argument signature that GlName::Deleter needs.
void DeleteBuffer(unsigned n) { glDeleteBuffers(1, &n); }
void DeleteVertexArray(unsigned n) { glDeleteVertexArrays(1, &n); }
void DeleteTexture(unsigned n) { glDeleteTextures(1, &n); }
void DeleteFramebuffer(unsigned n) { glDeleteFramebuffers(1, &n); }
void DeleteRenderbuffer(unsigned n) { glDeleteRenderbuffers(1, &n); }
void DeleteProgram(unsigned n) { glDeleteProgram(n); }

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the terminating NUL and is 0 when there is no log; the one-byte minimum
  // then still yields an empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint Compile(GLenum stage, GlslDialect dialect, std::string_view defines, std::string_view body, std::string* error) {
  const char* header = dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\n"
                                                     : "#version 330 core\nprecision highp float;\n";
  // The header goes first because GLSL allows only blanks and comments before #version. The
  // defines follow it directly, so they must end in a newline of their own.
  std::string source = std::string(header) + std::string(defines) + std::string(body);
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  // GL copies the text here, so the local string may go afterwards. Null lengths mean it is
  // NUL-terminated.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Every glGen* entry point has this type, calling convention included.
using GenerateFn = decltype(&glGenBuffers);

GlName Generate(GenerateFn gen, GlName::Deleter deleter) {
  GLuint n = 0;
  gen(1, &n);
  return {n, deleter};
}

}  // namespace

GlName MakeBuffer() { return Generate(glGenBuffers, DeleteBuffer); }
GlName MakeVertexArray() { return Generate(glGenVertexArrays, DeleteVertexArray); }
GlName MakeTexture() { return Generate(glGenTextures, DeleteTexture); }
GlName MakeFramebuffer() { return Generate(glGenFramebuffers, DeleteFramebuffer); }
GlName MakeRenderbuffer() { return Generate(glGenRenderbuffers, DeleteRenderbuffer); }

GlslDialect DetectDialect() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // ES contexts must begin their version string with this prefix; a null string counts as desktop.
  return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? GlslDialect::Es300 : GlslDialect::Desktop330;
}

GlName BuildProgram(GlslDialect dialect, std::string_view vertexSource, std::string_view fragmentSource,
                    std::string* error, std::string_view defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, dialect, defines, vertexSource, error);
  if (!vs) return {};
  GLuint fs = Compile(GL_FRAGMENT_SHADER, dialect, defines, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return {};
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged for deletion here and go away with the program, so this one
  // place covers both link results.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return {};
  }
  return {program, DeleteProgram};
}

}  // namespace engine
