#pragma once
#include <functional>

#include "platform/core/Core.h"

// The resize of the label backgrounds after their text changed: at once on an
// inactive object, else four frames later (the label's layout has settled by
// then), a new request replacing a pending one. The wait runs on the owner.
class DeferredResize {
public:
    void Request(drift::Component& owner, std::function<void()> resize);

private:
    static drift::Routine ResizeLater(std::function<void()> resize);
    drift::RoutineHandle pending;
};
