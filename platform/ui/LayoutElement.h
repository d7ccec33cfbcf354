#pragma once
#include "platform/core/Component.h"

namespace drift {

class RectTransform;

// Size wishes of an element for whoever lays it out (the recycling list sizes its
// cells through it). A negative value means "not set".
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    // The element's sizes: a LayoutElement's values where set, else the largest
    // of its graphics' own (a text's measured size, an image's sprite size).
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis); // max(min, preferred)
    static float GetFlexibleSize(const RectTransform* rt, int axis);
};

} // namespace drift
