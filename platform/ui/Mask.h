#pragma once
#include "platform/core/Component.h"

namespace drift {

// A mask from the graphic on the same object. Clipping uses the graphic's
// rectangle (shaped masks clip as their bounds); showMaskGraphic hides the
// graphic itself while still masking.
class Mask final : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace drift
