/*
 * Picks a speech box and a tip list for the requested screen, then leaves the talking to
 * coroutines. DoShow stores the popup data and calls UpdateData, which sets the box, the state key
 * and the emotion and starts either a single result comment or the endless tip rotation. These
 * routines read the box, the tips and the popup data from shared members that HideMessageBox
 * resets, so moving on to another screen needs a hide first.
 */
#include "lobby/guide/NpcGuidePanel.h"

#include "app/popup/PopupLayout.h"
#include "app/tip/GameTipRows.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace drift;

namespace {
constexpr int kTutorialSilentStep = 10;
constexpr float kTipInterval = 10.0f;
} // namespace

// Only a Race show with Win keeps the callback, which WinAnimation calls; other shows, and a show
// that the tutorial check stops, drop it uncalled.
void NpcGuidePanel::DoShow(ContentsType type, AniType aniType, std::optional<PopupData> data, bool needStartAnim,
                           std::function<void()> callback) {
    if (_goContents) _goContents->SetActive(true);
    if (needStartAnim && _rtCharacter) {
        RectTransform* rt = _rtCharacter->rectTransform();
        // A tween still running from an earlier show would fight over the position, so it is ended
        // before the character is put at x -600 to slide to 230.
        Tween::Kill(rt);
        rt->anchoredPosition = {-600, REST_Y};
        Tween::AnchorPosX(rt, REST_X, 0.3f);
    }
    _popupData = data;
    UpdateData(type, aniType, std::move(callback));
}

void NpcGuidePanel::DoHide() {
    HideMessageBox();
    if (_goContents) _goContents->SetActive(false);
}

// Returns the panel to having no chosen box. With both box references null, ShowMessageBoxSingle
// and ShowText do nothing until UpdateData chooses again. Only the rotation is stopped here; a
// result comment still waiting finds no box when it resumes.
void NpcGuidePanel::HideMessageBox() {
    _gameTipList.clear();
    if (_messageBox) _messageBox->SetActive(false);
    _popupData.reset();
    _messageBox = nullptr;
    _textMessageBox = nullptr;
    if (_coShowTip.IsRunning()) StopRoutine(_coShowTip);
    _coShowTip = {};
}

// Works on the box that UpdateData chose last. An empty line opens the box with the text it
// already holds.
void NpcGuidePanel::ShowMessageBoxSingle(const std::string& line) {
    if (_messageBox) _messageBox->SetActive(true);
    if (!line.empty()) ShowText(line);
}

bool NpcGuidePanel::IsRotating() const { return _coShowTip.IsRunning(); }

void NpcGuidePanel::OnDisable() { _coShowTip = {}; } // deactivation ends the routines

void NpcGuidePanel::ShowText(const std::string& text) {
    if (_textMessageBox) _textMessageBox->SetText(text);
}

void NpcGuidePanel::UpdateData(ContentsType type, AniType aniType, std::function<void()> callback) {
    // Leaving before anything is chosen keeps the box, the emotion and the routines as they were;
    // the slide in DoShow has already started by then.
    if (PF_PlayerData::PlayerData.tutorial <= kTutorialSilentStep) return;
    _contentsType = type;
    _aniType = aniType;
    auto choose = [this](const Ref<GameObject>& box, const Ref<UITextBoxBG>& text) {
        _messageBox = box;
        _textMessageBox = text;
    };
    switch (type) {
    case ContentsType::Race:
        if (aniType == AniType::Happy) {
            _messageKey = MESSAGE_HAPPY_KEY;
            choose(_messageBoxResult, _textMessageBoxResult);
        } else if (aniType == AniType::Sad) {
            _messageKey = MESSAGE_SAD_KEY;
            choose(_messageBoxResult, _textMessageBoxResult);
        } else if (aniType == AniType::Win) {
            _messageKey = MESSAGE_WIN_KEY;
            choose(_messageBoxWinResult, _textMessageBoxWinResult);
        } else {
            return; // Race with Normal shows nothing
        }
        _state = CONTENTS_RACE;
        break;
    case ContentsType::Garage:
        _state = CONTENTS_GARAGE;
        choose(_messageBoxGarage, _textMessageBoxGarage);
        break;
    case ContentsType::Lobby:
        _state = CONTENTS_MAINLOBBY;
        choose(_messageBoxLobby, _textMessageBoxLobby);
        break;
    case ContentsType::LootBox:
        _state = CONTENTS_LOOTBOX;
        choose(_messageBoxLootBox, _textMessageBoxLootBox);
        break;
    }
    // Tips are selected by substring: an alias belongs to the screen if it contains the state key,
    // such as "Garage". The list is filled only when empty, so repeated shows of one screen reuse
    // it, and the tips of another screen load only after HideMessageBox has cleared it.
    if (_gameTipList.empty())
        for (const data_GameTip& tip : GameTipRows::Get())
            if (tip.alias.find(_state) != std::string::npos) _gameTipList.push_back(tip);

    if (type == ContentsType::Race) {
        if (aniType == AniType::Win) StartRoutine(WinAnimation(std::move(callback)));
        else StartRoutine(ResultComment());
        return;
    }
    SetQuennaEmotion();
    // The loot box gets its text through ShowMessageBoxSingle instead. The running check keeps a
    // repeated show from starting a second rotation beside the first.
    if ((type == ContentsType::Garage || type == ContentsType::Lobby) && !_coShowTip.IsRunning())
        _coShowTip = StartRoutine(TipRotation());
}

void NpcGuidePanel::SetQuennaEmotion() {
    if (spineAnimation) spineAnimation->SetAnim(_aniType);
}

