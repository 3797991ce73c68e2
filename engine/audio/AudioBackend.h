#pragma once
#include <string>

namespace engine {

// One sound request as the engine hands it to a backend: the name the game asked for (for logs and
// records) and the file it resolved to.
struct SoundFile {
    std::string name;
    std::string path;
};

// The machine's sound service. The engine chooses effect ids (never 0, never reused) and resolves
// files before calling a backend; volumes are 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts background music, replacing any music that plays.
    virtual void playMusic(const SoundFile& file, bool loop) = 0;
    // Stops the music; releaseData also frees its decoded data.
    virtual void stopMusic(bool releaseData) = 0;
    // Volume of the music, now and for later music.
    virtual void setMusicVolume(float volume) = 0;
    // True while music is playing (a silenced one counts as playing).
    virtual bool isMusicPlaying() const = 0;

    // Starts an effect under the given id; pitch 1 is natural speed, pan -1 left .. 1 right.
    virtual void playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan,
                            float gain) = 0;
    // Stops one effect; an id that has ended or was never started is ignored.
    virtual void stopEffect(unsigned id) = 0;
    // Stops every effect.
    virtual void stopAllEffects() = 0;
    // Pauses every effect playing now.
    virtual void pauseAllEffects() = 0;
    // Resumes the effects that pauseAllEffects paused.
    virtual void resumeAllEffects() = 0;
    // Volume of all effects, multiplied with each effect's gain; applies to playing effects too.
    virtual void setEffectsVolume(float volume) = 0;
    // Loads an effect's data ahead of its first play.
    virtual void preloadEffect(const SoundFile& file) = 0;
    // True while the effect is playing or paused.
    virtual bool isEffectPlaying(unsigned id) const = 0;
};

} // namespace engine
