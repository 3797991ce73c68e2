#include "engine/audio/AudioEngine.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

float clampVolume(float v) {
    if (std::isnan(v)) return 0;
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

std::string volumeDetail(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "volume %g", static_cast<double>(v));
    return buf;
}

} // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

SoundFile AudioEngine::resolve(const std::string& file) {
    SoundFile sound{file, FileUtils::instance().fullPathForFilename(file)};
    if (sound.path.empty() && reportedMissing_.insert(file).second)
        log("audio: cannot find sound \"%s\", playing nothing", file.c_str());
    return sound;
}

void AudioEngine::emit(const char* kind, const std::string& detail) const {
    if (trace_) trace_(kind, detail);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    emit("music", "play " + file + (loop ? " loop=1" : " loop=0"));
    SoundFile sound = resolve(file);
    if (sound.path.empty()) {
        // The old music would otherwise go on where the game expects the new one.
        backend_->stopMusic(false);
        return;
    }
    backend_->playMusic(sound, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    emit("music", "stop");
    backend_->stopMusic(releaseData);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    emit("music", volumeDetail(musicVolume_));
    backend_->setMusicVolume(musicVolume_);
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (++lastId_ == 0) ++lastId_;
    const unsigned id = lastId_;
    emit("effect", "play " + file + " id=" + std::to_string(id) + (loop ? " loop=1" : " loop=0"));
    SoundFile sound = resolve(file);
    if (!sound.path.empty()) backend_->playEffect(id, sound, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    emit("effect", "stop id=" + std::to_string(id));
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    emit("effect", "stopall");
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    emit("effect", "pauseall");
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    emit("effect", "resumeall");
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    emit("effect", volumeDetail(effectsVolume_));
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    SoundFile sound = resolve(file);
    if (!sound.path.empty()) backend_->preloadEffect(sound);
}

} // namespace engine
