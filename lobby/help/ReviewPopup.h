#pragma once
#include "app/dialog/KelDialog.h"

// The store-review prompt ("ReviewPopup", a popup), offered at 8, 16 and 24 races, each stage
// only during the UTC day it was first reached at a lobby entry. The state moves forward in the
// local settings ("ReviewState"): Next goes to the next stage, Accept and Decline end it; Accept
// opens the store listing (WebLinks::storeUrl) through the device.
class ReviewPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "ReviewPopup";
    enum class ReviewState : int { PlayCount8 = 0, PlayCount16 = 1, PlayCount24 = 2, ReviewDone = 3 };
    static constexpr int CHECK_COUNT_FIRST = 8;
    static constexpr int CHECK_COUNT_SECOND = 16;
    static constexpr int CHECK_COUNT_THIRD = 24;

    drift::Ref<drift::GameObject> _rtContents;

    // The lobby's entry sequence asks here; `requests` counts the asks.
    static void DoShowReviewPopup();
    static inline int requests = 0;

    void OnEnableFS() override;
    void OnClickAccept();
    void OnClickNext();
    void OnClickDecline();

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    void Answer(int nextState);
};
