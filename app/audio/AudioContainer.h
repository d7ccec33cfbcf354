#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"

// The audio package's configuration carried by the "Prefabs/Instance/AudioContainer"
// template: every audio id with its volume category. It hands the entries to
// the audio package when it wakes.
class AudioContainer : public drift::Component {
public:
    struct Entry {
        std::string id;
        std::string category; // "Sound", "UISound" or "Music"
        bool loop = false;
    };
    std::vector<Entry> entries;

    void Awake() override;

    // The template: one entry for every sound and music id.
    static void RegisterTemplate();
    static constexpr const char* TemplatePath = "Prefabs/Instance/AudioContainer";
};
