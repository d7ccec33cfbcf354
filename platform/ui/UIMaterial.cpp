/*
 * Keeps one shared greyscale material, built on first use; callers only borrow it.
 */
#include "platform/ui/UIMaterial.h"

namespace drift {

const UIMaterial* UIMaterial::Grayscale() {
    static const UIMaterial m("UI/Grayscale", true);
    return &m;
}

} // namespace drift
