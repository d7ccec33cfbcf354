/*
 * Turns the latest submitted voices into one stereo buffer. SetVoices replaces the set but keeps
 * the progress of instances it already knows by id; Mix then advances each clip's cursor or pulls
 * from its stream. One mutex covers both, since they share the playing table across threads.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace drift {

void AudioMixer::SetVoices(const std::vector<VoiceMix>& voices) {
    std::lock_guard lock(mutex_);
    std::unordered_map<uint64_t, Playing> next;
    next.reserve(voices.size());
    for (const auto& v : voices) {
        auto it = playing_.find(v.id);
        if (it != playing_.end()) {
            // The copy keeps cursor, appliedGain and finished. A fresh entry would jump back to
            // startPosition and lose the gain ramp.
            Playing p = it->second;
            p.mix = v;
            next.emplace(v.id, p);
        } else {
            Playing p;
            p.mix = v;
            if (v.clip) p.cursor = v.startPosition * v.clip->sampleRate();
            p.appliedGain = v.gain; // first buffer: no fade from zero, starts are sharp anyway
            next.emplace(v.id, p);
        }
    }
    playing_.swap(next);
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [id, p] : playing_) {
        if (p.finished || p.mix.paused) continue;
        float g0 = p.appliedGain, g1 = p.mix.gain;
        p.appliedGain = g1;
        if (g0 <= 0 && g1 <= 0) {
            // Silent instances still move on, so they stay in step when they become audible.
            if (p.mix.clip) p.cursor += frames * p.mix.pitch * p.mix.clip->sampleRate() / sampleRate_;
            continue;
        }
        if (p.mix.stream) {
            scratch_.resize(static_cast<size_t>(frames) * 2);
            size_t got = p.mix.stream->Pull(scratch_.data(), static_cast<size_t>(frames));
            for (size_t i = 0; i < got; ++i) {
                float g = g0 + (g1 - g0) * static_cast<float>(i) / static_cast<float>(frames);
                out[i * 2] += scratch_[i * 2] * g;
                out[i * 2 + 1] += scratch_[i * 2 + 1] * g;
            }
            continue;
        }
        const AudioClip* clip = p.mix.clip.get();
        if (!clip || clip->frames() < 2) continue;
        const double len = static_cast<double>(clip->frames());
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by
        // 0.5, and the fraction drives the interpolation below.
        const double step = std::max(0.0f, p.mix.pitch) * clip->sampleRate() / static_cast<double>(sampleRate_);
        for (int i = 0; i < frames; ++i) {
            if (p.cursor >= len) {
                if (!p.mix.loop) { p.finished = true; break; }
                // Uses fmod and not a single subtraction, since with a high pitch and a short clip
                // one step can pass the end several times.
                p.cursor = std::fmod(p.cursor, len);
            }
            size_t f0 = static_cast<size_t>(p.cursor);
            // After the last frame a loop blends into frame 0; a one-shot holds its last frame, so
            // the read stays in range.
            size_t f1 = f0 + 1 < clip->frames() ? f0 + 1 : (p.mix.loop ? 0 : f0);
            float t = static_cast<float>(p.cursor - static_cast<double>(f0));
            float g = g0 + (g1 - g0) * static_cast<float>(i) / static_cast<float>(frames);
            for (int ch = 0; ch < 2; ++ch) {
                float s = clip->Sample(f0, ch) + (clip->Sample(f1, ch) - clip->Sample(f0, ch)) * t;
                out[i * 2 + ch] += s * g;
            }
            p.cursor += step;
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace drift
