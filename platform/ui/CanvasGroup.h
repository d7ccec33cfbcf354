#pragma once
#include "platform/core/Component.h"

namespace drift {

// Alpha and input switches for a whole subtree, multiplied down through nested
// groups unless a group ignores its parents. With interactable or blocksRaycasts
// off, pointer hit tests pass through the subtree to what lies behind.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

} // namespace drift
