#pragma once

// Where a race car's drift logic reads its inputs: the input recorder on every
// race car (the drift button while recording the player, a recording's events
// for a replay) or a scripted source in tests and benchmarks. The car finds it
// as a component of its own object.
//
// Each query answers for the current frame; all answer false (0) when stopped.
class CarInputSource {
public:
    virtual ~CarInputSource() = default;

    virtual bool GetFingerDown() const = 0;
    virtual bool GetFingerUp() const = 0;
    virtual bool GetUsingBoost() const = 0;
    // Only replays report spins and automatic releases: a recorded car decides them itself.
    virtual bool GetSpin360() const = 0;
    virtual bool GetAutoRelease() const = 0;
    // A replay's recorded position (laps plus lap fraction) of the release handed out now.
    virtual float GetProgress() const = 0;

    // The player's car at the start: record from here, clock at 0.
    virtual void NewRecording(int version) = 0;
    // A replay car at the start: play its recording from the beginning.
    virtual void Play() = 0;
    // Stops recording or playing; the queries answer false from now on.
    virtual void Stop() = 0;
    // The goal's hand-over: the recording clock, the sum of the frame times from
    // the start frame up to, not including, the current frame.
    virtual float GetRecordTime() const = 0;
};
