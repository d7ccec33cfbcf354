/*
 * Runs the lobby's world map: an idle chain that lights dots in turn, and a match search that ends
 * in a race or a failure. DoSearchTrackAnimation starts two routines side by side, the crosshair
 * sweep and the ticker. OnGetCompetitorReplay works apart from them and reports through
 * _isRecordingDataDone, which the ticker polls. It also sets _trackKey, which the sweep's final
 * card reads, so it should be called before the sweep ends. Init has to clear the flag before a
 * new search, or the ticker would accept the previous rival's recording.
 */
#include "racelobby/world/RaceLobbyWorld.h"

#include <cmath>
#include <cstdio>

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "app/util/Util.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "race/recording/Recording.h"
#include "race/recording/RecordingParser.h"

using namespace drift;

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}
// UI objects are placed by their anchored position, others by local x and y with z dropped. The
// result is relative to the object's own parent, so it may be given to another object only if both
// are laid out from the same reference.
Vector2 LocalPos(Component* c) {
    if (!c) return {};
    if (RectTransform* rt = c->gameObject()->rectTransform()) return rt->anchoredPosition;
    Vector3 p = c->transform().localPosition();
    return {p.x, p.y};
}
} // namespace

// ---- dots ----

void RaceLobbyWorldDot::SetImageEnable(bool enable) {
    for (Image* image : {_imgDot.Get(), _imgTrack.Get()}) {
        if (!image) continue;
        image->SetEnabled(enable);
        // Alpha 0 keeps an enabled dot unseen until DoFadeIn raises it, so enabling all dots at
        // once does not flash the whole map.
        if (enable) image->color = Color(1, 1, 1, 0);
    }
}

void RaceLobbyWorldDot::DoFadeIn() {
    for (Image* image : {_imgDot.Get(), _imgTrack.Get()})
        if (image) Tween::Fade(image, 1.0f, FADEIN_DURATION);
}

void RaceLobbyWorldDot::DoFadeOut() {
    for (Image* image : {_imgDot.Get(), _imgTrack.Get()})
        if (image) Tween::Fade(image, 0.0f, FADEOUT_DURATION);
}

void RaceLobbyPlayerIcon::UpdateDate(bool showIcon) { Show(_goPlayerIcon, showIcon); }

// ---- crosshair and card ----

void RaceLobbySelectTrack::OnEnable() {
    // Only alpha is cleared here; MoveCross later sets the full colour, which makes the lines
    // visible again.
    for (Image* line : {_imageCrossVer.Get(), _imageCrossHor.Get()})
        if (line) line->color.a = 0;
    Show(_rtShowTrack, false);
    Show(_particleGlowDot, false);
}

void RaceLobbySelectTrack::MoveCross(Vector2 target) {
    StopRoutine(_IEShowCross);
    for (Image* line : {_imageCrossVer.Get(), _imageCrossHor.Get()})
        if (line) line->color = Color::white();
    // The angle is a whole number of degrees drawn but used as radians, as the map always did.
    const float a = static_cast<float>(Random::Range(0, 360));
    // Sine and cosine of one angle give a direction of length 1, so the start lies exactly r from
    // the target whatever the unit of the angle. With target (10, 20), a = 0 and r = 350 the
    // crosshair starts at (10, 370).
    const float r = static_cast<float>(Random::Range(350, 500));
    if (GameObject* cross = _rtCrossHair.Get())
        if (RectTransform* rt = cross->rectTransform())
            rt->anchoredPosition = {target.x + std::sin(a) * r, target.y + std::cos(a) * r};
    // Has to be set before the routine starts, because IEShowCross takes no argument and reads the
    // target from this field.
    _targetVec = target;
    _IEShowCross = StartRoutine(IEShowCross());
}

