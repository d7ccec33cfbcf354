#pragma once
#include <string>

#include "backend/player/TutorialControllerEx.h"
#include "platform/core/Core.h"

class UITextBG;

// The on-screen goal counter of a story race ("TutorialGoal" in the pool "TutorialUI", spawned
// under the HUD): the sub-step's goal text with the current count in its "{0}".
class TutorialGoal : public drift::Component {
public:
    static constexpr const char* PoolName = "TutorialUI";
    static constexpr const char* ItemName = "TutorialGoal";

    drift::Ref<UITextBG> _textBG;
    TutorialControllerEx::TutorialSubType _tutorialType = TutorialControllerEx::TutorialSubType::None;
    std::string _aliasKey; // the translated goal text, or empty

    // Spawned under the object tagged "HUD" at local zero; null when the spawn fails.
    static TutorialGoal* DoSpawn();
    static void DoDeSpawn(TutorialGoal* goal);
    // The goal text's key for a sub-step ("" when the sub-step has no goal).
    static std::string GoalKey(TutorialControllerEx::TutorialSubType type);

    void UpdateData(TutorialControllerEx::TutorialSubType tutorialType);
    void SetValue(int value);
    // The shown text (tests).
    std::string ShownText() const;

    static void RegisterTemplate();
};
