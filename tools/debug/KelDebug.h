#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Gui.h"

namespace drift {
struct RaycastHit;
}

// The on-screen text console: messages added within one frame show together in a box at
// the top left; the first message after a draw starts a new list.
class KelConsole : public drift::GuiBehaviour {
public:
    virtual void AddMessage(const std::string& newMessage);
    void SetMessage(const std::string& newMessage);
    void OnGUI() override;

    const std::string& messageStack() const { return _messageStack; }
    int numberOfMessages() const { return _numberOfMessages; }
    int largestMessageLength() const { return _largestMessageLength; }
    // The box of the next draw: (left, top, width × longest + 2 × padding, height × count + 2 × padding).
    drift::Rect BoxRect() const;

protected:
    std::string _messageStack;
    int _numberOfMessages = 0;
    bool _messageStackHasBeenDisplayed = false;
    int _largestMessageLength = 0;
    int _marginTop = 10;
    int _marginLeft = 10;
    int _padding = 10;
    int _fontSize = 10;
    int _characterHeight = 16;
    int _characterWidth = 6;
};

// Static debugging helpers: the on-screen console, casts and arrows.
class KelDebug {
public:
    static KelConsole* InstantiateOnScreenConsole();
    static void DebugOnScreen(const std::string& message);
    // "<b>label</b> : value" (nothing after the colon for no value).
    static void DebugOnScreen(const std::string& label, const std::optional<std::string>& value);
    static KelConsole* Console();

    // The game's 2D ray cast in the plane z = 0 (KelTool::Util::RayCast). The debug, colour and
    // gizmo arguments only draw in DEBUG_LOG builds.
    static drift::RaycastHit RayCast(drift::Vector2 rayOriginPoint, drift::Vector2 rayDirection, float rayDistance, int mask,
                                     bool debug = false, drift::Color color = drift::Color::white(), bool drawGizmo = false);
    // Whether the 3D physics line cast from `start` to `end` against `mask` hits anything; the
    // first form also fills `hitInfo`. Colour and gizmo only draw in DEBUG_LOG builds.
    static bool LineCast(drift::Vector3 start, drift::Vector3 end, drift::RaycastHit& hitInfo, int mask,
                         drift::Color color = drift::Color::white(), bool drawGizmo = false);
    static bool LineCast(drift::Vector3 start, drift::Vector3 end, int mask, drift::Color color = drift::Color::white(),
                         bool drawGizmo = false);
    static void DebugLogTime(const std::string& message);
    // Gizmo arrows: a ray and a four-line head (the debug-draw sink, developer builds).
    static void GizmosDrawArrow(drift::Vector3 origin, drift::Vector3 direction, drift::Color color);
    static void DebugDrawArrow(drift::Vector3 origin, drift::Vector3 direction, drift::Color color);
    static void DrawArrowEnd(bool drawGizmos, drift::Vector3 arrowEndPosition, drift::Vector3 direction, drift::Color color,
                             float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
    static void Reset();
};
