#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// The account pane of the options: the player id (the account's custom id, shown only here)
// with a copy button, the Google link state with its sign-in (link) button, the load button
// that opens the player-id dialog, and logout.
class OptionAccountCont : public drift::Component {
public:
    drift::Ref<drift::GameObject> _goPlatformImageGoogle;
    drift::Ref<drift::GameObject> _goPlatformImageGameCenter;
    drift::Ref<drift::Text> _textPlatformName;
    drift::Ref<drift::GameObject> _goSigninButton;
    drift::Ref<drift::Text> _textPlayerId;
    bool _isPlatformsigned = false;
    bool _isOnline = false;

    void UpdateAccountInfio(bool isOnline);
    void OnClickCopy();
    void OnClickSignin();
    void OnClickLoad();
    void OnClickLogin();
    void OnClickLogout();

    bool CheckOnline();
    void UpdateTogglePlatformState();
    void OnSignOut();
    void OnSignOutEnd();
    void LinkWidthGoogleAcount();
    void LinkWidthGameCenter(); // no button in this build
    void OnLinkGoogleAccountOk();
    void OnLinkWidthGameCenterOk();
    void SuccessPlatformEvent(bool result);
    void DoProcessSign() { LinkWidthGoogleAcount(); }

    // The pane's placeholder layout under `parent`, buttons bound.
    static OptionAccountCont* Build(drift::Transform& parent);
};