// One move takes half a second: the slide ends at 0.2 s, the lines hold until 0.3 s and have faded
// by 0.45 s. The sweep calls MoveCross about every 0.69 s (0.19 + 0.5), so a move normally
// finishes before the next one stops it.
Routine RaceLobbySelectTrack::IEShowCross() {
    if (GameObject* glow = _rtGlowDot.Get())
        if (RectTransform* rt = glow->rectTransform()) rt->anchoredPosition = _targetVec;
    if (GameObject* particles = _particleGlowDot.Get()) {
        particles->SetActive(false); // restart from time 0
        particles->SetActive(true);
    }
    if (GameObject* cross = _rtCrossHair.Get())
        if (RectTransform* rt = cross->rectTransform()) Tween::AnchorPos(rt, _targetVec, 0.2f);
    co_await Seconds(0.3);
    for (Image* line : {_imageCrossVer.Get(), _imageCrossHor.Get()})
        if (line) Tween::Fade(line, 0.0f, 0.15f);
    co_await Seconds(0.2);
    co_await NextFrame();
}

// An unknown track id leaves the previous name and picture on the card but still opens it. The
// dot's position is copied without converting between parents, so card and dots must share one
// layout reference.
void RaceLobbySelectTrack::ShowSelectTrack(RaceLobbyWorldDot* dot, int idx) {
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(idx);
    if (track) {
        SetText(_textTrackName, Localization::Translate(track->titleAlias));
        if (Image* image = _imageShowTrack.Get()) image->SetSprite(_atlasRallyPreview, track->coverPath);
    }
    GameObject* card = _rtShowTrack.Get();
    if (!card) return;
    card->SetActive(true);
    RectTransform* rt = card->rectTransform();
    if (!rt) return;
    // A track without a dot shows its card from the map's centre.
    rt->anchoredPosition = dot ? LocalPos(dot) : Vector2{0, 0};
    // The small scale and the dot's position are set first because both tweens start from the
    // current values; that is what makes the card seem to grow out of the dot.
    card->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    Tween::Scale(&card->transform(), 1.0f, 0.5f);
    Tween::AnchorPos(rt, {100, 0}, 0.5f);
}

// ---- world map ----

RaceLobbyWorldDot* RaceLobbyWorld::Dot(int index) const {
    // Indexes come from track ids and from a fixed list, and may lie outside the dots that exist.
    // Callers get null for those, as for a dot that is gone, and must check.
    if (index < 0 || index >= static_cast<int>(_goDotList.size())) return nullptr;
    return _goDotList[static_cast<size_t>(index)].Get();
}

void RaceLobbyWorld::OnEnable() {
    if (GameObject* contents = _rtContents.Get())
        if (RectTransform* rt = contents->rectTransform()) rt->anchoredPosition = {0, 0};
    if (RaceLobbyPlayerIcon* icon = _playerIcon.Get()) icon->UpdateDate(false);
    if (RaceLobbySelectTrack* select = _raceLobbySelectTrack.Get()) Show(select->_rtCrossHair, false);
    SetText(_textStatus, "");
    SetText(_textElasedTime, "");
    for (size_t i = 0; i < _goDotList.size(); ++i)
        if (RaceLobbyWorldDot* dot = _goDotList[i].Get()) {
            dot->idx = static_cast<int>(i);
            dot->SetImageEnable(true);
        }
    _waitingPartCount = 0;
    if (!_goDotList.empty()) StartRoutine(IEWaitingPart());
}

// A link in an endless chain: each run lights one dot and starts its successor. The successor
// starts at 1.0 s while this dot fades out from 1.8 s, so two neighbours in the order overlap and
// the map is not dark between them.
Routine RaceLobbyWorld::IEWaitingPart() {
    const size_t count = std::min(_goDotList.size(), _waitingPartList_fixed.size());
    if (count == 0) co_return;
    if (static_cast<size_t>(_waitingPartCount) >= count) _waitingPartCount = 0;
    _waitingPartIdx = _waitingPartList_fixed[static_cast<size_t>(_waitingPartCount)];
    RaceLobbyWorldDot* dot = Dot(_waitingPartIdx);
    // Held as a Ref across the waits, since the dot may be destroyed before its fade-out is due.
    Ref<RaceLobbyWorldDot> lit(dot);
    if (dot) {
        dot->transform().SetAsLastSibling();
        dot->DoFadeIn();
    }
    co_await Seconds(1.0);
    // The counter moves on before the successor starts, because the successor picks its dot from
    // it.
    if (++_waitingPartCount >= static_cast<int>(count)) _waitingPartCount = 0;
    StartRoutine(IEWaitingPart());
    co_await Seconds(0.8);
    if (RaceLobbyWorldDot* d = lit.Get()) d->DoFadeOut();
    co_await NextFrame();
}

