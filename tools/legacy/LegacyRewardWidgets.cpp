/*
 * Plays two reward displays: a cell that pops in with a spin, and an experience bar that counts a
 * race's gain up to the player's total. The bar's path runs from Init, which stores the caller's
 * callback, through OnEnterReport, which starts the counting routine, to Done, which calls back.
 * When the count crosses a level, ProcessLevelUP comes before Done and may save the level and open
 * a dialog first.
 */
#include "tools/legacy/LegacyRewardWidgets.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/dialog/KelDialogManager.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/popup/LevelUpRewardPopup.h"
#include "app/util/KelConstants.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
void SetOn(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void ShowText(const Ref<Text>& t) {
    if (t) t->gameObject()->SetActive(true);
}
} // namespace

// ---- LevelUpRewardItem ----

void LevelUpRewardItem::ShowMarksAndTexts() {
    // The marks are switched both ways by their flags, while the texts are only switched on here.
    SetOn(_goMaxLevel, _isMaxLevel);
    SetOn(_goNewCar, _isNewCar);
    ShowText(_textName);
    ShowText(_textAmount);
}

void LevelUpRewardItem::DoShowAnimation(bool immediately) {
    // Must come first: OpenAnimation starts its delayed routine only when the cell is active in
    // the hierarchy.
    gameObject()->SetActive(true);
    if (immediately) {
        ShowMarksAndTexts();
        if (GameObject* rt = _rtThis.Get()) {
            rt->transform().SetLocalScale(Vector3(1, 1, 1));
            rt->transform().SetLocalRotation(Quaternion::identity());
        }
        return;
    }
    // The dust ring and sound come at 0.3 s, halfway through the 0.6 s turn that OpenAnimation
    // starts below.
    StartRoutine(IEDelayAnimation(0.3f, [this] {
        Transform* parent = _rootfx ? &_rootfx->transform() : &transform();
        if (GameObject* fx = Pools::Spawn("CommonUI", DustRingItem, parent)) Pools::Despawn(fx, 0.8f);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::GetItem);
    }));
    OpenAnimation();
}

void LevelUpRewardItem::OpenAnimation() {
    GameObject* rt = _rtThis.Get();
    if (!rt) return;
    Transform* t = &rt->transform();
    // Clears this transform's tweens and resets its pose, so a repeated pop-in starts small and
    // unturned again.
    Tween::Kill(t);
    t->SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    t->SetLocalRotation(Quaternion::identity());
    Tween::Scale(t, 1.01f, 0.6f);
    Tween::NewSequence()
        .Append(Tween::LocalRotate(t, Vector3(0, 180, 0), 0.3f, RotateMode::FastBeyond360))
        .Append(Tween::LocalRotate(t, Vector3(0, 360, 0), 0.3f, RotateMode::FastBeyond360));
    if (gameObject()->activeInHierarchy()) StartRoutine(IEDelayAnimation(0.8f, [this] { ShowMarksAndTexts(); }));
}

void LevelUpRewardItem::UpdateAmount(int amount) {
    if (Text* t = _textAmount.Get()) t->text = "x" + NumberFormat::Format(amount, "#,##0");
}

// Both arguments are taken by value because the coroutine outlives the call: a reference to the
// caller's temporary function would dangle after the wait.
Routine LevelUpRewardItem::IEDelayAnimation(float delay, std::function<void()> action) {
    co_await Seconds(delay);
    if (action) action();
}

// ---- RacingReportExp ----

void RacingReportExp::Init(std::function<void(bool)> waitPopup) {
    _waitForPopup = std::move(waitPopup);
    // Parks the label 200 units above the place IEAnimationn slides it to, so Init belongs before
    // OnEnterReport.
    if (GameObject* g = _rtAddExp.Get()) g->rectTransform()->anchoredPosition = Vector2(0, 200);
}

void RacingReportExp::OnEnterReport(const RacingReport& report) {
    _isWinner = report.isWinner;
    _addExp = report.gettingExp;
    // The player's total already includes this race's gain, so the start is found by subtraction:
    // a total of 1200 with 200 gained counts from 1000.
    _preExp = PF_PlayerData::PlayerData.exp - report.gettingExp;
    _doneCalled = false;
    // Two counts at once would write the same texts and gauge, so the earlier one ends first.
    StopRoutine(_count);
    _count = StartRoutine(IEAnimationn());
}

void RacingReportExp::OnLeaveReport() {
    if (Text* t = _textGetExp.Get()) t->text.clear();
    if (GameObject* g = _rtContents.Get()) Tween::AnchorPosX(g->rectTransform(), -450, 0.4f).SetEase(Ease::OutQuart);
}

