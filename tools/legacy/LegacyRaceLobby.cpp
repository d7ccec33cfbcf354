/*
 * Drives two parts of the race lobby: the map picker with its moving cross lines, and the rows of
 * the rally list. A row turns its index and the current rally key into a track number, and from
 * that decides its label, its button and whether practice is allowed. The row for the current
 * rally shows a countdown to the backend's midnight instead of a fixed text. That countdown is a
 * routine which UpdateData or OnEnable starts and OnDisable stops, so a hidden row does not keep
 * counting.
 */
#include "tools/legacy/LegacyRaceLobby.h"

#include <cmath>
#include <cstdio>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "platform/l10n/Localization.h"
#include "platform/random/Random.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/tween/Tween.h"

using namespace drift;

double SecondsToBackendMidnight() {
    const UtcDate now = GameController::ServerDateTime();
    return 86400.0 - (now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0);
}

// Expects a count of zero or more. 3725 gives "01:02:05": 3725 / 3600 = 1, 3725 / 60 % 60 = 62 %
// 60 = 2, and 3725 % 60 = 5. Hours are not wrapped at 24.
std::string ClockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

// ---- RaceLobbySelectMap ----

namespace {
// Sets the colour to white as well as the alpha, so any tint on the images is lost; missing images
// are skipped.
void LinesColour(const Ref<Image>& a, const Ref<Image>& b, float alpha) {
    for (const Ref<Image>* i : {&a, &b})
        if (Image* img = i->Get()) img->color = Color(1, 1, 1, alpha);
}
ParticleEffect* EffectOf(const Ref<GameObject>& go) { return go ? go->GetComponent<ParticleEffect>() : nullptr; }
} // namespace

void RaceLobbySelectMap::OnEnable() {
    LinesColour(_imageCrossVer, _imageCrossHor, 0);
    if (ParticleEffect* p = EffectOf(particle)) p->StopEffect();
    if (GameObject* card = _rtSelectImage.Get()) card->transform().SetLocalPosition(Vector3(POSX_START, POSY_START, 0));
}

void RaceLobbySelectMap::MoveCross(Vector2 targetVec) {
    // An earlier run would otherwise go on and fade out the lines that are shown again below.
    StopRoutine(_coShowCross);
    LinesColour(_imageCrossVer, _imageCrossHor, 1);
    // A whole number of degrees, taken as radians (kept as the screen had it).
    const float angle = static_cast<float>(Random::Range(0, 360));
    // Sine and cosine of the same angle put the start on a circle of radius 800 around the target;
    // an angle of 0 gives a point 800 straight above it.
    _curVec = Vector2(targetVec.x + 800 * std::sin(angle), targetVec.y + 800 * std::cos(angle));
    if (GameObject* cross = _rtCross.Get()) cross->rectTransform()->anchoredPosition = _curVec;
    // Has to be set before the routine starts, because the routine reads the target from this
    // field.
    _targetVec = targetVec;
    _coShowCross = StartRoutine(CoShowCross());
}

Routine RaceLobbySelectMap::CoShowCross() {
    if (GameObject* spot = _rtSpot.Get()) spot->rectTransform()->anchoredPosition = _targetVec;
    if (ParticleEffect* p = EffectOf(particle)) {
        p->StopEffect();
        p->PlayEffect();
    }
    if (GameObject* cross = _rtCross.Get()) Tween::AnchorPos(cross->rectTransform(), _targetVec, 0.4f);
    // Slightly longer than the 0.4 s move, so the lines reach the target before they start to
    // fade.
    co_await Seconds(0.45);
    for (Image* img : {_imageCrossVer.Get(), _imageCrossHor.Get()})
        if (img) Tween::Fade(img, 0.0f, 0.2f);
    co_await Seconds(0.2);
    co_await NextFrame();
}

void RaceLobbySelectMap::MoveSelectImage(int idx) {
    // The index comes from the caller; one outside mapName leaves picture, title and card as they
    // are.
    if (idx < 0 || idx >= static_cast<int>(mapName.size())) return;
    if (Image* img = _imageSelectImage.Get()) img->SetSprite(_atlasRallyPreview, "Preview" + mapName[idx]);
    if (Text* t = _textMapName.Get()) t->text = Localization::Translate("Track/str_Title_" + mapName[idx]);
    if (GameObject* card = _rtSelectImage.Get()) Tween::AnchorPos(card->rectTransform(), Vector2(POSX_END, POSY_END), 0.5f);
}

// ---- RaceLobbyRallyListItem ----

