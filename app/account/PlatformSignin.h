#pragma once
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"

// The lobby's invitation to link Google, showing the one-time link reward car. Spawned from the
// pool "LobbyUI" while the player is not linked and has not had the reward (no "PlatformEvent").
class PlatformSignin : public drift::Component {
public:
    static constexpr const char* FLATFORM_EVENT = "PlatformEvent";
    static constexpr const char* POOL_NAME = "LobbyUI";
    static constexpr const char* TEMPLATE_NAME = "PlatformSignin";

    std::function<void()> onHide;
    drift::Ref<drift::GameObject> _goGoogleSignin;
    drift::Ref<drift::GameObject> _goGameCenterSignin;
    drift::Ref<drift::Image> _iconCar;

    // Under `parent`, filling it, inactive; nothing when linked, rewarded or without the pool.
    static PlatformSignin* DoSpawn(drift::Transform* parent);
    static bool NeedToShow();

    void Awake() override;
    void Start() override;
    void OnClickPlatformSignin();
    void LinkWidthGoogleAcount();
    void LinkWidthGameCenter(); // no button in this build
    void OnLinkGoogleAccountOk();
    void OnLinkWidthGameCenterOk();
    void SuccessPlatformEvent(bool result);
    void DoHide();

    // The template "PlatformSignin", put into the pool "LobbyUI".
    static void RegisterTemplate();
};
