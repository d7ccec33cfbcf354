/*
 * Picks a notice from the title news and shows it in a dialog that the player can mute.
 * DoShowNoticePopup walks the news list, has ReadBody turn an item's JSON body into popup data,
 * and opens the dialog with the first usable notice. OnSet and OnShow then put that data on
 * screen. Both buttons end in Close, which stores the mute under the notice's id, the same id the
 * next search checks.
 */
#include "app/popup/OperationNoticePopup.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "platform/json/JsonResult.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
// A missing key and a value of the wrong type both give nullopt. With numberAllowed an integer is
// turned into text, so an id of 17 and an id of "17" give the same mute key; a fraction such as
// 1.5 is refused.
std::optional<std::string> Field(const Json& body, const char* key, bool numberAllowed) {
    auto it = body.find(key);
    if (it == body.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (numberAllowed && it->is_number_integer()) return std::to_string(it->get<long long>());
    return std::nullopt;
}
} // namespace

std::optional<OperationNoticePopup::PopupData> OperationNoticePopup::ReadBody(const std::string& body) {
    JsonResult<Json> json = ParseJson(body);
    if (!json || !json.Value().is_object()) return std::nullopt;
    auto id = Field(json.Value(), "id", true);
    auto title = Field(json.Value(), "title", false);
    auto msg = Field(json.Value(), "msg", false);
    if (!id || !title || !msg) return std::nullopt;
    // The order here is title, message, id, which differs from the order they are read in above.
    return PopupData{*title, *msg, *id};
}

void OperationNoticePopup::DoShowNoticePopup(const std::string& type) {
    SystemOption& option = GameController::Instance()->systemOption();
    for (const TitleNewsItem& item : PF_GameData::TitleNewsItemList) {
        if (item.Title.value_or("") != type) continue;
        std::optional<PopupData> data = ReadBody(item.Body.value_or(""));
        // An unreadable or muted notice does not end the search. If the first match is malformed
        // and the second is muted, the third is shown. The return after DoShow limits a call to
        // one notice.
        if (!data) continue;
        if (option.PeekDoNowShowAgain(data->id, MUTE_DAYS)) continue;
        KelDialogManager::Instance()->DoShow(DialogName, *data, true);
        return;
    }
}

void OperationNoticePopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void OperationNoticePopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // An unfinished tween from the last opening would go on writing the scale, so it is killed
    // before the panel is set to a tenth of its size. OutBack then overshoots full size slightly
    // before settling.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack);
}

void OperationNoticePopup::OnShow() {
    if (_textTitle) _textTitle->text = _popupData.title;
    if (_textMsg) _textMsg->text = _popupData.msg;
    // The tick is cleared without running the toggle's listener, so the flag behind it has to be
    // reset by hand as well. Otherwise a tick from an earlier notice could mute this one.
    if (_toggleDonotShowAgain) _toggleDonotShowAgain->SetIsOnWithoutNotify(false);
    _doNotShowAgain = false;
}

// Accept and cancel do the same, so a ticked box counts whichever button closes the notice.
void OperationNoticePopup::OnClickAccept() { Close(); }
void OperationNoticePopup::OnClickCancel() { Close(); }

void OperationNoticePopup::Close() {
    if (_doNotShowAgain) GameController::Instance()->systemOption().SetDoNowShowAgain(_popupData.id);
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr);
}

void OperationNoticePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<OperationNoticePopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), Vector2(0, 0), Vector2(1200, 800),
                                      Color(0.14f, 0.15f, 0.2f, 1));
    Transform& contents = panel->gameObject()->transform();
    popup->_rtContents = panel->gameObject();
    popup->_textTitle = PopupLayout::Label("Title", contents, Vector2(0, 330), Vector2(1100, 80), 44, Color::white());
    Text* msg = PopupLayout::Label("Message", contents, Vector2(0, 40), Vector2(1100, 460), 30, Color::white());
    msg->alignment = TextAnchor::UpperLeft;
    popup->_textMsg = msg;
    Image* box = PopupLayout::Panel("DoNotShowAgain", contents, Vector2(-400, -300), Vector2(70, 70),
                                    Color(0.3f, 0.3f, 0.35f, 1));
    Image* check = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), Vector2(0, 0), Vector2(44, 44),
                                      Color(0.2f, 0.8f, 0.3f, 1));
    // The check mark lies over the box and would otherwise catch the tap meant for the toggle.
    check->raycastTarget = false;
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged.Add(popup, &OperationNoticePopup::ConClickToggle);
    popup->_toggleDonotShowAgain = toggle;
    Button* accept = PopupLayout::MakeButton("Accept", contents, Vector2(150, -300), Vector2(260, 96),
                                             Color(0.2f, 0.6f, 0.3f, 1), "OK");
    accept->onClick.Add(popup, &OperationNoticePopup::OnClickAccept);
    Button* cancel = PopupLayout::MakeButton("Cancel", contents, Vector2(450, -300), Vector2(260, 96),
                                             Color(0.45f, 0.45f, 0.5f, 1), "X");
    cancel->onClick.Add(popup, &OperationNoticePopup::OnClickCancel);
}

// DoShowNoticePopup opens the dialog by this name, so the registration has to come first.
void OperationNoticePopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &OperationNoticePopup::Build); }
