/*
 * Puts debug text on the screen and draws casts and arrows as lines. DebugOnScreen creates one
 * shared console on demand and adds to its list; OnGUI draws that list and marks it as shown, and
 * the mark makes the next added message start a new list. The casts return the hit result and also
 * hand their segment to the debug lines. Reset lets go of the console, so a later message builds
 * another.
 */
#include "tools/debug/KelDebug.h"

#include "app/util/Util.h"
#include "platform/core/Core.h"
#include "platform/core/Debug.h"
#include "platform/core/DebugDraw.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/Physics.h"
#include "platform/ui/TextLayout.h"

using namespace drift;

namespace {
Ref<KelConsole>& TheConsole() {
    static Ref<KelConsole> console;
    return console;
}
// The comma expression registers Reset during static initialisation and leaves true as the value
// to store.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Objects, &KelDebug::Reset), true);
} // namespace

void KelConsole::AddMessage(const std::string& newMessage) {
    // The old list is cleared here rather than in OnGUI, so the last messages stay visible until a
    // new one arrives.
    if (_messageStackHasBeenDisplayed) {
        _messageStack.clear();
        _numberOfMessages = 0;
        _largestMessageLength = 0;
        _messageStackHasBeenDisplayed = false;
    }
    _messageStack += newMessage + "\n";
    // Counts code points rather than bytes, so a multi-byte character widens the box by one
    // column. Markup tags count as well.
    int length = static_cast<int>(TextLayout::CodepointCount(newMessage));
    if (length > _largestMessageLength) _largestMessageLength = length;
    ++_numberOfMessages;
}

// Replaces the text as a single line but leaves the longest length alone, so the box keeps the
// width set by earlier messages.
void KelConsole::SetMessage(const std::string& newMessage) {
    _messageStack = newMessage;
    _numberOfMessages = 1;
}

// With two messages, the longer of 14 characters, the box is 6 * 14 + 20 = 104 wide and 16 * 2 +
// 20 = 52 high.
Rect KelConsole::BoxRect() const {
    return {static_cast<float>(_marginLeft), static_cast<float>(_marginTop),
            static_cast<float>(_characterWidth * _largestMessageLength + 2 * _padding),
            static_cast<float>(_numberOfMessages * _characterHeight + 2 * _padding)};
}

void KelConsole::OnGUI() {
    Gui::skin().label.fontSize = _fontSize;
    Gui::Box(BoxRect(), "");
    Gui::Label({static_cast<float>(_marginLeft + _padding), static_cast<float>(_marginTop + _padding),
                static_cast<float>(_characterWidth * _largestMessageLength),
                static_cast<float>(_numberOfMessages * _characterHeight)},
               _messageStack);
    _messageStackHasBeenDisplayed = true;
}

KelConsole* KelDebug::InstantiateOnScreenConsole() {
    (void)kResetAdded;
    Ref<KelConsole>& c = TheConsole();
    if (!c) c = GameObject::Create("MMConsole")->AddComponent<KelConsole>();
    return c.Get();
}

KelConsole* KelDebug::Console() { return TheConsole().Get(); }

void KelDebug::DebugOnScreen(const std::string& message) { InstantiateOnScreenConsole()->AddMessage(message); }

void KelDebug::DebugOnScreen(const std::string& label, const std::optional<std::string>& value) {
    InstantiateOnScreenConsole()->AddMessage("<b>" + label + "</b> : " + value.value_or(""));
}

RaycastHit KelDebug::RayCast(Vector2 rayOriginPoint, Vector2 rayDirection, float rayDistance, int mask, bool debug,
                             Color color, bool drawGizmo) {
    RaycastHit hit = KelTool::Util::RayCast(mask, rayOriginPoint, rayDirection, rayDistance);
    (void)debug;
    (void)drawGizmo;
    Debug::DrawRay(Vector3{rayOriginPoint.x, rayOriginPoint.y, 0},
                   Vector3{rayDirection.x * rayDistance, rayDirection.y * rayDistance, 0}, color);
    return hit;
}

bool KelDebug::LineCast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int mask, Color color, bool drawGizmo) {
    (void)drawGizmo;
    bool hit = Physics::Linecast(start, end, &hitInfo, mask);
    // On a hit the line stops at the hit point; otherwise it covers the full segment.
    Debug::DrawLine(start, hit ? hitInfo.point : end, color);
    return hit;
}

bool KelDebug::LineCast(Vector3 start, Vector3 end, int mask, Color color, bool drawGizmo) {
    RaycastHit hit;
    return LineCast(start, end, hit, mask, color, drawGizmo);
}

void KelDebug::DebugLogTime(const std::string&) {}

void KelDebug::DrawArrowEnd(bool drawGizmos, Vector3 arrowEndPosition, Vector3 direction, Color color, float arrowHeadLength,
                            float arrowHeadAngle) {
    if (!drawGizmos) return;
    Quaternion look = Quaternion::LookRotation(direction);
    // The four strokes start out pointing straight back, are tilted by plus and minus the head
    // angle about X and about Y, and are then turned to face along the direction.
    Vector3 back{0, 0, -1};
    Vector3 heads[4] = {
        look * (Quaternion::Euler(arrowHeadAngle, 0, 0) * back),
        look * (Quaternion::Euler(-arrowHeadAngle, 0, 0) * back),
        look * (Quaternion::Euler(0, arrowHeadAngle, 0) * back),
        look * (Quaternion::Euler(0, -arrowHeadAngle, 0) * back),
    };
    // The direction's full length is added, so the head sits at the tip when the caller passes the
    // arrow's origin.
    Vector3 from = arrowEndPosition + direction;
    for (const Vector3& h : heads) DebugDraw::AddLine(from, from + h * arrowHeadLength, color, 0, true);
}

void KelDebug::GizmosDrawArrow(Vector3 origin, Vector3 direction, Color color) {
    DebugDraw::AddLine(origin, origin + direction, color, 0, true);
    DrawArrowEnd(true, origin, direction, color, 3, 25);
}

void KelDebug::DebugDrawArrow(Vector3 origin, Vector3 direction, Color color) {
    DrawArrowEnd(false, origin, direction, color, 0.2f, 35);
}

void KelDebug::Reset() { TheConsole().Reset(); }
