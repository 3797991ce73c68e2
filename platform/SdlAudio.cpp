#include "SdlServices.h"

#include "engine/audio/sdl/SdlMixerAudioBackend.h"

namespace {

std::unique_ptr<engine::AudioBackend> openMixer(std::string* reason) {
    return engine::SdlMixerAudioBackend::open(reason);
}

constexpr SdlAudio kAudio = {&openMixer};

} // namespace

const SdlAudio& linkedSdlAudio() { return kAudio; }

// The audio module's entry, looked up by name when the program loads it.
extern "C" const SdlAudio* vellomarSdlAudio() { return &kAudio; }
