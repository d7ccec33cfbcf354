#include "app/audio/AudioContainer.h"

#include "app/audio/AudioManager.h"
#include "platform/audio/Audio.h"

using namespace drift;

namespace {
// Button clicks and popup sounds follow the UI volume; every other effect the
// effects volume.
bool IsUISound(AudioManager::SoundName name) {
    using S = AudioManager::SoundName;
    switch (name) {
    case S::ButtonClick:
    case S::Click:
    case S::Selection:
    case S::PopInstanceToast:
    case S::PopupOpen:
    case S::PopupClose:
    case S::LootBoxClick:
        return true;
    default:
        return false;
    }
}

// The car sounds that run until stopped: the engines and the tyre screech.
bool IsLooping(AudioManager::SoundName name) {
    using S = AudioManager::SoundName;
    return name == S::Engine01 || name == S::Engine01_UI || name == S::Tirescreech;
}
} // namespace

void AudioContainer::Awake() {
    for (const Entry& e : entries) {
        AudioClipInfo info = Audio::ClipInfo(e.id);
        info.category = e.category;
        info.loop = e.loop;
        Audio::SetClipInfo(e.id, info);
    }
}

void AudioContainer::RegisterTemplate() {
    Resources::RegisterTemplate(TemplatePath, [](GameObject& root) {
        AudioContainer* container = root.AddComponent<AudioContainer>();
        for (int i = 0; i < AudioManager::SoundNameCount; ++i) {
            const auto name = static_cast<AudioManager::SoundName>(i);
            container->entries.push_back({AudioManager::NameOf(name), IsUISound(name) ? Audio::kUISound : Audio::kSound, IsLooping(name)});
        }
        // The older single-sound car engine's clip.
        container->entries.push_back({"i4_high", Audio::kSound, true});
        for (int i = 0; i < AudioManager::MusicNameCount; ++i)
            container->entries.push_back({AudioManager::NameOf(static_cast<AudioManager::MusicName>(i)), Audio::kMusic, true});
    });
}
