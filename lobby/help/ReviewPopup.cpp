/*
 * Decides whether the review prompt is due, builds its panel and records the player's answer.
 * DoShowReviewPopup compares the stored review state with the race count before it asks the dialog
 * manager for the popup by name. Build wires the three buttons, and their handlers all end in
 * Answer, which writes the next state, plays the click and hides the dialog. That stored state is
 * what links one prompt to the next.
 */
#include "lobby/help/ReviewPopup.h"

#include <string>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/settings/WebLinks.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

using namespace drift;

void ReviewPopup::DoShowReviewPopup() {
    ++requests;
    GameController* game = GameController::Instance();
    if (!game) return;
    SystemOption& option = game->systemOption();
    const int state = option.GetReviewState();
    const int races = PF_PlayerData::PlayerData.raceCount;
    static constexpr int kNeeded[] = {CHECK_COUNT_FIRST, CHECK_COUNT_SECOND, CHECK_COUNT_THIRD};
    // The range test comes first because `state` indexes kNeeded: ReviewDone (3) leaves here
    // before the three-entry table is read. In state 1, 15 races return and 16 go on.
    if (state < 0 || state > static_cast<int>(ReviewState::PlayCount24) || races < kNeeded[state]) return;
    // The stage's first check stores the day: the prompt is offered during that UTC day only.
    if (!option.GetDoNowShowAgain(std::string(DialogName) + std::to_string(state), 1)) return;
    KelDialogManager::Instance()->DoShowPopup(DialogName);
}

void ReviewPopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // Ends a scale tween left from an earlier show, so that two tweens never drive the same panel.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
}

void ReviewPopup::Answer(int nextState) {
    GameController::Instance()->systemOption().SetReviewState(nextState);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr);
}

void ReviewPopup::OnClickAccept() {
    // The answer is recorded and the dialog told to hide before the browser or store takes over
    // the screen.
    Answer(static_cast<int>(ReviewState::ReviewDone));
    Device::OpenUrl(WebLinks::Active().storeUrl);
}

void ReviewPopup::OnClickNext() {
    const int state = GameController::Instance()->systemOption().GetReviewState();
    // The state goes 0 to 1, 1 to 2 and 2 to 3; the cap keeps it at ReviewDone, the highest value
    // the enum has.
    Answer(std::min(state + 1, static_cast<int>(ReviewState::ReviewDone)));
}

void ReviewPopup::OnClickDecline() { Answer(static_cast<int>(ReviewState::ReviewDone)); }

void ReviewPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<ReviewPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1000, 600}, Color(0.14f, 0.15f, 0.2f, 1));
    Transform& contents = panel->gameObject()->transform();
    // OnEnableFS scales only this panel, so the tint behind it, a child of the root, keeps its
    // full size.
    popup->_rtContents = panel->gameObject();
    Text* msg = PopupLayout::Label("Message", contents, {0, 100}, {900, 300}, 40, Color::white());
    msg->text = Localization::Translate("Review/str_Message");
    PopupLayout::MakeButton("Accept", contents, {-300, -200}, {260, 96}, Color(0.2f, 0.6f, 0.3f, 1),
                            Localization::Translate("Review/str_Accept"))
        ->onClick.Add(popup, &ReviewPopup::OnClickAccept);
    PopupLayout::MakeButton("Next", contents, {0, -200}, {260, 96}, Color(0.35f, 0.4f, 0.55f, 1),
                            Localization::Translate("Review/str_Next"))
        ->onClick.Add(popup, &ReviewPopup::OnClickNext);
    PopupLayout::MakeButton("Decline", contents, {300, -200}, {260, 96}, Color(0.45f, 0.45f, 0.5f, 1),
                            Localization::Translate("Review/str_Decline"))
        ->onClick.Add(popup, &ReviewPopup::OnClickDecline);
}

void ReviewPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &ReviewPopup::Build); }
