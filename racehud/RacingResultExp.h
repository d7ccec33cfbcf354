#pragma once
#include <functional>

#include "platform/audio/AudioHandle.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "race/report/RacingReport.h"

// The experience bar of the race result: counts the player's total up from before the race to
// after it (0.5 s of scaled time), flashes at every level boundary it passes, and when the race
// raised the level stores the new level (`lastLevelUp`) and opens "LevelUpRewardPopup" once,
// for the final level. A skip shows the end at once and processes a level-up the animation has
// not processed, whether or not a boundary was already shown.
class RacingResultExp : public drift::Component {
public:
    static constexpr float MAX_ANITIME = 0.5f;
    static constexpr float MAX_GAUGE_SIZE = 220;
    static constexpr const char* FlashItem = "FX_UI_Flash";

    drift::Ref<drift::Text> _textGetExp;
    drift::Ref<drift::Text> _textCurLevel;
    drift::Ref<drift::Text> _textCurExp;
    drift::Ref<drift::GameObject> _rtProgressExp; // the fill, sized by width
    drift::Ref<drift::GameObject> _rootTransForm; // parent of the flash

    bool _isLevelUp = false;
    int _addExp = 0;
    int _preExp = 0;
    drift::Ref<drift::GameObject> _instFxBubble;

    static bool CheckLevelUp(const RacingReport& report);
    void OnEnterReport(const RacingReport& report, std::function<void()> callback);
    void SkipAnimation(const RacingReport& report, std::function<void()> callback);
    void UpdateProgress(float rate, int curExp, int maxExp);
    void PlayLevelUpEffect();
    void ProcessLevelUP(int level);
    void OnCloseRewardPopup() {}

    // Level-ups processed by this bar (one per ProcessLevelUP that saved), for the result dialog.
    int levelUpsProcessed() const { return _processed; }

private:
    drift::Routine IEAnimation(std::function<void()> callback);
    drift::RoutineHandle _coAnimation;
    drift::AudioHandle _audioBubble;
    int _shownLevel = 0;
    int _processed = 0;
};
