#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Singleton.h"
#include "backend/data/AIRecordingFile.h"
#include "backend/data/RecordingData.h"
#include "backend/data/data_GameData.h"
#include "platform/result/Result.h"

// The game's static content that ships with it: one JSON document under the
// key "TAG_GAME_DATA" of the read-only keyed save file "ES/DataTable.bytes",
// loaded once during the start sequence and handed out list by list. Nothing
// writes it at run time; rows are shared and never changed. The rows' static
// finders search this table: it installs its `data` as data_GameData::Loaded()
// when it wakes.
class DataTable : public Singleton<DataTable> {
public:
    static constexpr const char* TAG_GAME_DATA = data_GameData::TAG_GAME_DATA;
    static constexpr const char* DATA_FILE = data_GameData::DATA_FILE;

    // The loaded table; empty (every list empty) until a load completes.
    data_GameData data;
    // The developer's store of bot recordings (set by the scene that wants it); none by default.
    std::optional<AIRecordingFile> aiRecordingFile;

    // Waits one frame, then reads the table and replaces `data` with it, then
    // calls back. A missing or unreadable file, or a document of the wrong
    // shape, is a packaging fault: it is logged, `data` stays as it was and the
    // callback never comes.
    void LoadData(std::function<void()> callback = nullptr);

    const data_ConstData& constData() const { return data.constData; }
    const std::vector<data_MissionInfo>& missionInfoList() const { return data.missionInfoList; }
    const std::vector<data_AttendationInfo>& attendationInfoList() const { return data.attendationInfoList; }
    const std::vector<data_LobbyEventInfo>& lobbyEventInfoList() const { return data.lobbyEventInfoList; }
    const std::vector<data_LeagueTierInfo>& leagueTierInfoList() const { return data.leagueTierInfoList; }
    const std::vector<data_GameTip>& gameTipList() const { return data.gameTipList; }
    const std::vector<data_FAQ>& faqList() const { return data.faqList; }
    const std::vector<data_ShopProduct>& shopProductList() const { return data.shopProductList; }
    const std::vector<data_Tutorial>& tutorialInfoList() const { return data.tutorialInfoList; }
    const std::vector<data_TrackInfo>& trackInfoList() const { return data.trackInfoList; }
    const std::vector<data_ParallaxInfo>& parallaxInfoList() const { return data.parallaxInfoList; }
    const std::vector<data_ParallaxSlot>& parallaxSlotList() const { return data.parallaxSlotList; }
    const std::vector<data_MailInfo>& mailInfoList() const { return data.mailInfoList; }
    const std::vector<data_AIInfo>& aiInfoList() const { return data.aiInfoList; }
    const std::vector<data_TierUpInfo>& tierUpInfoList() const { return data.tierUpInfoList; }
    const std::vector<data_BattlePassData>& battlePassDataList() const { return data.battlePassDataList; }
    const std::vector<data_ItemType>& itemTypeList() const { return data.itemTypeList; }
    const std::vector<data_LanguageCodeInfo>& languageCodeInfoList() const { return data.languageCodeInfoList; }
    const std::vector<std::vector<data_BattlePassInfo>>& battlePassLeagueInfoList() const {
        return data.battlePassLeagueInfoList;
    }
    const std::vector<std::vector<data_BattlePassInfo>>& battlePassWinInfoList() const {
        return data.battlePassWinInfoList;
    }
    const data_CarInfoDictionary& carInfoDictionary() const { return data.carInfoDictionary; }
    const std::vector<data_ShopPackageInfo>& ShopPackageInfoList() const { return data.shopPackageInfoList; }
    const std::vector<data_LootBoxBundleInfo>& lootBoxBundleInfoList() const { return data.lootBoxBundleInfoList; }

    // The first track of that rally key, or of that exact scene name; null when none.
    const data_TrackInfo* GetTrack(int key) const;
    const data_TrackInfo* GetTrack(const std::string& trackName) const;
    // A track picked uniformly at random (the game's random source); null on an empty list.
    const data_TrackInfo* GetRandomTrack() const;
    // The developer-made replay under the key of that track's bot recordings; null without a store.
    std::shared_ptr<RecordingData> GetRecording(const std::string& trackName, const std::string& key) const;
    // Whether the player is a bot: never.
    bool IsAI(const std::string& playerId) const;
    // Never answers a row: the old tutorial's step look-up always fails with
    // "[GetTutorial Cannt find tutorial index = <index>".
    drift::Result<const data_Tutorial*, std::string> GetTutorial(int index) const;

    void Awake() override;
    void OnDestroy() override;

private:
    drift::Routine LoadRoutine(std::function<void()> callback);
};