// Says the first tip whose alias also contains the message key, so a Sad result needs an alias
// with both "Race" and "Defeat". Without a match the box stays closed.
Routine NpcGuidePanel::ResultComment() {
    SetQuennaEmotion();
    const data_GameTip* tip = nullptr;
    for (const data_GameTip& t : _gameTipList)
        if (t.alias.find(_messageKey) != std::string::npos) {
            tip = &t;
            break;
        }
    if (!tip) co_return;
    // The alias, the win flag and the points are copied before the wait, since HideMessageBox can
    // clear the tip list and the popup data meanwhile and leave the tip pointer dangling.
    const std::string alias = tip->alias;
    const bool win = _messageKey == MESSAGE_WIN_KEY;
    const int lp = _popupData ? _popupData->lp : 0;
    co_await Seconds(_popupData ? _popupData->showMessageBoxTime : 0.0);
    if (_messageBox) _messageBox->SetActive(true);
    const std::string text = Localization::Translate(alias);
    ShowText(win ? Localization::Format(text, lp) : text);
}

// Raises the character from y -1300 to its rest height at x 530, lets the comment run alongside,
// then closes the box and slides to the rest x. The 1.8 s count from the start of the comment
// routine, so a message delay of 0.5 s leaves the text up for about 1.3 s.
Routine NpcGuidePanel::WinAnimation(std::function<void()> callback) {
    if (spineAnimation) spineAnimation->SetAnim(AniType::Win);
    RectTransform* rt = _rtCharacter ? _rtCharacter->rectTransform() : nullptr;
    if (rt) {
        Tween::Kill(rt);
        rt->anchoredPosition = {530, -1300};
        Tween::AnchorPosY(rt, REST_Y, 0.2f);
    }
    StartRoutine(ResultComment());
    co_await Seconds(1.8);
    if (_messageBox) _messageBox->SetActive(false);
    if (_rtCharacter) Tween::AnchorPosX(_rtCharacter->rectTransform(), REST_X, 0.5f);
    // The callback comes one frame after the 0.5 s slide begins, so its receiver runs while the
    // character is still moving.
    co_await NextFrame();
    if (callback) callback();
}

// Has no end of its own: HideMessageBox or deactivation stops it. The list is checked again each
// round, and the same tip may come up twice in a row.
Routine NpcGuidePanel::TipRotation() {
    co_await Seconds(1.0);
    if (_messageBox) _messageBox->SetActive(true);
    while (true) {
        if (!_gameTipList.empty()) {
            const int pick = Random::Range(0, static_cast<int>(_gameTipList.size()));
            ShowText(Localization::Translate(_gameTipList[static_cast<size_t>(pick)].alias));
        }
        co_await Seconds(kTipInterval);
    }
}

void NpcGuidePanel::Build(GameObject& root) {
    RectTransform* rootRt = root.rectTransform();
    rootRt->sizeDelta = {900, 700};
    auto* panel = root.AddComponent<NpcGuidePanel>();
    GameObject* contents = GameObject::CreateUI("Contents", &root.transform());
    contents->rectTransform()->StretchToParent();
    panel->_goContents = contents;

    GameObject* character = GameObject::CreateUI("Character", &contents->transform());
    RectTransform* crt = character->rectTransform();
    // Anchored to the top left corner, so the rest position of 230, -270 lies right of and below
    // that corner, and x -600 lies beyond the left edge.
    crt->anchorMin = crt->anchorMax = {0, 1};
    crt->sizeDelta = {300, 500};
    crt->anchoredPosition = {REST_X, REST_Y};
    auto* skeleton = character->AddComponent<SkeletonAnimation>();
    skeleton->color = Color(0.95f, 0.75f, 0.55f, 1);
    auto* spine = character->AddComponent<SpineAnimationTool>();
    spine->skeletonAnimation = skeleton;
    panel->spineAnimation = spine;
    panel->_rtCharacter = character;

    // One speech box per screen, to the character's upper right.
    auto box = [&](const std::string& name, Ref<GameObject>& boxRef, Ref<UITextBoxBG>& textRef) {
        Image* bg = PopupLayout::Panel(name, contents->transform(), {230, 220}, {520, 120}, Color(1, 1, 1, 0.92f));
        Text* label = PopupLayout::Label("Text", bg->gameObject()->transform(), {0, 0}, {480, 100}, 30, Color::black());
        label->alignment = TextAnchor::MiddleCenter;
        auto* textBox = bg->gameObject()->AddComponent<UITextBoxBG>();
        textBox->_rtTextBG = bg->gameObject();
        textBox->_text = label;
        textBox->_preferredWidth = 40;
        textBox->_preferredHeight = 30;
        // Boxes start closed; the routines or ShowMessageBoxSingle open the chosen one.
        bg->gameObject()->SetActive(false);
        boxRef = bg->gameObject();
        textRef = textBox;
    };
    box("MessageBoxGarage", panel->_messageBoxGarage, panel->_textMessageBoxGarage);
    box("MessageBoxResult", panel->_messageBoxResult, panel->_textMessageBoxResult);
    box("MessageBoxLobby", panel->_messageBoxLobby, panel->_textMessageBoxLobby);
    box("MessageBoxLootBox", panel->_messageBoxLootBox, panel->_textMessageBoxLootBox);
    box("MessageBoxWinResult", panel->_messageBoxWinResult, panel->_textMessageBoxWinResult);
}

void NpcGuidePanel::RegisterTemplate() {
    Pools::Create("CommonUI")->AddItem("NpcGuidePanel", &NpcGuidePanel::Build, true);
}
