/*
 * Fills a pooled card from one leaderboard entry and starts a race against that entry's player.
 * OnSet has to store the entry before OnShow resets the widgets, settles whether the card is the
 * player's own or a rival's, reads the tags and fills the bars, directly for the own car or from a
 * fetch for another player's. A race click fetches and parses a recording, hands it to
 * SetRecordingData and asks for the start; a failure on the way returns through RaceNotStarted.
 * The callbacks hold a Ref and check it before they touch the card.
 */
#include "lobby/playercard/PlayerInfoPopup.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "app/store/TicketController.h"
#include "app/util/KelConstants.h"
#include "app/widget/FlagAtlas.h"
#include "backend/data/QV_Data.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/TicketUseEffect.h"
#include "platform/l10n/Localization.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "race/recording/Recording.h"
#include "race/recording/RecordingParser.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {
// The highest star adds this many levels to a part's cap (2 × star − 2 at star 3).
constexpr int kMostStarLevels = 4;

void Click() { AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click); }

void Toast(const char* key) {
    KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, Localization::Translate(key), true);
}

void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

// An empty sprite name switches the image off and returns, which is how OnShow blanks a picture; a
// later call with a name switches it on again.
void Picture(const Ref<Image>& image, const std::string& atlas, const std::string& sprite, bool nativeSize) {
    if (Image* img = image.Get()) {
        img->SetEnabled(!sprite.empty());
        if (sprite.empty()) return;
        img->SetSprite(atlas, sprite);
        if (nativeSize) img->SetNativeSize();
    }
}

// Empty pieces are kept, so the result has at least one element and parts[0] exists even for empty
// text: "Ann#KR" gives "Ann" and "KR", "Ann#" gives "Ann" and "", and "" gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The result points into CarStatsList, so use it at once and don't keep it past a change of that
// list. With duplicate ids the first row wins.
const QV_CarStats* StatsRow(const std::string& carId) {
    for (const QV_CarStats& row : PF_GameData::CarStatsList)
        if (row.Id == carId) return &row;
    return nullptr;
}
} // namespace

// ---- small rules ----

std::optional<int> PlayerInfoPopup::ParseRecordCount(const std::string& tagValue, const std::string& prefix) {
    // The 3 skips a marker such as "ms_". With a prefix of 4 characters the digits start at index
    // 7. The prefix is only measured here, not compared, so the caller has to know that the tag is
    // a record tag.
    const size_t from = prefix.size() + 3;
    if (tagValue.size() <= from) return std::nullopt;
    const char* first = tagValue.data() + from;
    const char* last = tagValue.data() + tagValue.size();
    // from_chars would accept a leading minus, so the first character has to be a digit; "-5"
    // gives no count.
    if (*first < '0' || *first > '9') return std::nullopt;
    int count = 0;
    auto [end, error] = std::from_chars(first, last, count);
    // The end check refuses trailing text such as "12x", and the error check a number too large
    // for an int.
    if (error != std::errc() || end != last) return std::nullopt;
    return count;
}

int PlayerInfoPopup::RecordCount(const std::string& tagValue, const std::string& prefix) {
    return ParseRecordCount(tagValue, prefix).value_or(0);
}

// "Ann#KR" gives "Ann", while "Ann", "#KR" and an empty name give "Rival".
std::string PlayerInfoPopup::RivalName(const std::string& displayName) {
    const std::vector<std::string> parts = Split(displayName, '#');
    if (displayName.empty() || parts.size() < 2 || parts[0].empty()) return "Rival";
    return parts[0];
}

// ---- opening ----

void PlayerInfoPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    PopupLayout::SetActive(_goTint, true);
    if (RectTransform* rt = PopupLayout::RectOf(_rtContents)) {
        // A scale tween left from an earlier opening would work against the new one on the same
        // rect, so it is ended before the scale is set back to 0.1.
        Tween::Kill(rt);
        rt->SetLocalScale({0.1f, 0.1f, 0.1f});
        Tween::Scale(rt, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void PlayerInfoPopup::OnSet(const std::any& data) {
    // A payload of another type leaves the entry empty, so that a reused card doesn't show the
    // previous player. The entry is copied, and the card needs nothing of the caller's data
    // afterwards.
    const PlayerLeaderboardEntry* entry = DataAs<PlayerLeaderboardEntry>(data);
    _lbEntry = entry ? std::optional<PlayerLeaderboardEntry>(*entry) : std::nullopt;
}

void PlayerInfoPopup::OnShow() {
    // Raised before the early returns below: an answer still on its way for the last opening is
    // dropped even when this one ends at once.
    ++_serial;
    PopupLayout::SetActive(_iconBuff, false);
    GameController* app = GameController::Instance();
    if (!app || !app->CheckScMainLobby()) {
        KelDialogManager::Instance()->DoHideMe(DialogName, true);
        return;
    }
    // A race click switches the button off and a successful start leaves it off, so a reused card
    // has to switch it on here.
    if (Button* b = _buttonRacing.Get()) b->SetInteractable(true);
    // The counts must be zero before ReadTags, which keeps the old number when a tag is missing or
    // does not parse.
    _master = _pro = _novice = 0;
    _isMine = _isRival = false;
    _canRace = true;
    // A card comes from its pool: nothing of the previous entry stays.
    SetText(Value, "0");
    SetText(Name, "");
    for (const Ref<Text>& count : {valueMaster, valuePro, valueNovice}) SetText(count, "x 0");
    Picture(_imageTier, _atlasIcon, "", true);
    ClearBars();
    if (!_lbEntry) {
        // Without an entry the card stays blank, and a click on the greyed button ends in the
        // rival toast.
        _canRace = false;
        SetRaceButton(false);
        return;
    }
    const PlayerLeaderboardEntry& entry = *_lbEntry;
    const std::string playerId = entry.PlayFabId.value_or("");

    // The empty test comes first because an entry without an id would otherwise pass for the
    // player's own while PlayerId is empty too.
    _isMine = !playerId.empty() && playerId == PF_PlayerData::PlayerId;
    const PlayerLeaderboardEntry* mine = PF_GameData::GetMyLBEntry();
    if (mine) {
        // The subtraction runs in 64 bits so that distant positions cannot overflow. The limit is
        // exclusive: positions 40 and 55 are 15 apart and count as rivals, 40 and 56 are 16 apart
        // and don't. The own entry lies at distance 0 and is ruled out by _isMine below.
        const std::int64_t distance = std::llabs(static_cast<std::int64_t>(entry.Position) - mine->Position);
        _isRival = distance < RIVAL_DISTANCE;
    }
    // No own entry: no position to measure from, so no race.
    if (_isMine || !_isRival || !mine) _canRace = false;
    else _canRace = entry.StatValue != 0;
    SetRaceButton(_canRace);

    SetText(Value, std::to_string(entry.StatValue));
    // Points without a tier row leave the tier picture switched off, as the reset above left it.
    if (const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(entry.StatValue))
        Picture(_imageTier, _atlasIcon, tier->icon, true);

    // Needs _isMine settled, since the own card replaces the tagged car. The car name, the car
    // picture and the bars below depend on the _carId it sets.
    ReadTags();
    const auto& aliases = DataTable::Instance()->carInfoDictionary().carIdToAlias;
    const auto alias = aliases.find(_carId);
    _carName = alias == aliases.end() ? std::string() : Localization::Translate(alias->second);
    Picture(_iconCar, _atlasCar, KelConstants::GetCarName(_carId), true);

    SetText(valueMaster, "x " + std::to_string(_master));
    SetText(valuePro, "x " + std::to_string(_pro));
    SetText(valueNovice, "x " + std::to_string(_novice));

    if (_isMine) {
        Picture(bG, _atlasUI, SPRITE_MINE, false);
        // The own levels are already in the local player data, so the bars are filled within this
        // call through the same method that takes a rival's answer.
        QV_PlayerCarData own;
        own.Id = _carId;
        own.TS = PF_PlayerData::GetCarLevel(_carId, PartsType::Speed);
        own.AC = PF_PlayerData::GetCarLevel(_carId, PartsType::Acceleration);
        own.CH = PF_PlayerData::GetCarLevel(_carId, PartsType::Charge);
        own.NT = PF_PlayerData::GetCarLevel(_carId, PartsType::NitroTank);
        OnGetPlayerCarInfoDataOk(own);
    } else {
        Picture(bG, _atlasUI, SPRITE_COMPETITOR, false);
        // Without an id there is nobody to ask for, and the bars stay cleared.
        if (!playerId.empty()) {
            Ref<PlayerInfoPopup> self(this);
            // The Ref alone would not do, because a pooled card can be alive but opened again for
            // someone else. If the card asks at serial 4 and is shown again at serial 5, the late
            // answer still carries 4 and is ignored.
            const int serial = _serial;
            PF_GameData::GetOtherCarInfoData(playerId, [self, serial, playerId](const QV_PlayerCarData& carData) {
                PlayerInfoPopup* card = self.Get();
                // Only for the card that asked, while it is still showing that player.
                if (!card || card->_serial != serial || !card->_lbEntry ||
                    card->_lbEntry->PlayFabId.value_or("") != playerId)
                    return;
                card->OnGetPlayerCarInfoDataOk(carData);
            });
        }
    }
    SetDisplayName();
}

// Starts from the default car, so an entry without a profile or a car tag still has one to show.
// The tests run in order and a tag is taken by the first that matches. When a kind of tag appears
// twice, the later one that parses wins: 12 followed by an unreadable count stays 12.
void PlayerInfoPopup::ReadTags() {
    _carId = KelConstants::DEFAULT_CAR_ID;
    const std::string prefix = KelConstants::PREFIX_TAG();
    if (_lbEntry && _lbEntry->Profile) {
        for (const TagModel& tag : _lbEntry->Profile->Tags) {
            const std::string value = tag.TagValue.value_or("");
            if (value.find("car") != std::string::npos) {
                // A car tag has no marker to strip: everything after the prefix is the id, so
                // "car_001" stays whole. A tag no longer than the prefix keeps the car found so
                // far.
                if (value.size() > prefix.size()) _carId = value.substr(prefix.size());
            } else if (value.find("ms_") != std::string::npos) {
                _master = ParseRecordCount(value, prefix).value_or(_master);
            } else if (value.find("pr_") != std::string::npos) {
                _pro = ParseRecordCount(value, prefix).value_or(_pro);
            } else if (value.find("nv_") != std::string::npos) {
                _novice = ParseRecordCount(value, prefix).value_or(_novice);
            }
        }
    }
    // The own card shows the car of the local player data, whatever its tags say.
    if (_isMine) _carId = PF_PlayerData::PlayerCarId;
}

// Reads _lbEntry without a test, so call it only once an entry is known to be there, as OnShow
// does after its early return.
void PlayerInfoPopup::SetDisplayName() {
    const std::string displayName = _lbEntry->DisplayName.value_or("");
    const std::string playerId = _lbEntry->PlayFabId.value_or("");
    displayList = displayName.empty() ? std::vector<std::string>{} : Split(displayName, '#');
    if (displayList.size() >= 2) {
        // A name such as "#KR" has a country but nothing before it; the player id then stands in
        // for the name. Pieces after the second are ignored.
        SetText(Name, displayList[0].empty() ? playerId : displayList[0]);
        // The flag picture outlives an opening, and _lastFlagName records which one was set. Two
        // players with the same country in a row set it once. Whoever changes the picture
        // elsewhere must change this field too, or the next card keeps the wrong flag.
        if (displayList[1] != _lastFlagName) {
            _lastFlagName = displayList[1];
            Picture(_iconFlag, FlagAtlas::AtlasName, FlagAtlas::SpriteName(_lastFlagName), false);
        }
        return;
    }
    // No country in the name: the name as it stands and the default flag, never the last card's.
    SetText(Name, displayName.empty() ? playerId : displayName);
    // An empty _lastFlagName means that no country flag has been set since the last default, so
    // there is nothing to put back.
    if (!_lastFlagName.empty()) {
        _lastFlagName.clear();
        Picture(_iconFlag, FlagAtlas::AtlasName, FlagAtlas::SpriteName(""), false);
    }
}

void PlayerInfoPopup::SetRaceButton(bool canRace) {
    // A refused race keeps the button clickable: the click tells why.
    if (Image* img = _imageButtonRacing.Get()) img->SetGreyscale(!canRace);
}

// ---- bars ----

std::vector<PlayerInfoCarStatItem*> PlayerInfoPopup::Bars() const {
    // The order speed, acceleration, charge, tank is a contract with the levels and specs arrays
    // in OnGetPlayerCarInfoDataOk, which are matched by index. A bar that is gone stays in the
    // list as null to keep the places.
    return {_statsSpeed.Get(), _statsAcceletion.Get(), _statsNitroCharge.Get(), _statsNitroTank.Get()};
}

void PlayerInfoPopup::ClearBars() {
    for (PlayerInfoCarStatItem* bar : Bars())
        if (bar) bar->Clear();
}

void PlayerInfoPopup::OnGetPlayerCarInfoDataOk(const QV_PlayerCarData& carData) {
    const QV_CarStats* stats = StatsRow(carData.Id);
    if (!stats) {
        ClearBars();
        return;
    }
    // Looked up from the car's rarity before the levels are judged, because the accepted range
    // depends on it.
    const int rarityCap = PF_GameData::CarSpecs.GetMaxLevel(stats->Rt);
    const int levels[] = {carData.TS, carData.AC, carData.CH, carData.NT};
    const int specs[] = {stats->TS, stats->AC, stats->CH, stats->NT};
    // The four levels are checked before a bar is drawn, so one bad level cannot leave a
    // half-filled card. With a rarity cap of 10, levels 0 to 14 pass; 15 or -1 clears the bars.
    for (int level : levels)
        if (level < 0 || level > rarityCap + kMostStarLevels) {
            // Another player's record is outside input: a level no car can have draws nothing.
            DRIFT_TRACE("player card: part level " + std::to_string(level) + " outside 0 to " +
                        std::to_string(rarityCap + kMostStarLevels) + " for " + carData.Id);
            ClearBars();
            return;
        }
    // The own car's cap counts its stars; a rival's stars are unknown, so the rarity's cap.
    const int potential = _isMine ? KelConstants::MaxLevel(carData.Id) : rarityCap;
    const std::vector<PlayerInfoCarStatItem*> bars = Bars();
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i]) continue;
        // A rival's stars may have lifted a part above the rarity cap. At cap 10 and level 12 the
        // potential is raised to 12, which keeps the potential bar from ending short of the level
        // bar drawn over it.
        const int cap = _isMine ? potential : std::max(potential, levels[i]);
        bars[i]->UpdateDataPlayerInfoStat(levels[i], specs[i], cap);
    }
}

