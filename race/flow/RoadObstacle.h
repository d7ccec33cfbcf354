#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"

// Scenery that turns see-through for a moment when it hides the player's car
// from the race camera: the race controller's obstacle check finds it with a
// line cast on the scenery layer and calls ToTransParent; 0.3 s of real time
// later (on the persistent task host, so also while paused) it is opaque
// again, unless it is gone by then. It starts opaque whenever it is enabled.
class RoadObstacle : public drift::Component {
public:
    // The layer of the scenery boxes' colliders, the one the obstacle check casts against.
    static constexpr int ObstacleLayer = 9;
    static constexpr int ObstacleLayerMask = 1 << ObstacleLayer;
    static constexpr float TransparentTime = 0.3f;

    drift::Ref<drift::MeshRenderer> _renderer;
    std::shared_ptr<drift::Material> _matOpaque;
    std::shared_ptr<drift::Material> _matTransparent;
    bool _isOpaque = true;

    bool Opaque() const { return _isOpaque; }
    void ToOpaque();
    void ToTransParent();

    void OnEnable() override;
};