void RacingReportExp::UpdateProgress(float rate, int curExp, int maxExp) {
    if (Text* t = _textCurExp.Get()) t->text = NumberFormat::Format(curExp, "#,##0") + "/" + NumberFormat::Format(maxExp, "#,##0");
    // The rate is a share of the full gauge: 50 of 200 points gives 0.25, a fill 115 units wide
    // out of 460.
    if (GameObject* g = _rtProgressExp.Get()) g->rectTransform()->sizeDelta = Vector2(MAX_GAUGE_SIZE * rate, 60);
}

void RacingReportExp::PlayLevelUpEffect() {
    Transform* parent = _rootTransForm ? &_rootTransForm->transform() : &transform();
    if (GameObject* fx = Pools::Spawn("CommonUI", FlashItem, parent)) {
        _instFxBubble = fx;
        Pools::Despawn(fx, 0.5f);
    }
}

Routine RacingReportExp::IEAnimationn() {
    if (Text* t = _textGetExp.Get()) t->text = "+" + std::to_string(_addExp);
    if (GameObject* g = _rtAddExp.Get()) Tween::AnchorPosY(g->rectTransform(), 0, 0.4f).SetEase(Ease::OutBack);
    int level = 0;
    float points = 0;
    KelConstants::GetLevel(static_cast<float>(_preExp), level, points);
    float most = KelConstants::GetMaxExp(level);
    UpdateProgress(points / most, static_cast<int>(points), static_cast<int>(most));
    // Lets the label's 0.4 s slide finish before the numbers move.
    co_await Seconds(0.4);
    const float start = static_cast<float>(_preExp);
    const float target = start + static_cast<float>(_addExp);
    if (Text* t = _textCurLevel.Get()) t->text = std::to_string(level);
    if (AudioManager* audio = AudioManager::Instance()) _audioBubble = audio->PlaySound(AudioManager::SoundName::Bubble);
    bool levelUp = false;
    float elapsed = 0;
    while (elapsed < MAX_ANITIME) {
        elapsed += Time::deltaTime();
        // From 1000 to 1200, 0.25 s shows 1100. A late frame at 0.52 s would give 1208, so the
        // minimum holds it at 1200, and the last pass lands on the exact total.
        const float shown = std::min(target, start + (target - start) * (elapsed / MAX_ANITIME));
        int now = 0;
        KelConstants::GetLevel(shown, now, points);
        // A frame that jumps several levels flashes once and keeps the highest, and ProcessLevelUP
        // later gets just the final level.
        if (now != level) {
            level = now;
            if (Text* t = _textCurLevel.Get()) t->text = std::to_string(level);
            levelUp = true;
            PlayLevelUpEffect();
        }
        most = KelConstants::GetMaxExp(level);
        UpdateProgress(points / most, static_cast<int>(points), static_cast<int>(most));
        co_await NextFrame();
    }
    _audioBubble.Stop();
    if (levelUp) ProcessLevelUP(level);
    else Done();
    if (Text* t = _textCurLevel.Get()) t->text = std::to_string(level);
}

void RacingReportExp::Done() {
    // OnEnterReport clears this flag, so each report can call back once however many paths end
    // here.
    if (_doneCalled) return;
    _doneCalled = true;
    if (_waitForPopup) _waitForPopup(false);
}

void RacingReportExp::ProcessLevelUP(int level) {
    ++levelUpCalls;
    // A level already recorded as rewarded is neither saved nor rewarded again.
    if (PF_PlayerData::PlayerData.lastLevelUp >= level) {
        Done(); // no dialog opens
        return;
    }
    // The save answers later, so the callbacks carry a Ref and test it before they call into the
    // bar.
    Ref<RacingReportExp> self(this);
    QV_PlayerData_Controller::UpdatePlayerDataLevel(
        level,
        [self, level](const UpdateUserDataResult&) {
            MarlAnalytics::LogEvent(MarlAnalytics::event_player_level_up, MarlAnalytics::parameter_level_up,
                                    std::to_string(level));
            // On success, Done waits for the dialog's callback through OnCloseRewardPopup; calling
            // it here would release the caller while the dialog is still opening.
            LevelUpRewardPopup::PopupData data(level, RewardPopup::RewardItem(true), [self] {
                if (self) self->OnCloseRewardPopup();
            });
            KelDialogManager::Instance()->DoShowPopup(LevelUpRewardPopup::DialogName, data);
        },
        [self] {
            if (self) self->Done(); // a failed save: no dialog
        });
}

void RacingReportExp::OnCloseRewardPopup() { Done(); }
