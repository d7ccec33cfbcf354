#pragma once
#include <cstdint>
#include <string>

#include "app/overlay/FrameRateSettings.h"
#include "backend/data/SharedEnums.h"

// The device-local settings record in the preferences store: volumes, language,
// control side, display flags, driving mode, the last sign-in with its custom id,
// the terms agreement, the store-review state and per-id dates. It also applies
// the device set-ups (resolution, frame rate, drag threshold) and is the frame-rate
// settings screens ask for (installed with FrameRateSettings::SetCurrent when the
// application controller creates it). Every property setter saves the whole record;
// the store writes through, so nothing is flushed here. Main thread only.
class SystemOption : public FrameRateSettings {
public:
    using LanguageType = GameEnums::LanguageType;
    enum class QualityType : int { High = 0, Medium = 1, Low = 2 };
    // LKey: drift button left, boost right; RKey the other way round.
    enum class ControllType : int { LKey = 0, RKey = 1 };

    float DEFAULT_VOLUME_MUSIC = 0.6f;
    float DEFAULT_VOLUME_SOUND = 0.8f;
    static constexpr float inchToCm = 2.54f;
    float dragThresholdCM = 0.5f;

    // Properties. Each setter stores its field and saves the record, except Language.
    int Language() const { return static_cast<int>(_selectedLanguage); }
    void SetLanguage(int language) { _selectedLanguage = static_cast<LanguageType>(language); }
    bool HideDriftGauge() const { return _hideShortBoostGauge; }
    void SetHideDriftGauge(bool value);
    bool HideGarageGuide() const { return _hideGarageGuide; }
    void SetHideGarageGuide(bool value);
    bool HideGhostCar() const { return _hideGhostCar; }
    void SetHideGhostCar(bool value);
    bool ExpertMode() const { return _expertMode; }
    void SetExpertMode(bool value);
    // LoginController::LoginType as stored.
    int LoginType() const { return _loginType; }
    void SetLoginType(int value);
    const std::string& LoginArg() const { return _loginArg; }
    void SetLoginArg(const std::string& value);
    // Ticks of the account-creation time; the setter does nothing once "CreateAccountTime" is stored.
    std::int64_t CreateAccountTime() const { return createAccountTime; }
    void SetCreateAccountTime(std::int64_t ticks);
    int GraphicQuality() const { return static_cast<int>(_qualityType); }
    // Also runs SetupResolution.
    void SetGraphicQuality(int value);
    int controllType() const { return static_cast<int>(_controllType); }
    void SetcontrollType(int value);
    bool BgmMute() const { return false; }

    void Save();
    // Reads the record; applies the volumes and the stored language.
    void Load();

    float GetMusicVolue() const;
    float GetSoundVolue() const;
    // Sets the audio facade's volume; with `needUpdate` also stores "Music" / "Sound".
    void SetMusicVolume(float volume, bool needUpdate);
    void SetSoundVolume(float volume, bool needUpdate);

    bool GetTermOfUse() const;
    void SetTermOfUse();
    int GetReviewState() const { return _reviewState; }
    void SetReviewState(int state);

    // Today's UTC midnight under "DoNotShowAgain" + id.
    void SetDoNowShowAgain(const std::string& id);
    // True from the day the id was first asked or set until `dayCount` days after that
    // midnight; an id never asked starts its period today (the key is created).
    bool GetDoNowShowAgain(const std::string& id, int dayCount);
    // The same answer without creating the key: an absent key answers false and stores
    // nothing (the operator notices ask this way).
    bool PeekDoNowShowAgain(const std::string& id, int dayCount) const;
    // False unless the progress record holds the stored-data entry id + "_Notify"
    // (ShopItemController::NOTIFY_KEY); else GetDoNowShowAgain(id, dayCount).
    bool GetDoNowShowAgainForLimitedDeal(const std::string& id, int dayCount);

    void SaveTime(const std::string& id, std::int64_t ticks);
    // The stored ticks, 0 when absent or not a number.
    std::int64_t GetSaveTime(const std::string& id) const;
    void SaveData(const std::string& id, int data);
    int GetSaveData(const std::string& id) const;

    // Screen sleep after 180 s; full-screen rendering 1080 pixels high at the screen's ratio.
    void SetupResolution();
    void SetupFullFPS() override;
    void SetupHalfFPS() override;
    // dragThresholdCM x dpi / inchToCm pixels, truncated.
    void SetDragThreshold();

private:
    LanguageType _selectedLanguage = LanguageType::None;
    bool _hideShortBoostGauge = false;
    bool _hideGarageGuide = false;
    bool _hideGhostCar = false;
    bool _expertMode = false;
    int _loginType = 0;
    std::string _loginArg;
    std::int64_t createAccountTime = 0;
    int _reviewState = 0;
    QualityType _qualityType = QualityType::High;
    ControllType _controllType = ControllType::LKey;
};
