#pragma once
#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Plays through SDL2_mixer: music on the mixer's music stream, effects on mixing channels. Each
// channel remembers the id of the effect started on it last, so a stale id never stops a newer sound
// that reuses the channel.
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the default audio device; null with *reason filled in when it cannot.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string* reason);
    ~SdlMixerAudioBackend() override;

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

    int channelCount() const { return static_cast<int>(channels_.size()); }

private:
    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const SoundFile& file, float pitch);
    Mix_Chunk* pitchedCopy(Mix_Chunk* source, float pitch);
    int channelOf(unsigned id) const;
    int freeChannel();
    void applyChannelVolume(int channel);

    std::vector<Channel> channels_;
    // Keyed by path; pitched copies by path and pitch in hundredths.
    std::map<std::string, ChunkPtr> chunks_;
    std::map<std::pair<std::string, int>, ChunkPtr> pitched_;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool opened_ = false;
};

} // namespace engine
