#pragma once
#include <optional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// The operator notice: the first backend news item of a title ("GameNotice" in the lobby,
// "PatchNote" when the title stops at maintenance or an update) that the player has not muted.
// Its toggle mutes the notice for 7 days.
class OperationNoticePopup : public KelDialog {
public:
    struct PopupData {
        std::string title;
        std::string msg;
        std::string id;
    };
    static constexpr const char* DialogName = "OperationNoticePopup";
    static constexpr int MUTE_DAYS = 7;

    drift::Ref<drift::Text> _textTitle;
    drift::Ref<drift::Text> _textMsg;
    drift::Ref<drift::Toggle> _toggleDonotShowAgain;
    drift::Ref<drift::GameObject> _rtContents;
    PopupData _popupData;
    bool _doNotShowAgain = false;

    // Walks the cached title news in order and opens the first item titled `type` whose body
    // reads as {id, title, msg} and whose id is not muted; bodies that do not read are skipped.
    // A notice never muted shows (the mute check creates no entry).
    static void DoShowNoticePopup(const std::string& type);
    // The body of a news item, or none when it does not read as an object with the three fields
    // (an id may be a number).
    static std::optional<PopupData> ReadBody(const std::string& body);

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnClickAccept();
    void OnClickCancel();
    void ConClickToggle(bool on) { _doNotShowAgain = on; }

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void Close();
};
