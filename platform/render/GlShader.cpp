/*
 * Compiles a vertex and a fragment shader and links them into the one program the object owns.
 * Build runs Compile for each stage, and a failure at a stage deletes what was made before it,
 * fills the optional error text and returns false. Use and Uniform work on the program Build
 * stored, so Build has to succeed first.
 */
#include "platform/render/GlShader.h"

// Must come before the include, or glcorearb.h declares no function prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <vector>

namespace drift {

namespace {
GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string("shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // The program keeps attached shaders alive; this only drops our own hold on them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(program_);
        // Zero stops the destructor from deleting the program a second time.
        program_ = 0;
        return false;
    }
    return true;
}

void GlShader::Use() const { glUseProgram(program_); }
int GlShader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

} // namespace drift
