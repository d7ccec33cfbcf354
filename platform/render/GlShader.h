/*
 * Owns one GL program from Build until destruction, so both need a current context; copying is
 * deleted because two owners would delete the same program.
 */
#pragma once
#include <string>

namespace drift {

// A linked GLSL 3.30 program with uniform lookup.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

} // namespace drift