// ---- buttons ----

void PlayerInfoPopup::OnClickClose() {
    Click();
    KelDialogManager::Instance()->DoHideMe(DialogName);
}

void PlayerInfoPopup::OnClickGoRace() {
    Click();
    // Asked again at the click because the greyed button still takes clicks.
    if (!_canRace || !_lbEntry) {
        Toast("Notice/str_MatchRival");
        return;
    }
    if (TicketController::GetCurTicketCount() <= 0) {
        Toast("Notice/str_OutOfTicket");
        GameController::Instance()->OnClickTicketShop();
        return;
    }
    const data_TrackInfo* track = DataTable::Instance()->GetRandomTrack();
    // Leaves before the button is locked and the overlay raised, so there is nothing to undo.
    if (!track) return;
    // The lock and the busy overlay come before the request, so that a second click cannot start
    // another one while the answer is awaited.
    if (Button* b = _buttonRacing.Get()) b->SetInteractable(false);
    PF_GamePlay::selectedTrackKey = track->id;
    OverlayChannel::RaiseGameplayEvent(Types::EnterLoadingBusy);
    const std::string playerId = _lbEntry->PlayFabId.value_or("");
    PF_GameData::SetCompetitorInfo(playerId);

    // Key, car and name are copied for the callback: it runs later, when _carId and _lbEntry may
    // already belong to another opening.
    const std::string key = track->rpKey;
    const std::string carId = _carId;
    const std::string name = RivalName(_lbEntry->DisplayName.value_or(""));
    Ref<PlayerInfoPopup> self(this);
    PF_PlayerData::GetUserReplayData(playerId, key, [self, key, carId, name](const GetUserDataResult& result) {
        PlayerInfoPopup* card = self.Get();
        if (!card) return;
        // Stays null both when the rival has no run under this key and when the parser refuses it;
        // the two cases meet in the empty recording below. The made-up run gets the rival's name
        // here, while a parsed run is passed on as it came.
        std::shared_ptr<RecordingData> data;
        const auto it = result.Data.find(key);
        if (it != result.Data.end()) {
            std::string why;
            data = RecordingParser::Parse(it->second.Value.value_or(""), {}, &why);
            // A run the parser refuses is raced as if the rival had none.
            if (!data) DRIFT_TRACE("rival recording refused (" + why + "): racing the rival's car without input");
        }
        if (!data) {
            data = EmptyRecordingCreator::CreateMyRecordingData("competitor", carId);
            data->displayName = name;
        }
        card->SetRecordingData(std::move(data));
    }, [self] {
        // The fetch itself failed: no race was asked for, so the card is simply unlocked.
        if (PlayerInfoPopup* card = self.Get()) card->RaceNotStarted();
    });
}

