/*
 * Turns one leaderboard entry into a visible row. ScrollCellIndex maps a scroller index onto the
 * shared cache PF_GameData::totalLeaderboard and hands the entry to UpdateData, which can also be
 * called directly with a car id. UpdateData copies the entry and sets texts, colours and sprites;
 * clicks, DoShowMe and DoHideMe then work from what that last fill stored. Build creates the
 * object tree and the widget references, and the other methods test each reference before using
 * it.
 */
#include "lobby/leaderboard/MainLobbyLeaderBoardListItem.h"

#include <climits>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/popup/PopupLayout.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "app/widget/FlagAtlas.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/l10n/Localization.h"

using namespace drift;

namespace {
// Empty pieces are kept and the result has at least one part: "a##b" gives "a", "", "b", and an
// empty text gives one empty string.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}
} // namespace

void MainLobbyLeaderBoardListItem::Awake() {
    if (_button) _button->onClick.Add(this, &MainLobbyLeaderBoardListItem::OnSelectItem);
}

std::string MainLobbyLeaderBoardListItem::CarIdFromTags(const PlayerLeaderboardEntry& entry) {
    std::string carId = KelConstants::DEFAULT_CAR_ID;
    if (!entry.Profile) return carId;
    // Only the length of the namespace is used: with 6 characters, a 13-character tag yields its
    // last 7 as the car id.
    const size_t prefix = KelConstants::PREFIX_TAG().size();
    for (const TagModel& tag : entry.Profile->Tags) {
        const std::string value = tag.TagValue.value_or("");
        if (value.find("car") == std::string::npos) continue;
        if (value.size() > prefix) carId = value.substr(prefix);
        // The search ends at the first tag holding "car", even when it was too short to replace
        // the default.
        break;
    }
    return carId;
}

void MainLobbyLeaderBoardListItem::UpdateData(const PlayerLeaderboardEntry* lbEntry, const std::string& carId) {
    if (lbEntry && lbEntry->Profile) {
        // The row keeps its own copy, so a later click needs no pointer into the shared cache.
        _lbEntry = *lbEntry;
        if (_goRootProfile) _goRootProfile->SetActive(true);
        _carId = carId;
        _playfabId = lbEntry->PlayFabId.value_or("");
        // An entry without an id never counts as the own row, even while PlayerId is empty too.
        _isMine = !_playfabId.empty() && _playfabId == PF_PlayerData::PlayerId;

        // Position counts from zero, so 0 reads "1". INT_MAX stands for no rank, and testing it
        // first also keeps the + 1 from overflowing.
        _rank = lbEntry->Position == INT_MAX ? std::string("-") : std::to_string(lbEntry->Position + 1);
        if (textPosition) textPosition->text = _rank;
        if (textPoint) textPoint->text = std::to_string(lbEntry->StatValue);

        const Color ink = _isMine ? Color::black() : Color::white();
        if (_imageBG) _imageBG->SetSprite(ATLAS_UI, _isMine ? SPRITE_MINE : SPRITE_OTHER);
        for (Text* t : {textPosition.Get(), textPoint.Get(), Name.Get()})
            if (t) t->color = ink;

        // A car id from the caller wins. Otherwise the own row follows the currently selected car,
        // not the tags in its entry.
        if (_carId.empty()) _carId = _isMine ? PF_PlayerData::PlayerCarId : CarIdFromTags(*lbEntry);
        // Recycled rows are refilled often, so the name lookup and the sprite change run only when
        // the car differs from the last one shown.
        if (_carId != _lastCarId) {
            _lastCarId = _carId;
            const auto& aliases = DataTable::Instance()->carInfoDictionary().carIdToAlias;
            auto alias = aliases.find(_carId);
            _carName = alias == aliases.end() ? std::string() : Localization::Translate(alias->second);
            if (_iconCar) {
                _iconCar->SetSprite(ATLAS_CAR, KelConstants::GetCarName(_carId));
                _iconCar->SetNativeSize();
            }
        }

        const std::string displayName = lbEntry->DisplayName.value_or("");
        // The display name carries the flag behind a '#': "Driver#KR" becomes "Driver" and "KR".
        // Further parts are ignored.
        if (!displayName.empty()) displayList = Split(displayName, '#');
        if (displayList.size() >= 2) {
            // With nothing before the '#', as in "#KR", the player id takes the place of the name.
            if (Name) Name->text = displayList[0].empty() ? _playfabId : displayList[0];
            if (displayList[1] != _lastFlagName) {
                _lastFlagName = displayList[1];
                if (_iconFlag) _iconFlag->SetSprite(FlagAtlas::AtlasName, FlagAtlas::SpriteName(displayList[1]));
            }
        }
        // Brings back a row that DoHideMe had moved away, since a recycled cell may now show
        // another player.
        if (transBase) transBase->transform().SetLocalPosition({0, 0, 0});
    }
    // The tier depends on the points alone, so it sits outside the Profile test above.
    if (lbEntry)
        if (const data_LeagueTierInfo* tier = data_LeagueTierInfo::GetTierInfo(lbEntry->StatValue))
            if (_imageTierBG) {
                _imageTierBG->SetSprite(ATLAS_ICON, tier->icon);
                _imageTierBG->SetNativeSize();
            }
}

