#pragma once
#include <any>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextTypewriter.h"

// The story tutorial's lesson dialog, the family's base form ("TutoriaNpcType1Popup", pooled in
// "PopupCommon"). Any screen opens a lesson by name: the `prefab` of the sub-step's lesson row,
// with the sub-step name as argument, and carries on in the dialog's close callback
// (TutorialLesson::Open, app/tutorial, does both). The guide
// slides in from the left (x -700 to 0 in 0.4 s, out-back, scaled time); 0.6 s later the lines
// of the row's `msgList` ("Tutorial/" + name, translated) are typed one by one at an even pace
// in unscaled time. A line left alone moves on after a per-character time plus a pause, counted
// from the line's start in real time; a tap completes a line that is typing (and then waits for
// the next tap) or moves on; after the last line the lesson closes itself. No row, or no lines:
// it closes itself after the 0.6 s wait all the same.
class TutoriaNpcType1Popup : public KelDialog {
public:
    static constexpr const char* DialogName = "TutoriaNpcType1Popup";
    static constexpr float NpcHiddenX = -700;
    static constexpr float NpcShownX = 0;
    static constexpr float SlideTime = 0.4f;
    static constexpr float StartDelay = 0.6f;
    static constexpr float ArrowX = 20;

    drift::Ref<drift::Text> _textMessage;
    drift::Ref<drift::GameObject> _goMessageBG;
    drift::Ref<drift::GameObject> _rtContinue;
    drift::Ref<drift::GameObject> _rtNPC;
    drift::Ref<drift::GameObject> _goLeftNpc;
    drift::Ref<drift::TextTypewriter> _typewriter;

    std::string _tutorialKey;
    std::vector<std::string> _strMessageList;
    int _curMessageIndex = 0;
    bool _isPlaying = false;
    drift::RoutineHandle _IEDelayedAction;

    // Keeps a text argument as the lesson's key; anything else leaves the key as it was.
    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;

    // Shows line `index`, or closes the lesson when it is past the last line.
    void PlayMessage(int index);
    void ShowMessage(bool show, const std::string& message, bool immediately);
    // The tap area: completes the typing line, or moves to the next line (closing after the last).
    void OnClickSkip();
    // Hides the characters and closes the dialog by its own name at once.
    virtual void OnClickClose();

    static void Build(drift::GameObject& root);

protected:
    // What differs within the family.
    virtual const char* Name() const { return DialogName; }
    virtual float TypeSecondsPerChar() const { return 0.13f; }
    virtual float AdvanceSecondsPerChar() const { return 0.15f; }
    virtual float AdvancePause() const { return 2.0f; }
    virtual float ArrowSwing() const { return 0.3f; }
    // Put everything back as a fresh opening finds it.
    virtual void ResetView();
    virtual void ShowCharacters(bool show);
    // Fills the lines from the row.
    virtual void BuildLines(const data_Tutorial& row);
    virtual void AfterLinesBuilt(const data_Tutorial& row) { (void)row; }
    // The bubble (and what comes with it) at the start of the first line.
    virtual void BeginLines();
    virtual int LineCount() const { return static_cast<int>(_strMessageList.size()); }
    virtual void ShowLine(int index, bool immediately) { ShowMessage(true, _strMessageList[index], immediately); }
    virtual void HideLines() { ShowMessage(false, "", true); }

    // Types `message` into `target` (or sets it at once), and starts the auto-advance when typing.
    void TypeLine(drift::Text* target, const std::string& message, bool immediately);
    void StartArrow();
    void StopArrow();
    // Stops the typing, the timers and the tweens of the last opening.
    void StopAll();

private:
    drift::Routine AutoAdvance(double seconds);
    drift::RoutineHandle _IEStart;
    bool _closed = false;
};
