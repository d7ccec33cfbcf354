#pragma once
#include <string>
#include <vector>

// The story tutorial's placeholder templates: the lesson dialogs "TutoriaNpcType1Popup",
// "TutoriaNpcType2Popup" and "TutoriaNpcType3Popup" and the tap overlay "TutorialTouchPopup"
// and the in-race skip button "TutorialSkipButton" (all in "PopupCommon"), the lecture pictures
// and the goal counter "TutorialGoal" of the pool "TutorialUI" (one picture per name the
// shipped lesson rows give as `lecture`). Labelled shapes until real art exists: the guide on
// the left, the rival on the right, speech bubbles with a continue arrow, the lecture frame.
class TutorialTemplates {
public:
    static constexpr const char* LecturePool = "TutorialUI";

    static void Register();
    // The lecture pictures Register puts into "TutorialUI".
    static const std::vector<std::string>& LectureNames();
    // Puts one labelled placeholder picture named `name` into "TutorialUI".
    static void AddLecture(const std::string& name);
};
