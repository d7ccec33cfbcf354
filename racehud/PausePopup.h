#pragma once
#include "app/dialog/KelDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "race/flow/PausePopupData.h"

// The in-race pause dialog (pooled in "PopupGame"): music and sound switches,
// continue, restart and main menu. The race controller pauses the game (time
// scale 0) before it opens it; every way out ends the pause. The switches set
// the volumes without storing them (continue stores them); switching on
// restores the volume of the track's load, not the current one. Restart
// spends a ticket in a ranked race, is free in a rally and does nothing in a
// story race; restart and main menu answer on the race channel.
class PausePopup : public KelDialog {
public:
    using PopupData = PausePopupData;
    static constexpr const char* DialogName = "PausePopup";
    static constexpr const char* TicketEffectPool = "CommonUI";
    static constexpr const char* TicketEffectItem = "FX_UseTicket";

    drift::Ref<drift::GameObject> _goTint;
    drift::Ref<drift::Toggle> _toggleMusic, _toggleSFX;
    drift::Ref<drift::Text> _textMusicState, _textSFXState;
    drift::Ref<drift::GameObject> _rtButtonContinue, _rtButtonRestart, _rtButtonMainmenu;
    drift::Ref<drift::Button> _buttonRestart;
    drift::Ref<drift::GameObject> _tEffect;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnDisable() override;

    // Bound in the template; the switch handlers read the switch, not the argument.
    void OnToggleMusic(bool isOn);
    void OnToggleSFX(bool isOn);
    void OnClickClose();
    void OnClickRestart();
    void OnClickMainMenu();

    static void Build(drift::GameObject& root);
    // The placeholder ticket effect spawned on the restart button.
    static void BuildTicketEffect(drift::GameObject& root);

private:
    void GoRestart();
    drift::Routine AfterRealTime(float seconds, std::function<void()> action);
};
