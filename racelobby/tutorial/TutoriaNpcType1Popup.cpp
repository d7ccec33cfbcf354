/*
 * Plays a tutorial row's messages line by line beside a character that slides in. OnSet supplies
 * the row key and has to come before OnShow, which looks the row up, builds the lines and starts a
 * short delay. PlayMessage then shows lines by index, moved on by a timer or a tap, and closes the
 * dialog once the index runs out. _IEStart covers the first wait, _IEDelayedAction the timer, and
 * _isPlaying is true while a line is being typed.
 */
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"

#include "app/dialog/KelDialogManager.h"
#include "app/tutorial/TutorialLesson.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
} // namespace

void TutoriaNpcType1Popup::OnSet(const std::any& data) {
    // Accepts a std::string or a non-null C string; other data leaves the earlier key in place.
    if (const std::string* key = DataAs<std::string>(data)) _tutorialKey = *key;
    else if (const char* const* text = DataAs<const char*>(data); text && *text) _tutorialKey = *text;
}

void TutoriaNpcType1Popup::OnEnableFS() {
    KelDialog::OnEnableFS();
    StopAll();
    ResetView();
}

void TutoriaNpcType1Popup::ResetView() {
    if (_rtNPC) _rtNPC->rectTransform()->anchoredPosition = Vector2(NpcHiddenX, 0);
    SetActive(_goMessageBG, false);
    ShowCharacters(false);
}

void TutoriaNpcType1Popup::ShowCharacters(bool show) { SetActive(_goLeftNpc, show); }

void TutoriaNpcType1Popup::StopAll() {
    if (_IEDelayedAction.IsRunning()) StopRoutine(_IEDelayedAction);
    if (_IEStart.IsRunning()) StopRoutine(_IEStart);
    // Emptied handles let OnClickSkip and the next OnShow see that nothing is pending.
    _IEDelayedAction = {};
    _IEStart = {};
    if (_typewriter) _typewriter->Stop();
    if (_rtNPC) Tween::Kill(_rtNPC->rectTransform());
    StopArrow();
    _isPlaying = false;
}

void TutoriaNpcType1Popup::OnShow() {
    StopAll();
    _closed = false;
    _curMessageIndex = 0;
    _strMessageList.clear();
    _isPlaying = false;
    if (_rtNPC) Tween::AnchorPosX(_rtNPC->rectTransform(), NpcShownX, SlideTime).SetEase(Ease::OutBack);
    if (const data_Tutorial* row = TutorialLesson::FindRow(_tutorialKey)) {
        ShowCharacters(true);
        BuildLines(*row);
        AfterLinesBuilt(*row);
    }
    _IEStart = StartRoutine(IEDelayAction([this] {
        // Cleared first because PlayMessage can end in StopAll, which would otherwise stop the
        // routine that is running this code.
        _IEStart = {};
        BeginLines();
        PlayMessage(0);
    }, StartDelay));
}

void TutoriaNpcType1Popup::OnHide() { StopAll(); }

void TutoriaNpcType1Popup::BuildLines(const data_Tutorial& row) {
    for (const std::string& name : row.msgList) _strMessageList.push_back(Localization::Translate("Tutorial/" + name));
}

void TutoriaNpcType1Popup::BeginLines() { SetActive(_goMessageBG, true); }

void TutoriaNpcType1Popup::PlayMessage(int index) {
    // With three lines, indexes 0 to 2 are shown and 3 closes the dialog. With no lines, index 0
    // already closes it.
    if (index >= 0 && index < LineCount()) {
        _curMessageIndex = index;
        ShowLine(index, false);
        return;
    }
    _isPlaying = false;
    HideLines();
    OnClickClose();
}

void TutoriaNpcType1Popup::ShowMessage(bool show, const std::string& message, bool immediately) {
    if (!show) {
        StopArrow();
        if (_textMessage) _textMessage->text.clear();
        SetActive(_goMessageBG, false);
        return;
    }
    TypeLine(_textMessage.Get(), message, immediately);
}

void TutoriaNpcType1Popup::TypeLine(Text* target, const std::string& message, bool immediately) {
    StartArrow();
    // The full text appears at once and no timer is set, so after this path the next line waits
    // for a tap.
    if (_isPlaying || immediately) {
        _isPlaying = false;
        if (_typewriter) _typewriter->Stop();
        if (target) target->text = message;
        return;
    }
    _isPlaying = true;
    if (target) target->text.clear();
    const auto length = static_cast<float>(message.size());
    if (_typewriter) _typewriter->Play(target, message, TypeSecondsPerChar() * length, [this] { _isPlaying = false; });
    else _isPlaying = false;
    if (_IEDelayedAction.IsRunning()) StopRoutine(_IEDelayedAction);
    // The timer starts together with the typing, so its time per character has to cover the typing
    // as well as the reading.
    _IEDelayedAction = StartRoutine(AutoAdvance(AdvanceSecondsPerChar() * length + AdvancePause()));
}

Routine TutoriaNpcType1Popup::AutoAdvance(double seconds) {
    co_await RealSeconds(seconds);
    _IEDelayedAction = {};
    PlayMessage(_curMessageIndex + 1);
}

void TutoriaNpcType1Popup::StartArrow() {
    if (!_rtContinue) return;
    RectTransform* rt = _rtContinue->rectTransform();
    // The old swing is killed and x put back to 0 so that a new line does not start from a
    // half-finished offset. The loop is endless and runs until StopArrow.
    Tween::Kill(rt);
    rt->anchoredPosition.x = 0;
    Tween::AnchorPosX(rt, ArrowX, ArrowSwing()).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void TutoriaNpcType1Popup::StopArrow() {
    if (!_rtContinue) return;
    Tween::Kill(_rtContinue->rectTransform());
    _rtContinue->rectTransform()->anchoredPosition.x = 0;
}

void TutoriaNpcType1Popup::OnClickSkip() {
    // Before the first line (the 0.6 s wait) a tap has no line to finish or skip.
    if (_closed || _IEStart.IsRunning()) return;
    if (_IEDelayedAction.IsRunning()) StopRoutine(_IEDelayedAction);
    _IEDelayedAction = {};
    // The first tap on a line being typed completes it; a tap on a finished line moves to the
    // next, or closes after the last.
    if (!_isPlaying) {
        PlayMessage(_curMessageIndex + 1);
        return;
    }
    if (_curMessageIndex >= 0 && _curMessageIndex < LineCount()) ShowLine(_curMessageIndex, true);
}

void TutoriaNpcType1Popup::OnClickClose() {
    if (_closed) return;
    // Set before the teardown, so a further tap or close request returns early and the dialog is
    // hidden once per showing.
    _closed = true;
    StopAll();
    ShowCharacters(false);
    KelDialogManager::Instance()->DoHideMe(Name(), false, nullptr);
}
