#pragma once
#include <functional>
#include <string>

#include "backend/data/data_GameData.h"
#include "backend/player/TutorialControllerEx.h"

// Opening a story lesson by its sub-step, for any screen: the sub-step's lesson row (the first
// `data_Tutorial` row whose key is the sub-step's name) names the lesson dialog in `prefab`,
// which opens as a popup with the name as its argument. The caller's sequence goes on in
// `onClosed`, which runs once, when the lesson has closed (by its last line or a tap).
class TutorialLesson {
public:
    // The first lesson row whose key is `subStep` (exact text), or null.
    static const data_Tutorial* FindRow(const std::string& subStep);
    // False, with nothing opened and no call, when no row names a dialog for the sub-step.
    static bool Open(const std::string& subStep, std::function<void()> onClosed = nullptr);
    static bool Open(TutorialControllerEx::TutorialSubType subStep, std::function<void()> onClosed = nullptr) {
        return Open(TutorialControllerEx::SubTypeName(subStep), std::move(onClosed));
    }
};
