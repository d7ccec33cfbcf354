#pragma once
#include <functional>
#include <memory>

#include "app/dialog/KelDialog.h"
#include "backend/data/RecordingData.h"
#include "race/report/RacingReport.h"

// Stand-in for the race result dialog until it lands: both times, win or
// loss, league points and experience, "again" (RestartRace on the race
// channel) and the close action (the flow's FinishRace). Pooled in "PopupGame";
// opened as a page; its template (racehud/) lays it out and binds the buttons.
// The keys: Return races again, Escape closes.
class RaceResultPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "RaceResultPopup";

    struct PopupData {
        int distance = 0;
        RacingReport report;
        std::shared_ptr<RecordingData> mine;
        std::shared_ptr<RecordingData> rival;
        std::function<void()> reportAction;
        std::function<void()> closeAction;
    };

    std::function<void(const std::string&)> _text; // the result text (set by the template)
    // The experience bar, run when shown (set by the template, which holds the bar).
    std::function<void(const RacingReport&)> _runExp;
    PopupData _data;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void Update() override;
    void OnClickAgain();
    void OnClickClose();
    // The dialog's text as shown.
    std::string Summary() const;
};
