/*
 * Builds placeholder sounds from nothing but a name and a sample rate. KindOf picks a family of
 * sound by words in the name, NameHash turns the name into a number, and the generator for that
 * family derives details such as pitch or length from it, so different names can sound different.
 * Make wraps the result as a mono clip; DefaultInfo uses the same KindOf, so the default settings
 * match the sound.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/random/NameHash.h"
#include "platform/random/SeededStream.h"

namespace drift {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool HasAny(const std::string& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

std::vector<float> Tone(uint32_t h, int rate) {
    // A hash of 0 gives 440 Hz, 0.12 s and a glide of 1.5; the ranges are 440 to 1319 Hz and 0.12
    // to 0.39 s.
    double freq = 440.0 + (h % 880);
    double seconds = 0.12 + ((h >> 10) % 28) / 100.0;
    double glide = ((h >> 16) % 3) == 0 ? 1.5 : 1.0; // some ids chirp upwards
    size_t n = static_cast<size_t>(seconds * rate);
    std::vector<float> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double f = freq * (1.0 + (glide - 1.0) * t / seconds);
        // Phase is summed step by step because f changes; taking sin of f times t would bend the
        // pitch further than f says.
        phase += kTwoPi * f / rate;
        // The 5 ms rise avoids a click at the start; the decay has fallen to exp(-4), about 0.02,
        // by the end.
        double env = std::min(1.0, t / 0.005) * std::exp(-4.0 * t / seconds);
        out[i] = static_cast<float>(0.5 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
    }
    return out;
}

std::vector<float> NoiseBurst(uint32_t h, int rate) {
    double seconds = 0.25 + ((h >> 8) % 35) / 100.0;
    size_t n = static_cast<size_t>(seconds * rate);
    std::vector<float> out(n);
    SeededStream noise(h);
    float low = 0;
    float smooth = 0.05f + static_cast<float>((h >> 4) % 40) / 100.0f; // darker or brighter
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        low += (noise.Signed() - low) * smooth;
        double env = std::min(1.0, t / 0.003) * std::exp(-6.0 * t / seconds);
        // Smoothing lowers the noise level, more so for a small smooth, so the division lifts dark
        // bursts back up.
        out[i] = static_cast<float>(0.8 * env * low / std::sqrt(smooth));
    }
    return out;
}

std::vector<float> NoiseLoop(uint32_t h, int rate) {
    size_t n = static_cast<size_t>(rate); // one second
    std::vector<float> out(n);
    SeededStream noise(h);
    float band = 0, low = 0;
    for (size_t i = 0; i < n; ++i) {
        float x = noise.Signed();
        low += (x - low) * 0.3f;
        band += ((x - low) - band) * 0.5f; // crude band-pass: a hiss, not a rumble
        out[i] = 0.35f * band;
    }
    // Crossfade the seam so the loop does not click.
    size_t fade = static_cast<size_t>(rate * 0.02);
    // Sample 0 becomes the old sample n - fade, which follows the last one kept, so the wrap runs
    // on smoothly. At 44100 Hz, 882 samples are blended and 43218 remain.
    for (size_t i = 0; i < fade; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(fade);
        out[i] = out[i] * t + out[n - fade + i] * (1 - t);
    }
    out.resize(n - fade);
    return out;
}

std::vector<float> EngineLoop(uint32_t h, int rate) {
    // Whole periods in one second so the loop is seamless; pitch 1 is idle.
    int f0 = 50 + static_cast<int>(h % 20);
    size_t n = static_cast<size_t>(rate);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double p = kTwoPi * f0 * t;
        double s = 0;
        // Harmonic k has strength 1/k, with the even ones cut to 0.6 of that: 1, 0.3, 0.33 and so
        // on.
        for (int k = 1; k <= 8; ++k) s += std::sin(k * p) / k * (k % 2 ? 1.0 : 0.6);
        double firing = 0.75 + 0.25 * std::sin(p * 0.5); // uneven cylinders
        out[i] = static_cast<float>(0.3 * s * firing);
    }
    return out;
}

std::vector<float> Music(uint32_t h, int rate) {
    static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const double beat = 0.25;
    const int notes = 16; // four seconds
    double root = 196.0 * std::pow(2.0, (h % 7) / 12.0);
    size_t n = static_cast<size_t>(notes * beat * rate);
    std::vector<float> out(n);
    SeededStream pick(h);
    for (int k = 0; k < notes; ++k) {
        // If Signed gives 0.25, the index is 5 and step is 12, an octave up. The % 8 keeps an
        // index of 8 inside the table.
        int step = scale[static_cast<unsigned>(pick.Signed() * 4 + 4) % 8];
        double f = root * std::pow(2.0, step / 12.0);
        double bass = root / 2 * ((k / 4) % 2 ? 1.335 : 1.0);
        size_t start = static_cast<size_t>(k * beat * rate), len = static_cast<size_t>(beat * rate);
        for (size_t i = 0; i < len && start + i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / beat);
            double tri = 2.0 / 3.14159 * std::asin(std::sin(kTwoPi * f * t));
            // The bass uses time since the start of the track, so its wave is not restarted at
            // each note as the melody's is.
            double tt = static_cast<double>(start + i) / rate;
            out[start + i] = static_cast<float>(0.25 * env * tri + 0.12 * std::sin(kTwoPi * bass * tt));
        }
    }
    return out;
}

} // namespace

// Order matters, as the first match wins: "CrashMusic" is a noise burst. "EngineStart" is kept out
// of the engine loop by the second test and ends as a plain Tone.
AudioSynth::Kind AudioSynth::KindOf(const std::string& name) {
    std::string l = Lower(name);
    if (HasAny(l, {"engine"}) && !HasAny(l, {"start", "stop", "off"})) return Kind::EngineLoop;
    if (HasAny(l, {"screech", "skid", "tire", "tyre"})) return Kind::NoiseLoop;
    if (HasAny(l, {"bang", "burst", "boost", "crash", "swipe", "explo", "whoosh"})) return Kind::NoiseBurst;
    if (HasAny(l, {"music", "bgm"})) return Kind::Music;
    return Kind::Tone;
}

std::shared_ptr<AudioClip> AudioSynth::Make(const std::string& name, int sampleRate) {
    return Make(name, KindOf(name), sampleRate);
}

std::shared_ptr<AudioClip> AudioSynth::Make(const std::string& name, Kind kind, int sampleRate) {
    uint32_t h = NameHash(name);
    std::vector<float> s;
    switch (kind) {
    case Kind::Tone: s = Tone(h, sampleRate); break;
    case Kind::NoiseBurst: s = NoiseBurst(h, sampleRate); break;
    case Kind::NoiseLoop: s = NoiseLoop(h, sampleRate); break;
    case Kind::EngineLoop: s = EngineLoop(h, sampleRate); break;
    case Kind::Music: s = Music(h, sampleRate); break;
    }
    return std::make_shared<AudioClip>(name, sampleRate, 1, std::move(s));
}

AudioClipInfo AudioSynth::DefaultInfo(const std::string& name) {
    AudioClipInfo info;
    switch (KindOf(name)) {
    case Kind::EngineLoop:
    case Kind::NoiseLoop: info.loop = true; break;
    // Music is capped at one copy, where the other kinds keep the default of 3.
    case Kind::Music: info.loop = true; info.category = "Music"; info.maxInstances = 1; break;
    default: break;
    }
    return info;
}

} // namespace drift
