#include "race/flow/RaceResultPopup.h"

#include <cstdio>

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "race/flow/GamePlayController.h"

using namespace drift;

void RaceResultPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _data = *d;
}

std::string RaceResultPopup::Summary() const {
    char rival[32] = "-";
    if (_data.rival) std::snprintf(rival, sizeof rival, "%.2f s", KelConstants::GetRecordTime(_data.rival->record));
    const float mine = _data.mine ? KelConstants::GetRecordTime(_data.mine->record) : 0.0f;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s\nYou %.2f s   Rival %s\nLeague points %+d   Experience +%d   Drift %d m",
                  _data.report.isWinner ? "WIN" : "LOSE", mine, rival, PF_GamePlay::RaceResult_LP_Point,
                  _data.report.gettingExp, _data.distance);
    return buf;
}

void RaceResultPopup::OnShow() {
    if (Text* t = _text.Get()) t->text = Summary();
}

void RaceResultPopup::Update() {
    if (Input::GetKeyDown(KeyCode::Return)) OnClickAgain();
    else if (Input::GetKeyDown(KeyCode::Escape)) OnClickClose();
}

void RaceResultPopup::OnClickAgain() {
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [] {
        GamePlayController::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::RestartRace);
    });
}

void RaceResultPopup::OnClickClose() {
    auto close = _data.closeAction;
    KelDialogManager::Instance()->DoHideMe(DialogName, false, [close] {
        if (close) close();
    });
}

void RaceResultPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RaceResultPopup>();
    popup->SetDialogType(Type::Page);
    PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.6f));
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {1100, 600}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    popup->_text = PopupLayout::Label("Result", panel->gameObject()->transform(), {0, 90}, {1000, 300}, 48, Color::white());
    popup->_text->alignment = TextAnchor::MiddleCenter;
    Button* again = PopupLayout::MakeButton("Again", panel->gameObject()->transform(), {-230, -200}, {380, 110},
                                            Color(0.2f, 0.6f, 0.3f, 1), "AGAIN (Return)");
    again->onClick.Add(popup, &RaceResultPopup::OnClickAgain);
    Button* close = PopupLayout::MakeButton("Close", panel->gameObject()->transform(), {230, -200}, {380, 110},
                                            Color(0.5f, 0.2f, 0.2f, 1), "LEAVE (Esc)");
    close->onClick.Add(popup, &RaceResultPopup::OnClickClose);
}

void RaceResultPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &RaceResultPopup::Build); }
