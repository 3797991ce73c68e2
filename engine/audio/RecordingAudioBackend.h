#pragma once
#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Plays nothing and keeps a timeline of every call at game time (engine::clock::now()). It knows each
// clip's natural length from its MP3 frame headers, so a test can ask what is audible at a given
// time: a clip from its start until its natural end or its stop, a looping one until stopped;
// paused time and a volume or gain of 0 are not audible, and a pause holds the clip's place.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class Op {
        PlayMusic,
        StopMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        Preload,
    };
    struct Call {
        double time = 0;
        Op op = Op::PlayEffect;
        std::string file; // the name the game asked for (plays and preloads)
        std::string path;
        unsigned id = 0;          // effect plays and stops
        bool loop = false;        // plays
        float volume = 1;         // volumes; the gain of an effect play
        float pitch = 1;          // effect plays
        float pan = 0;            // effect plays
        double length = 0;        // plays: the clip's natural length in seconds
        bool releaseData = false; // music stops
    };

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

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // Natural length in seconds of the clip at path; 0 (logged once) when it is not an MP3.
    double clipLength(const std::string& path);

    // file matches the name the game asked for or the resolved path.
    bool isAudible(const std::string& file, double time) const;
    // Names of the music and effects audible at time, music first, effects in start order.
    std::vector<std::string> audibleAt(double time) const;

private:
    struct Sound {
        const Call* play = nullptr;
        double pausedFor = 0;
        double pausedSince = -1;
    };
    struct State {
        const Call* music = nullptr;
        std::vector<Sound> effects;
        float musicVolume = 1;
        float effectsVolume = 1;
    };
    // Replays the calls made up to and including time.
    State stateAt(double time) const;
    static bool running(const Sound& s, double time);
    Call& record(Op op);

    std::vector<Call> calls_;
    std::map<std::string, double> lengths_;
};

} // namespace engine
