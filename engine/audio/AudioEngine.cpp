/*
 * Turns sound names into files, hands the requests to the current backend and lowers the music
 * while voices play. Effects and voices draw ids from one counter and start through the same path;
 * a voice also gets its expected end time in voiceEnds_. Ducking follows from that map alone:
 * pruneVoices drops the ends that have passed, then syncDucking compares the map with ducked_ and
 * changes the backend's music volume only when they differ. Nothing runs by itself, so the music
 * comes back up at the next call that prunes and syncs.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/Mp3Length.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

float clampVolume(float v) {
    // NaN fails both comparisons below and would pass through unclamped.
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
    // Voices started on the old backend do not carry over, so the ducking and pause state starts
    // afresh and the full music volume is applied below.
    voiceEnds_.clear();
    ducked_ = false;
    pausedAt_ = -1;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

SoundFile AudioEngine::resolve(const std::string& file) {
    SoundFile sound{file, FileUtils::instance().fullPathForFilename(file)};
    // The insert succeeds only the first time, so a missing file is logged once per name however
    // often it is requested.
    if (sound.path.empty() && reportedMissing_.insert(file).second)
        log("audio: cannot find sound \"%s\", playing nothing", file.c_str());
    return sound;
}

void AudioEngine::emit(const char* kind, const std::string& detail) const {
    if (trace_) trace_(kind, detail);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    updateDucking();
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
    updateDucking();
    musicVolume_ = clampVolume(volume);
    emit("music", volumeDetail(musicVolume_));
    // musicVolume_ keeps the value the game set: 0.5 reaches the backend as 0.2 while a voice
    // plays, and the restore later goes back to 0.5.
    backend_->setMusicVolume(ducked_ ? musicVolume_ * kDuckedMusic : musicVolume_);
}

void AudioEngine::syncDucking() {
    if (ducked_ == !voiceEnds_.empty()) return;
    ducked_ = !ducked_;
    const float v = ducked_ ? musicVolume_ * kDuckedMusic : musicVolume_;
    // substr(7) cuts the leading "volume " that volumeDetail writes, giving for example "volume
    // duck 0.4". The number must match the length of that prefix.
    emit("music", std::string(ducked_ ? "volume duck " : "volume restore ") + volumeDetail(v).substr(7));
    backend_->setMusicVolume(v);
}

double AudioEngine::clipLength(const SoundFile& sound) {
    auto it = lengths_.find(sound.path);
    if (it != lengths_.end()) return it->second;
    double seconds = 0;
    if (auto bytes = FileUtils::instance().getData(sound.path)) {
        if (auto length = mp3Length(bytes->data(), bytes->size())) seconds = *length;
    }
    // A length of 0 for an unreadable file is cached too, so each path is read only once.
    lengths_.emplace(sound.path, seconds);
    return seconds;
}

unsigned AudioEngine::playVoice(const std::string& file) {
    // Not updateDucking: a voice replacing another must not let the music up between them.
    pruneVoices();
    // Id 0 means no effect, so the counter steps over it when it wraps around.
    if (++lastId_ == 0) ++lastId_;
    const unsigned id = lastId_;
    startEffect(id, file, false, 1, 0, 1);
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    const double length = path.empty() ? 0 : clipLength(SoundFile{file, path});
    // A missing file or one without a known length still gets an id but never enters the map, so
    // it cannot hold the music down with no end in sight.
    if (length > 0) voiceEnds_[id] = clock::now() + length;
    syncDucking();
    return id;
}

unsigned AudioEngine::replaceVoice(unsigned previous, const std::string& file) {
    emit("effect", "stop id=" + std::to_string(previous));
    if (previous != 0) backend_->stopEffect(previous);
    // No sync between this erase and the new voice's entry: with the map empty for a moment, the
    // music would jump up and down again.
    voiceEnds_.erase(previous);
    return playVoice(file);
}

void AudioEngine::pruneVoices() {
    // While paused the voices keep their place, so nothing ends.
    const double t = pausedAt_ >= 0 ? pausedAt_ : clock::now();
    // The small tolerance lets a voice count as ended when rounding puts its end a hair after the
    // current time.
    for (auto it = voiceEnds_.begin(); it != voiceEnds_.end();)
        it = it->second <= t + 1e-9 ? voiceEnds_.erase(it) : std::next(it);
}

void AudioEngine::updateDucking() {
    pruneVoices();
    syncDucking();
}

double AudioEngine::voiceTimeLeft(unsigned id) const {
    auto it = voiceEnds_.find(id);
    if (it == voiceEnds_.end()) return 0;
    const double left = it->second - clock::now();
    return left > 0 ? left : 0;
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    updateDucking();
    if (++lastId_ == 0) ++lastId_;
    const unsigned id = lastId_;
    startEffect(id, file, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::startEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    emit("effect", "play " + file + " id=" + std::to_string(id) + (loop ? " loop=1" : " loop=0"));
    SoundFile sound = resolve(file);
    // The trace line above goes out even when the file is missing and the backend hears nothing.
    if (!sound.path.empty()) backend_->playEffect(id, sound, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    emit("effect", "stop id=" + std::to_string(id));
    if (id != 0) backend_->stopEffect(id);
    voiceEnds_.erase(id);
    updateDucking();
}

void AudioEngine::stopAllEffects() {
    emit("effect", "stopall");
    backend_->stopAllEffects();
    voiceEnds_.clear();
    syncDucking();
}

void AudioEngine::pauseAllEffects() {
    emit("effect", "pauseall");
    backend_->pauseAllEffects();
    // A second pause keeps the first start time; overwriting it would lose the time already spent
    // paused.
    if (pausedAt_ < 0) pausedAt_ = clock::now();
}

void AudioEngine::resumeAllEffects() {
    emit("effect", "resumeall");
    backend_->resumeAllEffects();
    if (pausedAt_ >= 0) {
        // The paused voices end that much later.
        const double paused = clock::now() - pausedAt_;
        // A voice due to end at 12, paused at 10 and resumed at 15, now ends at 17.
        for (auto& [id, end] : voiceEnds_)
            end += paused;
        pausedAt_ = -1;
    }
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