void MainLobbyLeaderBoardListItem::ScrollCellIndex(int idx) {
    const int count = static_cast<int>(PF_GameData::totalLeaderboard.size());
    _dataIndex = idx;
    // Reverses the order: with 5 entries, idx 0 shows cache entry 4 and idx 4 shows entry 0. An
    // idx of 5 or more also gives 0.
    _cellIndex = idx > count - 1 ? 0 : count - 1 - idx;
    // The range test still matters after that mapping: an empty cache gives index 0 with count 0,
    // and idx -1 with 5 entries gives 5. Both end as a null entry.
    const PlayerLeaderboardEntry* entry =
        _cellIndex >= 0 && _cellIndex < count ? &PF_GameData::totalLeaderboard[static_cast<size_t>(_cellIndex)] : nullptr;
    UpdateData(entry, "");
}

void MainLobbyLeaderBoardListItem::OnSelectItem() {
    if (onClicked) onClicked(this);
    ShowUserInfo();
}

void MainLobbyLeaderBoardListItem::ShowUserInfo() {
    if (!_lbEntry) return;
    // Passes the address of the row's own copy, whose contents the next UpdateData overwrites.
    GameController::Instance()->OnClickUserInfo(&*_lbEntry);
}

void MainLobbyLeaderBoardListItem::DoShowMe() {
    if (!_isMine || !transBase) return;
    if (transBase->transform().localPosition() == Vector3{0, 0, 0}) return;
    transBase->transform().SetLocalPosition({0, 0, 0});
    if (textPosition) textPosition->text = _rank;
}

void MainLobbyLeaderBoardListItem::DoHideMe() {
    // The row is moved by _goAwayPosition and stays active; DoShowMe or the next fill with a
    // Profile puts it back.
    if (_isMine && transBase) transBase->transform().SetLocalPosition(_goAwayPosition);
}

void MainLobbyLeaderBoardListItem::Build(GameObject& root) {
    RectTransform* rt = root.rectTransform();
    rt->sizeDelta = {400, 320};
    auto* item = root.AddComponent<MainLobbyLeaderBoardListItem>();
    GameObject* base = GameObject::CreateUI("Base", &root.transform());
    base->rectTransform()->StretchToParent();
    item->transBase = base;
    GameObject* profile = GameObject::CreateUI("RootProfile", &base->transform());
    profile->rectTransform()->StretchToParent();
    // Stays hidden until UpdateData receives an entry with a Profile, so an unfilled row shows no
    // placeholder contents.
    profile->SetActive(false);
    item->_goRootProfile = profile;
    Transform& p = profile->transform();
    Image* bg = PopupLayout::Panel("BG", p, {0, 0}, {380, 300}, Color::white());
    bg->SetSprite(ATLAS_UI, SPRITE_OTHER);
    item->_imageBG = bg;
    auto* button = bg->gameObject()->AddComponent<Button>();
    button->targetGraphic = bg;
    item->_button = button;
    item->textPosition = PopupLayout::Label("TextPosition", p, {-130, 110}, {100, 60}, 44, Color::white());
    item->_iconFlag = PopupLayout::Panel("IconFlag", p, {-140, 40}, {60, 40}, Color::white());
    item->Name = PopupLayout::Label("Name", p, {40, 40}, {260, 44}, 30, Color::white());
    item->_iconCar = PopupLayout::Panel("IconCar", p, {0, -30}, {200, 90}, Color::white());
    item->textPoint = PopupLayout::Label("TextPoint", p, {-40, -110}, {220, 40}, 30, Color::white());
    item->_imageTierBG = PopupLayout::Panel("ImageTier", p, {130, -110}, {60, 60}, Color::white());
}
