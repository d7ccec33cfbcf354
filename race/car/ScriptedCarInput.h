#pragma once
#include <vector>

#include "platform/core/Core.h"
#include "race/car/CarInputSource.h"

// A car input that plays a fixed table of per-frame flags. It acts like the
// drift button together with the recorder: flags belong to one frame (counted
// from the start frame, 0 first), are read by the drift logic during that
// frame and cleared in the late step, where the clock then advances by the
// frame time. In Record mode (the player's car) it reports no spins,
// automatic releases or positions, as the recorder does; in Playback mode
// (replay cars) it reports all five inputs and the release position.
class ScriptedCarInput : public drift::Component, public CarInputSource {
public:
    enum Flag { Press = 1, Release = 2, Boost = 4, Spin360 = 8, AutoRelease = 16 };
    enum class Mode { Passthru, Record, Playback };

    struct Step {
        int frame = 0;
        int flags = 0;
        float progress = 0; // the recorded release position, for a replay's Release
    };

    // The table, in any order; steps of one frame are merged.
    void SetScript(std::vector<Step> steps);

    Mode mode() const { return _mode; }
    int frame() const { return _frame; }

    bool GetFingerDown() const override { return Has(Press); }
    bool GetFingerUp() const override { return Has(Release); }
    bool GetUsingBoost() const override { return Has(Boost); }
    bool GetSpin360() const override { return _mode == Mode::Playback && Has(Spin360); }
    bool GetAutoRelease() const override { return _mode == Mode::Playback && Has(AutoRelease); }
    float GetProgress() const override { return _mode == Mode::Playback ? _progress : 0.0f; }

    void NewRecording(int version) override;
    void Play() override;
    void Stop() override;
    float GetRecordTime() const override { return _recordTime; }

    void LateUpdate() override;

private:
    bool Has(int flag) const { return _mode != Mode::Passthru && (_flags & flag) != 0; }
    void Begin(Mode mode);
    void LoadFrame();

    std::vector<Step> _script;
    size_t _cursor = 0;
    Mode _mode = Mode::Passthru;
    int _frame = 0;
    int _flags = 0;
    float _progress = 0;
    float _recordTime = 0;
    int _version = 0;
};
