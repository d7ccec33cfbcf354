#pragma once
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace drift {

// Stand-in for the guide character's skeletal animation: it keeps the named
// animation per track with its loop flag and time, raises `complete` each time
// an animation reaches its end (every cycle when looping), and is drawn as a
// placeholder card showing the animation's name.
class SkeletonAnimation : public Component {
public:
    struct TrackEntry {
        std::string animationName;
        bool loop = false;
        float trackTime = 0;
        float duration = 1;
        int completions = 0;
    };

    SkeletonAnimation();

    float timeScale = 1.0f;
    Color color = Color::white();
    Vector2 size{300, 500}; // the placeholder's size (UI units, or world units without a rect)
    float defaultDuration = 1.0f;

    TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
    TrackEntry* GetCurrent(int track);
    void ClearTracks() { tracks_.clear(); }
    void SetAnimationDuration(const std::string& name, float seconds) { durations_[name] = seconds; }
    // Track 0's animation name (empty when none).
    std::string animationName() const;
    bool loop() const;

    // (track, animation name) when an animation reaches its end.
    Event<int, const std::string&> complete;

    void Update() override;

private:
    std::map<int, TrackEntry> tracks_;
    std::map<std::string, float> durations_;
};

} // namespace drift
