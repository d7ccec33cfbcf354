#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/RawImage.h"

// Shows a texture in a raw image, sized to fit a bounding size by a rule.
class DImageDisplayHandler : public drift::Component {
public:
    enum class BoundingTarget { Size = 0, RectTransform = 1, Screen = 2 };
    enum class BoundingType { SetNativeSize = 0, WidthAndHeight = 1, Width = 2, Height = 3, FillAll = 4 };

    BoundingTarget m_BoundingTarget = BoundingTarget::Size;
    drift::Ref<drift::GameObject> m_RectTransform; // the object whose rectangle bounds the picture
    drift::Vector2 m_Size{512, 512};
    BoundingType m_BoundingType = BoundingType::SetNativeSize;
    float m_ScaleFactor = 1;
    bool m_AutoClearTexture = true;
    bool m_Rotated_90 = false;

    void SetRawImage(drift::RawImage* rawImage, std::shared_ptr<drift::Texture> texture);

    // The size of a texture of `textureSize` fitted into `bounds` by the type.
    static drift::Vector2 FitSize(drift::Vector2 textureSize, drift::Vector2 bounds, BoundingType type, bool rotated90);

private:
    drift::Vector2 Bounds() const;
};
