/*
 * Plays the points won in a race as a growing bar and handles a raised level once. The stored
 * total is read as the one after the race, so the starting total is that minus the report's gain.
 * OnEnterReport runs the count as a routine and SkipAnimation stops it and jumps to the end; both
 * lead to ProcessLevelUP, where lastLevelUp decides whether the level is still to be handled.
 * _shownLevel and _isLevelUp carry the state of the count between them.
 */
#include "racehud/RacingResultExp.h"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioManager.h"
#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"

using namespace drift;

namespace {
constexpr float kExpPerLevel = 198;
// The level of a total T is floor(T / 198) + 1, the points inside it floor(T mod 198).
void LevelOf(float total, int& level, int& points) {
    // Both values round down: a total of 395 gives level 2 with 197 points, 396 gives level 3 with
    // 0.
    level = static_cast<int>(std::floor(total / kExpPerLevel)) + 1;
    points = static_cast<int>(std::floor(std::fmod(total, kExpPerLevel)));
}
int CurrentTotal() { return PF_PlayerData::PlayerData.exp; }
} // namespace

// The gain must already be in the stored total: with 410 stored and 30 gained, 380 (level 2) is
// compared with 410 (level 3), so the result is true.
bool RacingResultExp::CheckLevelUp(const RacingReport& report) {
    int before = 0, after = 0, p = 0;
    LevelOf(static_cast<float>(CurrentTotal() - report.gettingExp), before, p);
    LevelOf(static_cast<float>(CurrentTotal()), after, p);
    return before < after;
}

void RacingResultExp::UpdateProgress(float rate, int curExp, int maxExp) {
    if (Text* t = _textCurExp.Get()) t->text = NumberFormat::Format(curExp, "#,##0") + "/" + NumberFormat::Format(maxExp, "#,##0");
    // The rate scales the width alone: 99 of 198 points is 0.5 and makes the fill 110 wide.
    if (GameObject* fill = _rtProgressExp.Get()) fill->rectTransform()->sizeDelta = {MAX_GAUGE_SIZE * rate, 60};
}

void RacingResultExp::PlayLevelUpEffect() {
    Transform* parent = _rootTransForm ? &_rootTransForm->transform() : &transform();
    if (GameObject* fx = Pools::Spawn("CommonUI", FlashItem, parent)) {
        _instFxBubble = fx;
        Pools::Despawn(fx, 0.5f);
    }
}

void RacingResultExp::OnEnterReport(const RacingReport& report, std::function<void()> callback) {
    _preExp = CurrentTotal() - report.gettingExp;
    _addExp = report.gettingExp;
    // Two counts must not write the same texts, so a running one is stopped; its callback is then
    // not called.
    if (_coAnimation.IsRunning()) StopRoutine(_coAnimation);
    _coAnimation = StartRoutine(IEAnimation(std::move(callback)));
}

Routine RacingResultExp::IEAnimation(std::function<void()> callback) {
    co_await Seconds(0.5);
    if (Text* t = _textGetExp.Get()) t->text = "+" + std::to_string(_addExp);
    const float start = static_cast<float>(_preExp);
    _isLevelUp = false;
    int points = 0;
    LevelOf(start, _shownLevel, points);
    UpdateProgress(points / kExpPerLevel, points, static_cast<int>(kExpPerLevel));
    co_await Seconds(0.4);
    const float end = start + static_cast<float>(_addExp);
    if (Text* t = _textCurLevel.Get()) t->text = std::to_string(_shownLevel);
    _audioBubble = AudioManager::Instance()->PlaySound(AudioManager::SoundName::Bubble);
    float elapsed = 0;
    while (elapsed < MAX_ANITIME) {
        // Time is added before the total is worked out and the share is capped at 1, so the last
        // pass lands on the final total however long the frame was.
        elapsed += Time::deltaTime();
        int level = 0;
        LevelOf(start + (end - start) * std::min(1.0f, elapsed / MAX_ANITIME), level, points);
        // A long frame may cross several levels; that gives one flash and shows the last of them.
        if (level != _shownLevel) {
            _shownLevel = level;
            if (Text* t = _textCurLevel.Get()) t->text = std::to_string(level);
            _isLevelUp = true;
            PlayLevelUpEffect();
        }
        UpdateProgress(points / kExpPerLevel, points, static_cast<int>(kExpPerLevel));
        co_await NextFrame();
    }
    _audioBubble.Stop();
    if (_isLevelUp) ProcessLevelUP(_shownLevel);
    if (Text* t = _textCurLevel.Get()) t->text = std::to_string(_shownLevel);
    co_await Seconds(0.2);
    if (callback) callback();
}

void RacingResultExp::SkipAnimation(const RacingReport& report, std::function<void()> callback) {
    if (_coAnimation.IsRunning()) StopRoutine(_coAnimation);
    _coAnimation = {};
    // The stopped routine no longer reaches its own Stop, so the sound is ended here.
    _audioBubble.Stop();
    _preExp = CurrentTotal() - report.gettingExp;
    _addExp = report.gettingExp;
    int startLevel = 0, endLevel = 0, points = 0;
    LevelOf(static_cast<float>(_preExp), startLevel, points);
    LevelOf(static_cast<float>(_preExp + _addExp), endLevel, points);
    UpdateProgress(points / kExpPerLevel, points, static_cast<int>(kExpPerLevel));
    _shownLevel = endLevel;
    if (Text* t = _textCurLevel.Get()) t->text = std::to_string(endLevel);
    // Any boundary of this result not rewarded yet is processed here, whether the animation showed
    // it or not (lastLevelUp, set when the save starts, keeps it to once).
    if (endLevel > startLevel && PF_PlayerData::PlayerData.lastLevelUp < endLevel) {
        // _isLevelUp is still true when the count was cut off after a flash, which is then not
        // repeated.
        if (!_isLevelUp) PlayLevelUpEffect();
        _isLevelUp = true;
        ProcessLevelUP(endLevel);
    }
    KelCoroutine::Instance()->WaitTime([callback] {
        if (callback) callback();
    }, 0.2f);
}

void RacingResultExp::ProcessLevelUP(int level) {
    _isLevelUp = false;
    if (PF_PlayerData::PlayerData.lastLevelUp >= level) return;
    ++_processed;
    // The callback holds a copy of the level and not the bar, so it does not need the bar when it
    // runs.
    QV_PlayerData_Controller::UpdatePlayerDataLevel(level, [level](const UpdateUserDataResult&) {
        MarlAnalytics::LogEvent(MarlAnalytics::event_player_level_up, "level_up", std::to_string(level));
        LevelUpRewardPopup::PopupData data(level, RewardPopup::RewardItem(true), [] {});
        KelDialogManager::Instance()->DoShow(LevelUpRewardPopup::DialogName, data, true);
    });
}
