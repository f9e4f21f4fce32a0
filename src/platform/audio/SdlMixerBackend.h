#pragma once
// SdlMixerBackend: the backend that plays on the machine's sound device through
// SDL_mixer (the browser's Web Audio in the web build). Effects are decoded once
// at load and kept as chunks, each start takes a free channel of its own, and
// the music is streamed from its file and looped by the library. The device
// mixes in float at MixBus levels; a post-mix stage applies the Limiter.
//
// A device buffer of 512 frames at 48 kHz is 10.7 ms: a sound started by the
// game is in the next buffer the device asks for (bench/audio measures it).

#include <functional>
#include <memory>
#include <span>

#include "platform/audio/AudioBackend.h"

namespace Platform {

struct SdlMixerOptions {
    int sampleRate = 48000;
    int bufferFrames = 512;  // the device's buffer; the browser's audio wants 1024 or more
    // Called on SDL's audio thread with each buffer after the limiter, and its channels
    // (benchmarks and tests listen to the device's output through it).
    std::function<void(std::span<const float> samples, int channels)> onMixed;
};

// Opens the default sound device; null (logged) when there is none or it fails to start.
[[nodiscard]] std::unique_ptr<AudioBackend> MakeSdlMixerBackend(SdlMixerOptions options = {});

}  // namespace Platform