void RaceLobbyWorld::DoSearchTrackAnimation(std::function<void()> onGoRacing, std::function<void()> onFailRestartGame) {
    SetText(_textStatus, Localization::Translate("Popup/str_FindMatch"));
    if (GameObject* contents = _rtContents.Get())
        if (RectTransform* rt = contents->rectTransform()) Tween::AnchorPosX(rt, -100, 0.5f);
    // The sweep's handle is kept so that the ticker can stop it on a timeout.
    _coFindingTrack = StartRoutine(IEFindingTrack());
    StartRoutine(IETicker(std::move(onGoRacing), std::move(onFailRestartGame)));
}

Routine RaceLobbyWorld::IEFindingTrack() {
    _indexList.clear();
    for (size_t i = 0; i < _goDotList.size(); ++i) {
        // The idle chain is not stopped when a search begins; the dots' images are disabled
        // instead.
        if (RaceLobbyWorldDot* dot = _goDotList[i].Get()) dot->SetImageEnable(false);
        _indexList.push_back(static_cast<int>(i));
    }
    // Lasts as long as the slide of the contents begun in DoSearchTrackAnimation, so the crosshair
    // appears when the map has come to rest.
    co_await Seconds(0.5);
    KelTool::Util::Shuffle(_indexList);
    RaceLobbySelectTrack* select = _raceLobbySelectTrack.Get();
    if (select) Show(select->_rtCrossHair, true);
    // Each visit costs 0.69 s, so 3.6 s allows six visits (five leave 0.15 s, which is still above
    // zero). With the half seconds before and after, the card opens at about 5.1 s. Seven dots are
    // never visited twice; with three dots the shuffled order is run through two times.
    float remaining = TIME_ANIMATION;
    int visit = -1;
    while (remaining > 0 && !_indexList.empty()) {
        if (++visit >= static_cast<int>(_indexList.size())) visit = 0;
        co_await Seconds(DEALY_FIND);
        RaceLobbyWorldDot* dot = Dot(_indexList[static_cast<size_t>(visit)]);
        if (dot) dot->gameObject()->SetActive(true);
        // The crosshair component is fetched again after each wait, as is the dot, because either
        // may have been destroyed meanwhile.
        if ((select = _raceLobbySelectTrack.Get()) && dot) select->MoveCross(LocalPos(dot));
        co_await Seconds(DEALY_VIEW);
        if ((dot = Dot(_indexList[static_cast<size_t>(visit)]))) dot->gameObject()->SetActive(false);
        remaining -= DEALY_FIND + DEALY_VIEW;
    }
    co_await Seconds(0.5);
    OnShowTrack();
}

void RaceLobbyWorld::OnShowTrack() {
    // The sweep switches off each dot it has visited, so the chosen one has to be switched on
    // again. The track id serves as index here, which relies on _goDotList being ordered by id.
    if (RaceLobbyWorldDot* selected = Dot(PF_GamePlay::selectedTrackKey)) selected->gameObject()->SetActive(true);
    if (RaceLobbySelectTrack* select = _raceLobbySelectTrack.Get()) select->ShowSelectTrack(Dot(_trackKey), _trackKey);
    SetText(_textStatus, Localization::Translate("Popup/str_GetPlayerInfo"));
    if (RaceLobbyPlayerIcon* icon = _playerIcon.Get()) icon->UpdateDate(true);
}

Routine RaceLobbyWorld::IETicker(std::function<void()> onGoRacing, std::function<void()> onFailRestartGame) {
    const std::string format = Localization::Translate("Popup/str_ElapsedTime");
    // A float on purpose: the tick that ends the search follows its rounding (120, not 121).
    float e = 0.1f;
    bool found = true;
    for (;;) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(e));
        SetText(_textElasedTime, Localization::Format(format, std::string(seconds)));
        co_await Seconds(0.1);
        // Success needs both the recording and about 7.4 s (3.6 + 3.8), which leaves the card on
        // view for some two seconds even when the recording came at once. This test stands before
        // the timeout, so a recording that is there on the last tick still wins.
        if (_isRecordingDataDone && e > TIME_ANIMATION + TIME_SHOW_TRACK) break;
        if (e > TIME_MAX_DELAY) {
            StopRoutine(_coFindingTrack);
            found = false;
            break;
        }
        e += 0.1f;
    }
    if (found) {
        if (onGoRacing) onGoRacing();
        co_return;
    }
    if (!onFailRestartGame) co_return;
    co_await RealSeconds(0.5);
    onFailRestartGame();
}

