#pragma once
#include <string>

#include "app/overlay/GameplayChannels.h"

// The earlier guided-lesson set: a plain controller on its own channel (FirstTutorialChannel)
// that routes lobby, garage, loot-box, rally-schedule and options entries to lessons looked up
// by step number. The game creates none; its lesson lookup (DataTable::GetTutorial) finds no
// row, so even a subscribed controller opens nothing. The eight lesson dialogs open by name.
class TutorialController : public GameplayChannel<TutorialController> {
public:
    enum class TutorialType {
        Input = 0,
        Drift = 1,
        Boost = 2,
        Sping360 = 3,
        NickName = 4,
        FirstRacing = 5,
        RivalInfo = 6,
        Lootbox = 7,
        LootboxPlay = 8,
        RallyInfo = 9,
        RallySchedule = 10,
        CarUpgrade = 11,
        OptionGo = 12,
        OptionInfo = 13,
        TutorialMax = 14,
    };
    static const char* TypeName(TutorialType type);

    // Delay before "GrantTutorialCar" on a garage entry in step 10 (real time).
    static constexpr float GrantCarDelay = 0.2f;

    void Init();
    void Close();
    void OnGameplayEventReceived(GameplayEventTypes type, const std::string& text);
    // Opens the lesson of `type` when it is the step after the player's; the lookup fails here.
    void CheckTutorial(TutorialType type);

private:
    bool _subscribed = false;
};
