/*
 * Turns an emotion into one of four configurable animation names and loops that animation on the
 * skeleton; a value outside the enumerators falls back to the normal name, so NameOf returns a
 * valid reference.
 */
#include "lobby/guide/SpineAnimationTool.h"

using namespace drift;

const std::string& SpineAnimationTool::NameOf(AniType type) const {
    switch (type) {
    case AniType::Happy: return animationHappy;
    case AniType::Sad: return animationSad;
    case AniType::Win: return animationWin;
    case AniType::Normal: break;
    }
    return animationNormal;
}

void SpineAnimationTool::SetAnim(AniType type) {
    SkeletonAnimation* skeleton = skeletonAnimation.Get();
    if (!skeleton) return;
    skeleton->SetAnimation(0, NameOf(type), true);
}

void SpineAnimationTool::SetSmallScale() { transform().SetLocalScale({1, 1, 1}); }