void RaceLobbyRallyListItem::UpdateData(int index) {
    dataIndex = index;
    _canPractice = false;
    // The row may have been showing the countdown, which would go on writing over the new state
    // text.
    StopRoutine(_IEUpdateTime);
    const int K = GameController::Instance()->RallyKey();
    const int n = static_cast<int>(DataTable::Instance()->trackInfoList().size());
    const data_TrackInfo* row = nullptr;
    if (n > 0) {
        // Index 1 is the current rally. With 10 tracks and key 3, indices 0, 1 and 2 give tracks
        // 2, 3 and 4. With key 0, index 0 gives -1, since the remainder keeps its sign, and the
        // next line turns that into the last track, 9.
        int number = (index + K - 1) % n;
        if (number < 0) number = n - 1;
        _trackNumber = number;
        row = DataTable::Instance()->GetTrack(number);
    }
    // Nothing to show for a day without a track row (or with no tracks at all).
    GameObject* root = _rtRoot ? _rtRoot.Get() : gameObject();
    if (!row) {
        // OnEnable checks this, so an empty row does not start a countdown when it is switched on
        // again.
        _trackInfo.reset();
        root->SetActive(false);
        return;
    }
    root->SetActive(true);
    _trackInfo = *row;
    const int number = _trackNumber;
    const int yesterday = K == 0 ? n - 1 : K - 1;
    // Track numbers repeat further down the list, so the index limit keeps the three special
    // labels near the top. With 10 tracks and key 3, index 11 is track 3 again, but it is labelled
    // as a later day.
    if (index <= 4 && number == K) _itemType = ItemType::Current;
    else if (index <= 4 && number == yesterday) _itemType = ItemType::Pre;
    else if (index <= 4 && number == (K + 1) % n) _itemType = ItemType::Next;
    else {
        _itemType = ItemType::AfterNext;
        // Index 1 is today, so index 3 means 2 days ahead.
        _afterDayCount = index - 1;
    }
    // Only the next two tracks can be practised. The remainder carries this past the end: with 10
    // tracks and key 9 they are 0 and 1.
    const bool practice = number == (K + 1) % n || number == (K + 2) % n;
    if (Image* b = _imageButton.Get()) b->material = practice ? nullptr : _matGrayScale;
    _canPractice = practice;
    if (Text* t = _textState.Get()) {
        switch (_itemType) {
        case ItemType::Pre: t->text = Localization::Translate("Track/str_LatestRallyDesc"); break;
        // Left alone here because the countdown routine writes this text.
        case ItemType::Current: break;
        case ItemType::Next: t->text = Localization::Translate("Track/str_NextRallyDesc"); break;
        case ItemType::AfterNext: t->text = Localization::TranslateFormat("Track/str_AfterDay", _afterDayCount); break;
        }
    }
    // On an inactive object the start is left to OnEnable, which finds the type and track stored
    // above.
    if (_itemType == ItemType::Current && gameObject()->activeInHierarchy()) _IEUpdateTime = StartRoutine(IEUpdateTime());
    const std::string title = Localization::Translate(row->titleAlias);
    if (Text* t = _textTitle.Get()) t->text = title;
    if (Text* t = _textBuff.Get()) t->text = Localization::TranslateFormat("Track/str_TrackBonus", title);
    if (Image* i = _imageTrack.Get()) i->SetSprite(_atlasRallyPreview, row->coverPath);
    // The reward is that of the mission with id 1; if there is none, the text keeps its previous
    // value.
    for (const data_MissionInfo& m : DataTable::Instance()->missionInfoList())
        if (m.id == 1) {
            if (Text* t = _textRewardCount.Get()) t->text = "x" + std::to_string(m.reward);
            break;
        }
}

Routine RaceLobbyRallyListItem::IEUpdateTime() {
    co_await NextFrame();
    // The server time is read once, and after that the routine counts down by itself, one step per
    // second.
    double remaining = SecondsToBackendMidnight();
    while (remaining > 0) {
        remaining -= 1;
        // The second is taken off before showing, so 29.5 first appears as 00:00:28. The last step
        // can fall below zero, for example 0.5 - 1 = -0.5, whose floor is -1, and the maximum
        // turns that into 00:00:00.
        if (Text* t = _textState.Get()) t->text = ClockText(static_cast<int>(std::max(0.0, std::floor(remaining))));
        co_await Seconds(1.0);
    }
}

void RaceLobbyRallyListItem::OnEnable() {
    if (_trackInfo && _itemType == ItemType::Current) {
        // UpdateData may have started the countdown already; stopping it first avoids two routines
        // writing the same text.
        StopRoutine(_IEUpdateTime);
        _IEUpdateTime = StartRoutine(IEUpdateTime());
    }
}

void RaceLobbyRallyListItem::OnDisable() { StopRoutine(_IEUpdateTime); }

void RaceLobbyRallyListItem::OnClickGoPractice() {
    // UpdateData resets the flag before it looks for a track, so a row without one also ends here
    // with the notice.
    if (!_canPractice) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate("Notice/str_PracticeInform"), true);
        return;
    }
    // The popup is closed first, then the rally is opened with the id from the row's own copy of
    // the track data.
    KelDialogManager::Instance()->DoHideMe("RallyInfoPopup", true);
    if (_trackInfo) GameController::Instance()->OnClickGoRally(_trackInfo->id);
}

void RaceLobbyRallyListItem::OnClickRallyInfoReward() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoShowPopup("GameTipPopup", Localization::Translate("Notice/str_TrackRewardGameTip"));
}
