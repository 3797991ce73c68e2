#pragma once
#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing: used when no audio device can be opened, so the game runs on without sound.
class NullAudioBackend : public AudioBackend {
public:
    void playMusic(const SoundFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;
    void playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const SoundFile& file) override;
    bool isEffectPlaying(unsigned id) const override;
};

} // namespace engine
