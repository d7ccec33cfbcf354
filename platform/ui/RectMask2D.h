#pragma once
#include "platform/core/Component.h"

namespace drift {

// Clips the drawing and the hit tests of its children to its rectangle (scroll views).
class RectMask2D final : public Component {};

} // namespace drift
