/*
 * Feeds the SDL audio device from the mixer and decodes clip files into float samples. Submitted
 * voices land in the mixer, and SDL's callback pulls mixed frames from it through the music hook.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "platform/core/Resources.h"

namespace drift {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // allowed_changes 0: SDL converts for us, so the hook always sees stereo float at 44.1 kHz.
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(44100));
    Mix_HookMusic(&SdlAudioOutput::Callback, out.get());
    return out;
}

// Undoes Open in reverse. The hook goes first, so the callback no longer reaches mixer_ when the
// members are destroyed after this body.
SdlAudioOutput::~SdlAudioOutput() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // A stereo float frame is 8 bytes, so an 8192-byte buffer asks for 1024 frames.
    out->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

std::shared_ptr<AudioClip> SdlAudioOutput::LoadClip(const std::string& name) {
    for (const char* ext : {".wav", ".ogg"}) {
        std::string path = Resources::ContentRoot() + "/Audio/" + name + ext;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        // A file that exists but does not decode falls through to the next extension.
        if (!chunk) continue;
        // Chunks come in the device format: stereo float.
        const float* f = reinterpret_cast<const float*>(chunk->abuf);
        // alen counts bytes; the samples are copied before the chunk is freed.
        std::vector<float> samples(f, f + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return std::make_shared<AudioClip>(name, SampleRate(), 2, std::move(samples));
    }
    return nullptr;
}

} // namespace drift
