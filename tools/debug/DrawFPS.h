#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Gui.h"

// The frame-rate window: the measured rate every `frequency` seconds in a draggable
// window (id 9001), green at 30 and above, red above 10, yellow at 10 and below.
class DrawFPS : public drift::GuiBehaviour {
public:
    drift::Rect startRect{10, 10, 75, 50};
    bool updateColor = true;
    bool allowDraw = true;
    float frequency = 0.5f;
    int nbDecimal = 1;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The text and colour of one measurement (rate = accumulated / frames).
    static std::string RateText(float rate, int decimals);
    static drift::Color RateColor(float rate);
    const std::string& text() const { return sFPS; }
    drift::Color color() const { return color_; }

private:
    drift::Routine FPS();
    float accum = 0;
    int frame = 0;
    drift::Color color_ = drift::Color::white();
    std::string sFPS;
    bool styleBuilt = false;
    drift::GuiStyle style;
};
