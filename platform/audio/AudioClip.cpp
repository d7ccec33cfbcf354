/*
 * Stores samples as given, raising a channel count below 1 to 1.
 */
#include "platform/audio/AudioClip.h"

namespace drift {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels < 1 ? 1 : channels), samples_(std::move(samples)) {}

} // namespace drift
