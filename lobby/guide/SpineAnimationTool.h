#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/scene3d/SkeletonAnimation.h"

// Drives the guide character's skeletal animation: one looping animation on track 0, named
// per emotion.
class SpineAnimationTool : public drift::Component {
public:
    enum class AniType { Normal = 0, Happy = 1, Sad = 2, Win = 3 };

    std::string animationNormal = "Normal";
    std::string animationHappy = "Happy";
    std::string animationSad = "Sad";
    std::string animationWin = "Win";
    drift::Ref<drift::SkeletonAnimation> skeletonAnimation;

    // Plays the animation named for the type on track 0, looping (nothing without a skeleton).
    void SetAnim(AniType type);
    // Local scale 1.
    void SetSmallScale();
    const std::string& NameOf(AniType type) const;
};