void PlayerInfoPopup::RaceNotStarted() {
    // The error was reported by the bridge (or the start refused): the card can try again.
    OverlayChannel::RaiseGameplayEvent(Types::LeaveLoadingBusy);
    // Reverses the lock set by OnClickGoRace, just as the event above reverses its busy overlay.
    // _canRace is untouched, so the next click passes the same checks again.
    if (Button* b = _buttonRacing.Get()) b->SetInteractable(true);
}

void PlayerInfoPopup::SetRecordingData(std::shared_ptr<RecordingData> data) {
    // The competitor has to be in place before the start is requested below, as the race is run
    // against this data.
    PF_GamePlay::UpdateRecordingDataCompetitor(std::move(data));
    TicketUseEffect::TicketUse(_buttonRacing ? &_buttonRacing->gameObject()->transform() : nullptr);
    Ref<PlayerInfoPopup> self(this);
    // A refused start unlocks the card. After an accepted one the button stays off and this card
    // does not lower the overlay.
    GameController::Instance()->OnClickGoRace([self](bool started) {
        PlayerInfoPopup* card = self.Get();
        if (card && !started) card->RaceNotStarted();
    });
}

// ---- template (placeholder layout) ----

void PlayerInfoPopup::RegisterTemplate() { DialogRegistry::Register(DialogName, &PlayerInfoPopup::Build); }

