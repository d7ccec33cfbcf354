#pragma once
#include <functional>
#include <string>

#include "platform/audio/AudioHandle.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/report/RacingReport.h"

// The reward cell before `RewardListItem`: it only sets its amount text and pops in with a full
// turn about the vertical axis; its two marks follow flags set on the template.
class LevelUpRewardItem : public drift::Component {
public:
    static constexpr const char* DustRingItem = "FX_UI_DustRing";

    std::string _atlasShop = "Shop", _atlasCar = "Car";
    drift::Ref<drift::GameObject> _goNewCar, _goMaxLevel;
    drift::Ref<drift::Image> _imageICon;
    drift::Ref<drift::Text> _textName, _textAmount;
    drift::Ref<drift::GameObject> _rootfx;
    drift::Ref<drift::GameObject> _rtThis; // the cell's own rectangle, scaled and turned
    bool _isMaxLevel = false;
    bool _isNewCar = false;

    void DoShowAnimation(bool immediately);
    void OpenAnimation();
    // "x#,##0".
    void UpdateAmount(int amount);
    drift::Routine IEDelayAnimation(float delay, std::function<void()> action);

private:
    void ShowMarksAndTexts();
};

// The race report's experience bar before `RacingResultExp`: slides its gained-experience label
// in, counts the total up over 0.5 s of game time, flashes at each level boundary, and saves and
// rewards a new level once at the end. Mended: the caller's `_waitForPopup(false)` runs exactly
// once on every path (the level-up dialog's close, or the count-up's end when no dialog opens).
class RacingReportExp : public drift::Component {
public:
    static constexpr const char* FlashItem = "FX_UI_Flash";

    drift::Ref<drift::Text> _textGetExp, _textCurLevel, _textCurExp;
    drift::Ref<drift::GameObject> _rtContents, _rtAddExp, _rtProgressExp, _rootTransForm;
    drift::Ref<drift::GameObject> _instFxBubble, _instFxFireWork;
    std::function<void(bool)> _waitForPopup;
    float MAX_ANITIME = 0.5f;
    float MAX_GAUGE_SIZE = 460;
    bool _isWinner = false;
    int _addExp = 0;
    int _preExp = 0;

    void Init(std::function<void(bool)> waitPopup);
    void OnEnterReport(const RacingReport& report);
    void OnLeaveReport();
    void UpdateProgress(float rate, int curExp, int maxExp);
    void PlayLevelUpEffect();
    void ProcessLevelUP(int level);
    void OnCloseRewardPopup();

    // Level-ups the count-up processed (ProcessLevelUP calls), for the developer scene's readout.
    int levelUpCalls = 0;

private:
    drift::Routine IEAnimationn();
    void Done();
    drift::RoutineHandle _count;
    drift::AudioHandle _audioBubble;
    bool _doneCalled = false;
};