// ---- rival ----

std::shared_ptr<RecordingData> RaceLobbyWorld::MakeCompetitorPlayer(const std::string& carId, const std::string& displayName) {
    auto data = EmptyRecordingCreator::CreateMyRecordingData("competitor", carId);
    data->displayName = displayName;
    return data;
}

void RaceLobbyWorld::SetPlayerRecordingData(std::shared_ptr<RecordingData> data) {
    // Flag and recording are set in one call with no wait between them, so a ticker that resumes
    // afterwards finds both.
    _isRecordingDataDone = true;
    PF_GamePlay::UpdateRecordingDataCompetitor(std::move(data));
}

std::string RaceLobbyWorld::CarFromTags(const std::vector<std::string>& tags) {
    const std::string prefix = KelConstants::PREFIX_TAG();
    for (const std::string& tag : tags) {
        if (tag.find("car") == std::string::npos) continue;
        std::string car = tag;
        // rfind with position 0 is a starts-with test: the prefix is cut from the front only, and
        // a tag without it is returned whole.
        if (car.rfind(prefix, 0) == 0) car.erase(0, prefix.size());
        return car;
    }
    return KelConstants::DEFAULT_CAR_ID;
}

std::string RaceLobbyWorld::NameBeforeHash(const std::string& displayName) {
    const size_t hash = displayName.find('#');
    // "Ann#12" gives "Ann", while "#12", "Ann" and an empty name all give "Rival".
    if (displayName.empty() || hash == std::string::npos || hash == 0) return "Rival";
    return displayName.substr(0, hash);
}

void RaceLobbyWorld::OnGetCompetitorReplay() {
    const PF_GameData::Entry* entry = PF_GameData::GetCompetitorLBEntry();
    if (!entry || !entry->PlayFabId) {
        _trackKey = PF_GamePlay::selectedTrackKey;
        SetPlayerRecordingData(MakeCompetitorPlayer(KelConstants::DEFAULT_CAR_ID, "Rival"));
        return;
    }
    const data_TrackInfo* track = DataTable::Instance()->GetTrack(PF_GamePlay::selectedTrackKey);
    // No recording is delivered on this path, so with the flag cleared the ticker runs on to
    // TIME_MAX_DELAY and reports a failure.
    if (!track) return;
    _trackKey = track->id;
    const std::string playerId = *entry->PlayFabId;
    PF_GameData::SetCompetitorInfo(playerId);
    std::vector<std::string> tags;
    if (entry->Profile)
        for (const TagModel& tag : entry->Profile->Tags)
            if (tag.TagValue) tags.push_back(*tag.TagValue);
    const std::string fallbackCar = CarFromTags(tags);
    const std::string fallbackName = NameBeforeHash(entry->DisplayName.value_or(""));
    const std::string key = track->rpKey;
    // The reply may arrive after the map has been destroyed; the Ref then yields null and the
    // reply is dropped.
    Ref<RaceLobbyWorld> self(this);
    PF_PlayerData::GetUserReplayData(playerId, key, [self, key, fallbackCar, fallbackName](const GetUserDataResult& result) {
        RaceLobbyWorld* world = self.Get();
        if (!world) return;
        if (result.Data.empty()) {
            world->SetPlayerRecordingData(MakeCompetitorPlayer(fallbackCar, fallbackName));
            return;
        }
        auto it = result.Data.find(key);
        if (it == result.Data.end()) return;
        std::string why;
        std::shared_ptr<RecordingData> data = RecordingParser::Parse(it->second.Value.value_or(""), {}, &why);
        // A recording the parser refuses is raced as if the rival had none.
        if (!data) {
            DRIFT_TRACE("rival recording refused (" + why + "): racing the rival's car without input");
            data = MakeCompetitorPlayer(fallbackCar, fallbackName);
        }
        world->SetPlayerRecordingData(std::move(data));
    });
}
