/*
 * Shows and hides the versus panel, and pairs each fade's sound with raising or lowering the game
 * tip.
 */
#include "app/scene/VSController.h"

#include "app/audio/AudioManager.h"
#include "app/overlay/GameplayChannels.h"

using GameplayEventTypes = PF_GamePlay::GameplayEventTypes;

void VSController::VS(bool show) {
    if (_goTutorial) _goTutorial->SetActive(show);
    // Stays set once the panel has been shown; hiding does not reset it.
    if (show) _isInit = true;
}

void VSController::VSFadeIn() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::VSFadeIn);
    OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::ShowGameTip, _isNewBie ? "19" : "0");
}

void VSController::VSFadeOut(std::function<void()> callback) {
    OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::HideGameTip);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::VSFadeOut);
    // Called at once, not when the sound ends, so the caller's follow-up runs inside VSFadeOut.
    if (callback) callback();
}
