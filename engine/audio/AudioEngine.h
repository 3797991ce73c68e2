#pragma once
#include "engine/audio/AudioBackend.h"

#include <functional>
#include <map>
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

    // A spoken clip: played as an effect while the music is lowered to kDuckedMusic times its volume,
    // until the clip's natural end (its MP3 length, at game time) or its stop. The music volume the
    // game set stays what getBackgroundMusicVolume reports; a silenced music stays silent.
    unsigned playVoice(const std::string& file);
    // Stops the effect `previous` and plays `file` as a voice in its place; the music stays lowered
    // from one to the other instead of coming up between them.
    unsigned replaceVoice(unsigned previous, const std::string& file);
    // Ends the ducking of voices that have run their length; every call of this engine does it too,
    // so a caller only needs it when a voice may end while nothing else is called.
    void updateDucking();
    bool isMusicDucked() const { return ducked_; }
    // Seconds a voice will still play, 0 when it is not one or has ended.
    double voiceTimeLeft(unsigned id) const;
    static constexpr float kDuckedMusic = 0.4f;

    // Takes ownership; null installs the silent backend. The current volumes are applied to it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    void setTraceListener(TraceListener listener) { trace_ = std::move(listener); }

private:
    AudioEngine();
    SoundFile resolve(const std::string& file);
    void emit(const char* kind, const std::string& detail) const;
    double clipLength(const SoundFile& sound);
    // Lowers or restores the music to match the voices that play, with a trace line for a change.
    void syncDucking();
    void pruneVoices();
    void startEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan, float gain);

    std::unique_ptr<AudioBackend> backend_;
    TraceListener trace_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned lastId_ = 0;
    std::set<std::string> reportedMissing_;
    std::map<unsigned, double> voiceEnds_;  // voice id -> game time of its natural end
    bool ducked_ = false;                   // the music volume given to the backend is lowered
    double pausedAt_ = -1;                  // game time of pauseAllEffects, -1 while not paused
    std::map<std::string, double> lengths_; // resolved path -> seconds
};

} // namespace engine
