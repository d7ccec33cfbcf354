#pragma once
#include <memory>

namespace drift {

// Text measurement behind an interface: tests use a fixed-width metric, the
// window build real font metrics. Sizes are in canvas units at `fontSize`.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float Advance(char32_t codepoint, float fontSize, bool bold) const = 0;
    virtual float LineHeight(float fontSize) const = 0;

    // The metrics every Text measures with (a FixedFontMetrics until set).
    static const FontMetrics& Current();
    static void SetCurrent(std::shared_ptr<const FontMetrics> metrics);
};

// Every character `advanceFactor` x font size wide (bold adds `boldExtra`), lines
// `lineFactor` x font size high. Wide (CJK) characters take twice the width.
class FixedFontMetrics : public FontMetrics {
public:
    explicit FixedFontMetrics(float advanceFactor = 0.5f, float lineFactor = 1.0f, float boldExtra = 0.0f)
        : advance_(advanceFactor), line_(lineFactor), bold_(boldExtra) {}
    float Advance(char32_t c, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override { return fontSize * line_; }

private:
    float advance_, line_, bold_;
};

} // namespace drift
