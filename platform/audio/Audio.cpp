/*
 * Keeps a table of voices, one slot per sound, and steps them once a frame. Playing a sound looks
 * up its settings and clip, fills a Voice and returns a handle made of a slot number and a
 * generation; handle calls go through Find, which rejects a handle whose voice has ended. Advance
 * moves the voices on, frees those that ended or lost their parent, and hands the ones past their
 * delay to the output as VoiceMix entries. The shared State has no lock, so calls must come from
 * one thread.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <map>

#include "platform/audio/AudioSynth.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {

// One slot of the table. Slots are reused after a voice ends, so generation tells the tenants
// apart for handles, while id identifies the instance to the output.
struct Voice {
    bool used = false;
    uint32_t generation = 0;
    uint64_t id = 0;
    std::string name;
    std::string category;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioStream> stream;
    Ref<GameObject> parent;
    // A null parent alone could mean either a destroyed object or none at all. This flag lets
    // Advance stop the first kind and play on with the second.
    bool hasParent = false;
    float volume = 1, pitch = 1;
    double delay = 0;
    double position = 0;
    bool loop = false;
    bool paused = false;
    bool spatial = false;
    float minDistance = 1, maxDistance = 100;
};

struct Category {
    float volume = 1;
    bool paused = false;
};

struct State {
    std::vector<Voice> voices;
    uint32_t nextGeneration = 1;
    uint64_t nextId = 1;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::map<std::string, AudioClipInfo> infos;
    std::map<std::string, Category> categories;
    AudioHandle music;
    Ref<GameObject> listener;
    std::unique_ptr<AudioOutput> output = std::make_unique<NullAudioOutput>();
    bool hooked = false;
    std::vector<VoiceMix> mixScratch;
};

State& S() {
    static State s;
    return s;
}

void DefaultCategories(State& s) {
    s.categories.clear();
    s.categories[Audio::kMusic];
    s.categories[Audio::kSound];
    s.categories[Audio::kUISound];
}

// Creates an unknown category at volume 1, unpaused, so even a query adds an entry. The reference
// stays good while others are added, as std::map does not move its elements.
Category& Cat(const std::string& name) {
    auto& s = S();
    if (s.categories.empty()) DefaultCategories(s);
    return s.categories[name];
}

bool Paused(const Voice& v) { return v.paused || Cat(v.category).paused; }

// With minDistance 5, a parent 20 units away gives 5 / 20 = 0.25. The curve does not reach zero by
// itself, so maxDistance cuts it off. A sound that is not spatial, or a missing listener or
// parent, gives full volume.
float Falloff(const Voice& v) {
    auto& s = S();
    GameObject* listener = s.listener.Get();
    GameObject* parent = v.parent.Get();
    if (!v.spatial || !listener || !parent) return 1.0f;
    float d = Vector3::Distance(listener->transform().position(), parent->transform().position());
    if (d <= v.minDistance) return 1.0f;
    if (d >= v.maxDistance) return 0.0f;
    return v.minDistance / d;
}

// Volume is clamped here and not in SetVolume, so volume() gives back the raw value. For example,
// 0.8 in a category at 0.5 with falloff 0.25 is heard at 0.1.
float Gain(const Voice& v) {
    if (Paused(v)) return 0.0f;
    return std::clamp(v.volume, 0.0f, 1.0f) * Cat(v.category).volume * Falloff(v);
}

// Also drops the clip, stream and parent references. Generation returns to 0, which Find rejects,
// so handles to this voice go empty at once.
void Release(Voice& v) {
    v = Voice{};
}

} // namespace

// ---- handles ----

static Voice* Find(uint32_t slot, uint32_t generation) {
    // The pointer is good only until a voice is added or Reset runs, since either may move or
    // destroy the elements; do not keep it.
    auto& s = S();
    if (generation == 0 || slot >= s.voices.size()) return nullptr;
    Voice& v = s.voices[slot];
    return v.used && v.generation == generation ? &v : nullptr;
}

bool AudioHandle::IsValid() const { return Find(slot_, generation_) != nullptr; }
bool AudioHandle::isPlaying() const {
    Voice* v = Find(slot_, generation_);
    return v && !Paused(*v);
}
bool AudioHandle::isPaused() const {
    Voice* v = Find(slot_, generation_);
    return v && Paused(*v);
}
void AudioHandle::SetPaused(bool paused) {
    if (Voice* v = Find(slot_, generation_)) v->paused = paused;
}
// The reference points into the voice, so copy it before the voice can end or the table can grow.
const std::string& AudioHandle::name() const {
    static const std::string empty;
    Voice* v = Find(slot_, generation_);
    return v ? v->name : empty;
}
float AudioHandle::volume() const {
    Voice* v = Find(slot_, generation_);
    return v ? v->volume : 0.0f;
}
void AudioHandle::SetVolume(float value) {
    if (Voice* v = Find(slot_, generation_)) v->volume = value;
}
float AudioHandle::pitch() const {
    Voice* v = Find(slot_, generation_);
    return v ? v->pitch : 1.0f;
}
void AudioHandle::SetPitch(float value) {
    if (Voice* v = Find(slot_, generation_)) v->pitch = value < 0 ? 0 : value;
}
float AudioHandle::effectiveVolume() const {
    Voice* v = Find(slot_, generation_);
    return v ? Gain(*v) : 0.0f;
}
GameObject* AudioHandle::parent() const {
    Voice* v = Find(slot_, generation_);
    return v ? v->parent.Get() : nullptr;
}
void AudioHandle::Stop() {
    if (Voice* v = Find(slot_, generation_)) Release(*v);
}

// ---- clips ----

void Audio::RegisterClip(const std::string& name, std::shared_ptr<const AudioClip> clip, const AudioClipInfo& info) {
    S().clips[name] = std::move(clip);
    S().infos[name] = info;
}

void Audio::SetClipInfo(const std::string& name, const AudioClipInfo& info) { S().infos[name] = info; }

AudioClipInfo Audio::ClipInfo(const std::string& name) {
    auto& s = S();
    auto it = s.infos.find(name);
    return it != s.infos.end() ? it->second : AudioSynth::DefaultInfo(name);
}

std::shared_ptr<const AudioClip> Audio::Clip(const std::string& name) {
    auto& s = S();
    auto it = s.clips.find(name);
    if (it != s.clips.end()) return it->second;
    // The result is cached under the name, so loading or synthesis is not repeated until SetOutput
    // or Reset clears the cache.
    std::shared_ptr<const AudioClip> clip = s.output->LoadClip(name);
    if (!clip) clip = AudioSynth::Make(name, s.output->SampleRate());
    s.clips[name] = clip;
    return clip;
}

// ---- instances ----

static AudioHandle NewVoice(Voice v) {
    auto& s = S();
    size_t slot = 0;
    while (slot < s.voices.size() && s.voices[slot].used) ++slot;
    if (slot == s.voices.size()) s.voices.emplace_back();
    v.used = true;
    v.generation = s.nextGeneration++;
    // After the counter wraps, 0 is skipped because it marks an empty handle.
    if (s.nextGeneration == 0) s.nextGeneration = 1;
    v.id = s.nextId++;
    s.voices[slot] = std::move(v);
    return AudioHandle(static_cast<uint32_t>(slot), s.voices[slot].generation);
}

AudioHandle Audio::Play(const std::string& name, GameObject* parent, float volume, float delay) {
    EnsureHooked();
    if (parent && (!parent->IsAlive() || !parent->activeInHierarchy())) return {};
    AudioClipInfo info = ClipInfo(name);
    // Paused copies do not count towards the cap, and a cap of 0 or less means no limit.
    if (info.maxInstances > 0 && CountPlaying(name) >= info.maxInstances) return {};
    Voice v;
    v.name = name;
    v.category = info.category;
    v.clip = Clip(name);
    v.parent = parent;
    v.hasParent = parent != nullptr;
    v.volume = volume;
    v.delay = delay > 0 ? delay : 0;
    v.loop = info.loop;
    v.spatial = info.spatial;
    v.minDistance = info.minDistance;
    v.maxDistance = info.maxDistance;
    return NewVoice(std::move(v));
}

// Unlike Play, this has no instance cap and does not turn down an inactive parent; Advance frees
// such a voice on its next step.
AudioHandle Audio::PlayStream(std::shared_ptr<AudioStream> stream, const std::string& category, float volume, GameObject* parent) {
    EnsureHooked();
    if (!stream) return {};
    Voice v;
    v.name = "(stream)";
    v.category = category;
    v.stream = std::move(stream);
    v.parent = parent;
    v.hasParent = parent != nullptr;
    v.volume = volume;
    v.loop = true; // ends only when stopped
    return NewVoice(std::move(v));
}

void Audio::StopByName(const std::string& name) {
    for (auto& v : S().voices)
        if (v.used && v.name == name) Release(v);
}

int Audio::CountPlaying(const std::string& name) {
    int n = 0;
    for (auto& v : S().voices)
        if (v.used && v.name == name && !Paused(v)) ++n;
    return n;
}

void Audio::StopAll() {
    for (auto& v : S().voices)
        if (v.used) Release(v);
}

void Audio::PauseAll() {
    for (auto& v : S().voices)
        if (v.used) v.paused = true;
}

// Clears the voices' own flags only; a category paused with PauseCategory stays silent.
void Audio::UnPauseAll() {
    for (auto& v : S().voices)
        if (v.used) v.paused = false;
}

std::vector<AudioHandle> Audio::Instances() {
    std::vector<AudioHandle> out;
    auto& s = S();
    for (size_t i = 0; i < s.voices.size(); ++i)
        if (s.voices[i].used) out.push_back(AudioHandle(static_cast<uint32_t>(i), s.voices[i].generation));
    return out;
}

// ---- categories ----

void Audio::SetCategoryVolume(const std::string& category, float volume) { Cat(category).volume = std::clamp(volume, 0.0f, 1.0f); }
float Audio::CategoryVolume(const std::string& category) { return Cat(category).volume; }
void Audio::PauseCategory(const std::string& category) { Cat(category).paused = true; }
void Audio::ResumeCategory(const std::string& category) { Cat(category).paused = false; }
bool Audio::IsCategoryPaused(const std::string& category) { return Cat(category).paused; }

// ---- music ----

AudioHandle Audio::PlayMusic(const std::string& name, GameObject* parent, float volume) {
    EnsureHooked();
    StopMusic();
    auto& s = S();
    // Clip would choose the placeholder from words in the name, so a track with a plain title
    // could come out as a short beep. Here Kind::Music is forced. A clip already cached under the
    // name is used as it is.
    if (!s.clips.count(name)) {
        std::shared_ptr<const AudioClip> clip = s.output->LoadClip(name);
        s.clips[name] = clip ? clip : AudioSynth::Make(name, AudioSynth::Kind::Music, s.output->SampleRate());
    }
    Voice v;
    v.name = name;
    v.category = kMusic;
    v.clip = s.clips[name];
    v.parent = parent;
    v.hasParent = parent != nullptr;
    v.volume = volume;
    v.loop = true;
    s.music = NewVoice(std::move(v));
    return s.music;
}

void Audio::StopMusic() {
    S().music.Stop();
    S().music = {};
}

void Audio::PauseMusic() {
    if (Voice* v = Find(S().music.slot_, S().music.generation_)) v->paused = true;
}

void Audio::UnPauseMusic() {
    if (Voice* v = Find(S().music.slot_, S().music.generation_)) v->paused = false;
}

AudioHandle Audio::Music() { return S().music.IsValid() ? S().music : AudioHandle{}; }
std::string Audio::CurrentMusicName() { return S().music.name(); }

// ---- listener and output ----

void Audio::SetListener(GameObject* listener) { S().listener = listener; }
GameObject* Audio::Listener() { return S().listener.Get(); }

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    auto& s = S();
    s.output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    s.clips.clear(); // resample placeholders at the new output's rate
}

AudioOutput& Audio::Output() { return *S().output; }

// ---- frame step ----

void Audio::Advance(double seconds) {
    auto& s = S();
    s.mixScratch.clear();
    for (auto& v : s.voices) {
        if (!v.used) continue;
        if (v.hasParent) {
            GameObject* p = v.parent.Get();
            if (!p || !p->activeInHierarchy()) {
                Release(v);
                continue;
            }
        }
        if (!Paused(v)) {
            double dt = seconds;
            // With 0.01 s of delay left and a 0.016 s step, delay becomes -0.006, so the sound
            // starts 0.006 s in and keeps the part of the frame after its start. A remainder below
            // 1e-9 counts as over, so rounding does not cost another frame.
            if (v.delay > 0) {
                v.delay -= dt;
                if (v.delay > 1e-9) continue;
                dt = -v.delay;
                v.delay = 0;
            }
            v.position += dt * v.pitch;
            // A stream has no clip and so does not end here. The position of a looping voice keeps
            // growing past the clip length.
            if (!v.loop && v.clip && v.position >= v.clip->length()) {
                Release(v);
                continue;
            }
        } else if (v.delay > 0) {
            // Paused while still waiting: the delay stands still and the output is not told of the
            // voice yet.
            continue;
        }
        VoiceMix m;
        m.id = v.id;
        m.clip = v.clip;
        m.stream = v.stream;
        m.gain = Gain(v);
        m.pitch = v.pitch;
        m.loop = v.loop;
        m.paused = Paused(v);
        m.startPosition = v.position;
        s.mixScratch.push_back(std::move(m));
    }
    s.output->Submit(s.mixScratch);
}

void Audio::EnsureHooked() {
    auto& s = S();
    if (s.hooked) return;
    s.hooked = true;
    // Hooks outlive Engine::Reset, so this is installed once per process.
    Engine::AddHook(FrameHook::Render, [] { Audio::Advance(Time::unscaledDeltaTime()); });
}

// The generation and id counters run on, so a handle from before the reset cannot match a new
// voice in the same slot. hooked stays true as well, or the next play would add a second hook and
// time would run double.
void Audio::Reset() {
    auto& s = S();
    s.voices.clear();
    s.clips.clear();
    s.infos.clear();
    DefaultCategories(s);
    s.music = {};
    s.listener.Reset();
    s.output->Submit({});
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, +[] {
    // Swapped first, so that the empty Submit inside Reset goes to the silent output and not to
    // the one being dropped.
    drift::Audio::SetOutput(nullptr); // the silent output
    drift::Audio::Reset();
});
} // namespace
