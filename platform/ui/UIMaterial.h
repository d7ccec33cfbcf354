#pragma once
#include <string>

namespace drift {

// How a UI graphic is shaded. Only the switch the game uses exists: normal or
// greyscale (locked items, disabled buttons). A null material means normal.
class UIMaterial {
public:
    UIMaterial(std::string name, bool greyscale) : name_(std::move(name)), greyscale_(greyscale) {}
    const std::string& name() const { return name_; }
    bool greyscale() const { return greyscale_; }
    static const UIMaterial* Grayscale();

private:
    std::string name_;
    bool greyscale_;
};

} // namespace drift
