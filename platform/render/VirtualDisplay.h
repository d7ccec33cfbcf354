#pragma once
#include <memory>
#include <string>

namespace drift {

// A display for window tests and benchmarks: the current $DISPLAY when SDL can
// use it, else a private Xvfb (1280x720x24, Mesa's software GL) started for
// the lifetime of this object on a display number Xvfb picks itself.
class VirtualDisplay {
public:
    // Null with `why` set when no display can be had (no Xvfb installed, or it failed).
    static std::unique_ptr<VirtualDisplay> Ensure(std::string* why = nullptr);
    ~VirtualDisplay();
    bool startedXvfb() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    VirtualDisplay() = default;
    int pid_ = -1;
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace drift
