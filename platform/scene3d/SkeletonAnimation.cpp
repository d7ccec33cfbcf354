/*
 * Advances each track by scaled frame time and raises `complete` only after the walk over the
 * track map has ended. SetAnimation copies the duration into the entry, so a later
 * SetAnimationDuration leaves an animation that is already playing unchanged.
 */
#include "platform/scene3d/SkeletonAnimation.h"

#include <vector>

#include "platform/core/Time.h"

namespace drift {

SkeletonAnimation::TrackEntry& SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    TrackEntry e;
    e.animationName = name;
    e.loop = loop;
    auto d = durations_.find(name);
    e.duration = d != durations_.end() ? d->second : defaultDuration;
    return tracks_[track] = e;
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::GetCurrent(int track) {
    auto it = tracks_.find(track);
    return it != tracks_.end() ? &it->second : nullptr;
}

std::string SkeletonAnimation::animationName() const {
    auto it = tracks_.find(0);
    return it != tracks_.end() ? it->second.animationName : std::string();
}

bool SkeletonAnimation::loop() const {
    auto it = tracks_.find(0);
    return it != tracks_.end() && it->second.loop;
}

void SkeletonAnimation::Update() {
    float dt = Time::deltaTime() * timeScale;
    // Copy the names first: a completion handler may set a new animation.
    std::vector<std::pair<int, std::string>> done;
    for (auto& [track, e] : tracks_) {
        if (!e.loop && e.completions > 0) continue;
        e.trackTime += dt;
        // trackTime keeps growing across cycles, so the next end lies at duration * (completions +
        // 1): for 0.5 s that is 0.5, 1.0, 1.5. One long frame can report several ends, and a
        // duration of zero never completes.
        while (e.duration > 0 && e.trackTime >= e.duration * static_cast<float>(e.completions + 1) - 1e-6f) {
            ++e.completions;
            done.emplace_back(track, e.animationName);
            if (!e.loop) {
                e.trackTime = e.duration;
                break;
            }
        }
    }
    for (auto& [track, name] : done) complete.Invoke(track, name);
}

} // namespace drift
