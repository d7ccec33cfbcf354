#pragma once
#include <memory>
#include <string>

#include "platform/scene3d/Texture.h"

// What the splash needs of a video player, so tests can script one.
class LogoPlayer {
public:
    virtual ~LogoPlayer() = default;
    virtual void SetUrl(const std::string& url) = 0;
    virtual void Prepare() = 0;
    virtual bool isPrepared() const = 0;
    // The file cannot be opened or decoded: it will never be prepared.
    virtual bool failed() const = 0;
    // Starts the picture and the sound.
    virtual void Play() = 0;
    virtual bool isPlaying() const = 0;
    virtual std::shared_ptr<drift::Texture> texture() const = 0;
};