namespace {
PlayerInfoCarStatItem* StatBar(Transform& parent, const std::string& name, float y, PartsType part) {
    GameObject* row = PopupLayout::Rect(name, parent, {250, y}, {760, 90});
    auto* item = row->AddComponent<PlayerInfoCarStatItem>();
    // Set before the first update, because the name text and the shown value are both looked up by
    // part.
    item->_partsType = part;
    Transform& r = row->transform();
    item->_textNameLevel = PopupLayout::Label("NameLevel", r, {-200, 26}, {360, 40}, 28, Color::white());
    item->_textSpec = PopupLayout::Label("Spec", r, {260, 26}, {220, 40}, 28, Color::white());
    // The bars grow from the left edge of the row.
    GameObject* track = PopupLayout::Rect("Bars", r, {0, -20}, {740, PlayerInfoCarStatItem::BAR_HEIGHT});
    track->AddComponent<Image>()->color = Color(0, 0, 0, 0.35f);
    auto bar = [&](const char* barName, Color color) {
        GameObject* go = GameObject::CreateUI(barName, &track->transform());
        RectTransform* rt = go->rectTransform();
        // With both anchors and the pivot on the left edge, sizeDelta.x is the bar's whole width
        // and a change moves the right end only. The 740 wide track holds base and level up to 44
        // together: (5 + 44) × 15 = 735.
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {0, PlayerInfoCarStatItem::BAR_HEIGHT};
        go->AddComponent<Image>()->color = color;
        return go;
    };
    // Made before the performance bar, which has to lie over it; the longer potential bar would
    // otherwise hide the level.
    item->_rtPerformancePotential = bar("Potential", Color(0.35f, 0.45f, 0.6f, 1));
    item->_rtPerformance = bar("Performance", Color(1, 0.7f, 0.15f, 1));
    return item;
}
} // namespace

void PlayerInfoPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<PlayerInfoPopup>();
    popup->SetDialogType(Type::Popup);
    popup->_goTint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f))->gameObject();
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1600, 860});
    popup->_rtContents = contents;
    Transform& c = contents->transform();
    Image* bg = contents->AddComponent<Image>();
    // A first background only: OnShow picks the sprite for the own or a rival's card at each
    // opening that has an entry.
    bg->SetSprite(popup->_atlasUI, SPRITE_COMPETITOR);
    bg->color = Color(0.45f, 0.45f, 0.5f, 1); // dimmed, so the card's texts stand out on it
    popup->bG = bg;

    Button* close = PopupLayout::MakeButton("Close", c, {730, 370}, {110, 90}, Color(0.6f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &PlayerInfoPopup::OnClickClose);

    // Driver: flag and name, league points and tier.
    popup->_iconFlag = PopupLayout::Panel("IconFlag", c, {-660, 330}, {90, 60}, Color::white());
    popup->Name = PopupLayout::Label("Name", c, {-340, 330}, {520, 70}, 46, Color::white());
    popup->_imageTier = PopupLayout::Panel("ImageTier", c, {-660, 220}, {100, 100}, Color::white());
    popup->Value = PopupLayout::Label("Value", c, {-400, 220}, {400, 70}, 44, Color::white());
    // Kept as an object rather than an image because OnShow hides it whole.
    popup->_iconBuff = PopupLayout::Panel("IconBuff", c, {-120, 220}, {70, 70}, Color(0.9f, 0.8f, 0.2f, 1))->gameObject();

    // The car and its four bars.
    popup->_iconCar = PopupLayout::Panel("IconCar", c, {-450, -20}, {480, 240}, Color::white());
    // The rows are 90 high and 110 apart, which leaves a gap of 20 between them. Each passes the
    // part that belongs to its field; a swapped part would show one part's level under another's
    // name.
    popup->_statsSpeed = StatBar(c, "StatSpeed", 250, PartsType::Speed);
    popup->_statsAcceletion = StatBar(c, "StatAcceleration", 140, PartsType::Acceleration);
    popup->_statsNitroCharge = StatBar(c, "StatNitroCharge", 30, PartsType::Charge);
    popup->_statsNitroTank = StatBar(c, "StatNitroTank", -80, PartsType::NitroTank);

    // Record counts: master, pro, novice.
    auto count = [&](const char* name, const char* icon, float x) {
        // Icon and number are placed around x: for -600 the icon sits at -680 and the label at
        // -560. The label is returned because OnShow rewrites it, while the icon stays as built.
        Image* mark = PopupLayout::Panel(std::string(name) + "Icon", c, {x - 80, -300}, {80, 80}, Color::white());
        mark->SetSprite(popup->_atlasUI, icon);
        return PopupLayout::Label(name, c, {x + 40, -300}, {160, 60}, 40, Color::white());
    };
    popup->valueMaster = count("ValueMaster", "RecordMaster", -600);
    popup->valuePro = count("ValuePro", "RecordPro", -300);
    popup->valueNovice = count("ValueNovice", "RecordNovice", 0);

    Button* race = PopupLayout::MakeButton("ButtonRacing", c, {500, -300}, {380, 120}, Color(0.95f, 0.55f, 0.1f, 1),
                                           Localization::Translate("str_RaceLobby"));
    race->onClick.Add(popup, &PlayerInfoPopup::OnClickGoRace);
    popup->_buttonRacing = race;
    // SetRaceButton greys this image, so it has to be the one on the button's own object.
    popup->_imageButtonRacing = race->gameObject()->GetComponent<Image>();
}
