/*
 * Raises a cover before a scene loads and takes it down afterwards, by one of two ways chosen from
 * the remembered scene name. Calls come in through the SceneFlowBridge that Awake registers as the
 * current SceneFlow. A name containing "ScKVD" hands the way down to vsController, whose callback
 * ends in OnVSFadeOutFinish; other names fade _imageBG. VSPreloading or DoFadeIn has to store the
 * name before DoFadeOut reads it.
 */
#include "app/scene/LoadingScreen.h"

#include "app/core/KelCoroutine.h"
#include "app/overlay/GameplayChannels.h"
#include "app/scene/SceneFlowBridge.h"
#include "platform/tween/Tween.h"

using namespace drift;
using GameplayEventTypes = PF_GamePlay::GameplayEventTypes;

void LoadingScreen::Awake() {
    _flow = std::make_shared<SceneFlowBridge>(this);
    SceneFlow::SetCurrent(_flow);
}

void LoadingScreen::OnDestroy() {
    // Clears the registration only while it is still this screen's own, so a screen that
    // registered later stays current.
    if (SceneFlow::Current() == _flow.get()) SceneFlow::SetCurrent(nullptr);
}

void LoadingScreen::ShowCover(bool show) {
    if (_goCover) _goCover->SetActive(show);
}

void LoadingScreen::DoFadeIn(const std::string& sceneToTransition) {
    ShowCover(true);
    if (_imageBG) {
        // A fade-out still running from the last change must not hide this cover.
        Tween::Kill(_imageBG.Get());
        _imageBG->gameObject()->SetActive(true);
    }
    _sceneToTransition = sceneToTransition;
    // Undoes the half transparency the last plain fade left; for a race name the colour stays as
    // it is.
    if (_imageBG && sceneToTransition.find("ScKVD") == std::string::npos) _imageBG->color = Color(1, 1, 1, 1);
}

void LoadingScreen::DoFadeOut() {
    if (_sceneToTransition.find("ScKVD") != std::string::npos) {
        Ref<LoadingScreen> self = this;
        KelCoroutine::Instance()->WaitTime(
            [self] {
                if (!self || !self->vsController) return;
                Ref<VSController> vs = self->vsController;
                // VSFadeOut runs the callback before it returns, so the track events go out 1 s
                // after DoFadeOut and the panel is hidden 0.5 s later, at 1.5 s.
                vs->VSFadeOut([self] {
                    if (self) self->OnVSFadeOutFinish();
                });
                KelCoroutine::Instance()->WaitTime(
                    [vs] {
                        if (vs) vs->VS(false);
                    },
                    0.5f);
            },
            1);
        return;
    }
    if (!_imageBG) {
        ShowCover(false);
        return;
    }
    // Half way to transparent, then hidden: the cover never reaches alpha 0.
    Ref<LoadingScreen> self = this;
    Tween::Fade(_imageBG.Get(), 0.5f, 0.5f).SetEase(Ease::InExpo).OnComplete([self] {
        if (!self) return;
        if (self->_imageBG) self->_imageBG->gameObject()->SetActive(false);
        self->ShowCover(false);
    });
}

void LoadingScreen::VSPreloading() {
    ShowCover(true);
    if (vsController) {
        vsController->VS(true);
        vsController->VSFadeIn();
    }
    _sceneToTransition = "ScKVD";
}

void LoadingScreen::OnVSFadeOutFinish() {
    ShowCover(false);
    if (_sceneToTransition.find("ScKVD") != std::string::npos || _sceneToTransition == "ScKVD_Tutorial") {
        OverlayChannel::RaiseGameplayEvent(GameplayEventTypes::EnterTrack);
        RaceChannel::RaiseGameplayEvent(GameplayEventTypes::EnterTrack);
    }
    // With the name gone, a further DoFadeOut takes the plain fade and raises no track events.
    _sceneToTransition.clear();
}
