/*
 * Declares the shared base of the step-by-step lessons and the eight lessons themselves. The base
 * owns the speech box, the marks, the step number and the running routine, while a lesson supplies
 * Script(), its reaction to taps and its name. Steps are named by an enum in each lesson but
 * stored in the base's plain int, so a number has meaning only within its own class: 1 is GoRace
 * in one lesson and ShowIndicator in another.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

// The earlier lesson set's eight dialogs, each opened by its class name. They share the speech
// box (pop-in 0.2 s back ease-out, background = preferred width + 120 by 200, pop-out 0.1 s), the
// tap mark and the full-screen tap area bound to OnClickToNext. Waits are scaled unless noted.
class LegacyLessonPopup : public KelDialog {
public:
    // References into the built tree, filled by BuildLesson. The shared helpers test them before
    // use.
    drift::Ref<drift::GameObject> _rtContents, _goMessage, _rtMessage, _rtMessageBG, _goMessageTab;
    drift::Ref<drift::GameObject> _goIndicator, _goIndicator2;
    drift::Ref<drift::Text> _textMessage;
    // Current step. Inform01 is 0 in each lesson's enum, so resetting to 0 restarts any of them.
    int _state = 0;
    // Pop-in time in seconds, which a lesson may change in its constructor.
    float _scaleInTime = 0.2f;

    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    // The message is ignored when `show` is false.
    void ShowMessage(bool show, const std::string& message = {});
    virtual void OnClickToNext() = 0;
    // Must match the name the dialog is registered under, because CloseSelf uses it to find the
    // dialog.
    virtual const char* Name() const = 0;

protected:
    // The opening sequence, started by OnShow. Later steps are separate routines started through
    // Run.
    virtual drift::Routine Script() = 0;
    void Run(drift::Routine r);
    void Tab(bool on);
    void Indicator(bool on, int which = 0);
    void Say(const std::string& key);
    // Closes itself by name after `realDelay` seconds of real time (0: now).
    void CloseSelf(float realDelay = 0);
    // The sequence now running; Run and OnHide stop it through this handle.
    drift::RoutineHandle _script;
};

class TutorialFirstRacingPopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, GoRace = 1 };
    // Leaves out the shared start pose, so the box and marks are not reset on enable.
    void OnEnableFS() override {}
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialFirstRacingPopup"; }

protected:
    drift::Routine Script() override;
};

class TutorialGoLootBoxPopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, GoOpenBox = 1 };
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialGoLootBoxPopup"; }

protected:
    drift::Routine Script() override;
};

class TutorialGoOptionPopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, GoOption = 1 };
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialGoOptionPopup"; }

protected:
    drift::Routine Script() override;
};

class TutorialOptionPopup : public LegacyLessonPopup {
public:
    // ShowIndicator covers the second message; the indicator itself lights up with the third, in
    // Inform02.
    enum class TutorialState { Inform01 = 0, ShowIndicator = 1, Inform02 = 2, GoPlay = 3 };
    // Start point of the ticket fly-in.
    drift::Ref<drift::GameObject> _parentItem;
    TutorialOptionPopup() { _scaleInTime = 0.25f; }
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialOptionPopup"; }

protected:
    drift::Routine Script() override;
    drift::Routine Granted();
};

class TutorialRallyInfoPopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, GoSchedule = 1 };
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialRallyInfoPopup"; }

protected:
    drift::Routine Script() override;
};

class TutorialRallySchedulePopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, Inform02 = 1, GoOut = 2 };
    drift::Ref<drift::GameObject> _rtFromGold;
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialRallySchedulePopup"; }

protected:
    drift::Routine Script() override;
};

class TutorialRivalInfoPopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, Inform02 = 1, PlayerInfo = 2, GoOut = 3 };
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialRivalInfoPopup"; }

protected:
    drift::Routine Script() override;
    // The second message, started by the first tap.
    drift::Routine Second();
};

class TutorialUpgradePopup : public LegacyLessonPopup {
public:
    enum class TutorialState { Inform01 = 0, SpawnItems = 1, Inform02 = 2, GoUpgrade = 3 };
    struct PopupData {
        std::function<void()> actionDoUpgrade; // kept, never run
    };
    drift::Ref<drift::GameObject> _parentItem1, _parentItem2;
    // Cells borrowed from _spawnPool, owed back through ReturnItems.
    std::vector<drift::Ref<drift::GameObject>> _spawnedItem;
    std::string _spawnPool;
    PopupData _popupData;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnHide() override;
    void OnClickToNext() override;
    const char* Name() const override { return "TutorialUpgradePopup"; }

protected:
    drift::Routine Script() override;
    drift::Routine SpawnScript();
    // Clears the reward cells and leads to GoUpgrade, the step in which a tap opens the upgrade.
    drift::Routine InputScript();
    void ReturnItems();
};

class LegacyLessonPopups {
public:
    static const std::vector<std::string>& Names();
    static void RegisterTemplates();
};
