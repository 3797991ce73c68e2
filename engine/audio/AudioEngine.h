#pragma once
#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace engine {

// The audio API the game calls: one background music and any number of sound effects. Files are
// asset names resolved through FileUtils; a missing file plays nothing. Every call is reported to the
// trace listener. Until setBackend is called the engine is silent.
class AudioEngine {
public:
    using TraceListener = std::function<void(const char* kind, const std::string& detail)>;

    static AudioEngine& getInstance();

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const;

    // Returns a fresh id, never 0, also when the file is missing.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    // Harmless for 0 and for ids that have ended.
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);

    // Takes ownership; null installs the silent backend. The current volumes are applied to it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    void setTraceListener(TraceListener listener) { trace_ = std::move(listener); }

private:
    AudioEngine();
    SoundFile resolve(const std::string& file);
    void emit(const char* kind, const std::string& detail) const;

    std::unique_ptr<AudioBackend> backend_;
    TraceListener trace_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned lastId_ = 0;
    std::set<std::string> reportedMissing_;
};

} // namespace engine
