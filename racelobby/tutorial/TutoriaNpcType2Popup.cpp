/*
 * Shares a lesson's lines between two speakers, each with a bubble of its own. BuildLines pairs
 * every translated text with its owner once; after that only an index comes in through ShowLine,
 * which leads to ShowMessage, where GetUIText picks the bubble and the inherited TypeLine fills
 * it.
 */
#include "racelobby/tutorial/TutoriaNpcType2Popup.h"

#include <algorithm>

#include "platform/l10n/Localization.h"

using namespace drift;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
} // namespace

void TutoriaNpcType2Popup::ResetView() {
    TutoriaNpcType1Popup::ResetView();
    _messageList.clear();
    SetActive(_goMessageBGQuenna, false);
    SetActive(_goMessageBGRival, false);
    if (_textMessageQuenna) _textMessageQuenna->text.clear();
    if (_textMessageRival) _textMessageRival->text.clear();
}

void TutoriaNpcType2Popup::ShowCharacters(bool show) {
    TutoriaNpcType1Popup::ShowCharacters(show);
    SetActive(_goRightRival, show);
}

void TutoriaNpcType2Popup::BuildLines(const data_Tutorial& row) {
    _messageList.clear();
    // The shorter list sets the length, so 3 texts with 2 owners give 2 lines and `i` is valid in
    // both. An owner other than 1 counts as Quenna.
    const std::size_t count = std::min(row.msgList.size(), row.msgOwner.size());
    for (std::size_t i = 0; i < count; ++i)
        _messageList.push_back({Localization::Translate("Tutorial/" + row.msgList[i]),
                                row.msgOwner[i] == static_cast<int>(MsgOwner::Rival) ? MsgOwner::Rival : MsgOwner::Quenna});
}

void TutoriaNpcType2Popup::BeginLines() { SetActive(_goMessageBGQuenna, true); }

Text* TutoriaNpcType2Popup::GetUIText(MsgOwner owner) {
    if (owner == MsgOwner::Rival) {
        SetActive(_goMessageBGRival, true);
        return _textMessageRival.Get();
    }
    SetActive(_goMessageBGQuenna, true);
    return _textMessageQuenna.Get();
}

void TutoriaNpcType2Popup::ShowMessage(bool show, const MessageData& message, bool immediately) {
    // Hiding never reads `message`, so HideLines can pass an empty one.
    if (!show) {
        StopArrow();
        if (_textMessageQuenna) _textMessageQuenna->text.clear();
        if (_textMessageRival) _textMessageRival->text.clear();
        SetActive(_goMessageBGQuenna, false);
        SetActive(_goMessageBGRival, false);
        return;
    }
    // GetUIText runs before TypeLine is entered, so the bubble is already active when typing
    // starts.
    TypeLine(GetUIText(message.owner), message.strMsg, immediately);
}
