#pragma once
#include <string>
#include <vector>

#include "racelobby/tutorial/TutoriaNpcType1Popup.h"

// The lesson where the guide and the rival talk ("TutoriaNpcType2Popup"): each line is said by
// its row's `msgOwner` (0 the guide, 1 the rival), up to the shorter of `msgList` and `msgOwner`,
// in its speaker's bubble; the other bubble keeps its last line. The guide's bubble appears with
// the first line whoever says it. Faster than the base form: 0.11 s per character typed, the
// next line 0.11 s per character + 1.5 s after a line starts, the arrow 0.5 s per swing.
class TutoriaNpcType2Popup : public TutoriaNpcType1Popup {
public:
    static constexpr const char* DialogName = "TutoriaNpcType2Popup";

    enum class MsgOwner : int { Quenna = 0, Rival = 1 };
    struct MessageData {
        std::string strMsg;
        MsgOwner owner = MsgOwner::Quenna;
    };

    drift::Ref<drift::Text> _textMessageQuenna;
    drift::Ref<drift::GameObject> _goMessageBGQuenna;
    drift::Ref<drift::Text> _textMessageRival;
    drift::Ref<drift::GameObject> _goMessageBGRival;
    drift::Ref<drift::GameObject> _goRightRival;
    std::vector<MessageData> _messageList;

    void ShowMessage(bool show, const MessageData& message, bool immediately);
    // Shows the owner's bubble and answers its text field.
    drift::Text* GetUIText(MsgOwner owner);

    static void Build(drift::GameObject& root);

protected:
    const char* Name() const override { return DialogName; }
    float TypeSecondsPerChar() const override { return 0.11f; }
    float AdvanceSecondsPerChar() const override { return 0.11f; }
    float AdvancePause() const override { return 1.5f; }
    float ArrowSwing() const override { return 0.5f; }
    void ResetView() override;
    void ShowCharacters(bool show) override;
    void BuildLines(const data_Tutorial& row) override;
    void BeginLines() override;
    int LineCount() const override { return static_cast<int>(_messageList.size()); }
    void ShowLine(int index, bool immediately) override { ShowMessage(true, _messageList[index], immediately); }
    void HideLines() override { ShowMessage(false, MessageData{}, true); }
};
