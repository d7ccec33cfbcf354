/*
 * Puts a texture into a raw image and sizes the image from the texture's aspect ratio. The bounds
 * come from a fixed size, another object's rectangle or the screen, and a pure function turns them
 * into width and height. The scale factor is applied separately, to this component's own object.
 */
#include "app/cache/DImageDisplayHandler.h"

#include "platform/ui/Canvas.h"

using drift::Vector2;

void DImageDisplayHandler::SetRawImage(drift::RawImage* rawImage, std::shared_ptr<drift::Texture> texture) {
    if (!rawImage) return;
    // Drops only this image's reference. The by-value parameter keeps the new texture alive even
    // when it is the one already shown.
    if (m_AutoClearTexture && rawImage->texture) rawImage->texture.reset();
    rawImage->texture = std::move(texture);
    if (m_BoundingType == BoundingType::SetNativeSize) {
        rawImage->SetNativeSize();
    } else if (rawImage->texture && rawImage->rectTransform()) {
        const Vector2 size(static_cast<float>(rawImage->texture->width()), static_cast<float>(rawImage->texture->height()));
        rawImage->rectTransform()->sizeDelta = FitSize(size, Bounds(), m_BoundingType, m_Rotated_90);
    }
    gameObject()->transform().SetLocalScale({m_ScaleFactor, m_ScaleFactor, 1});
}

Vector2 DImageDisplayHandler::Bounds() const {
    switch (m_BoundingTarget) {
    case BoundingTarget::Size: return m_Size;
    case BoundingTarget::RectTransform:
        if (m_RectTransform && m_RectTransform->rectTransform()) {
            const drift::Rect r = m_RectTransform->rectTransform()->rect();
            return {r.width, r.height};
        }
        return {0, 0};
    case BoundingTarget::Screen: return drift::Canvas::ScreenSize();
    }
    return m_Size;
}

// The result is the size before any rotation, so with rotated90 its height is matched to the
// bounds' width. A 200x100 texture (a = 2) in 512x512 gives 512x256 for WidthAndHeight, which
// stays inside, and 1024x512 for FillAll, which covers the bounds. A texture height of 0 counts as
// aspect 1.
Vector2 DImageDisplayHandler::FitSize(Vector2 textureSize, Vector2 bounds, BoundingType type, bool rotated90) {
    const float a = textureSize.y != 0 ? textureSize.x / textureSize.y : 1;
    const float W = bounds.x, H = bounds.y;
    switch (type) {
    case BoundingType::SetNativeSize: return textureSize;
    case BoundingType::WidthAndHeight:
        if (!rotated90) return W / a <= H ? Vector2(W, W / a) : Vector2(a * H, H);
        return a * W > H ? Vector2(H, H / a) : Vector2(a * W, W);
    case BoundingType::Width: return rotated90 ? Vector2(a * W, W) : Vector2(W, W / a);
    case BoundingType::Height: return rotated90 ? Vector2(H, H / a) : Vector2(a * H, H);
    case BoundingType::FillAll:
        if (!rotated90) return W / a < H ? Vector2(a * H, H) : Vector2(W, W / a);
        return a * W >= H ? Vector2(a * W, W) : Vector2(H, H / a);
    }
    return textureSize;
}
