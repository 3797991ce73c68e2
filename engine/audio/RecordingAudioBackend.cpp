/*
 * Plays no sound but writes each request, stamped with game time, to the list calls_. Questions
 * about what is playing or audible are answered by replaying that list up to the wanted moment in
 * stateAt, then testing each sound with running. So past moments can be asked about as well as the
 * present one, at a cost that grows with the number of calls recorded. Clip lengths are read from
 * the files when a sound is recorded and cached by path.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/Mp3Length.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>

namespace engine {

RecordingAudioBackend::Call& RecordingAudioBackend::record(Op op) {
    Call& call = calls_.emplace_back();
    call.time = clock::now();
    call.op = op;
    return call;
}

double RecordingAudioBackend::clipLength(const std::string& path) {
    auto it = lengths_.find(path);
    if (it != lengths_.end()) return it->second;
    double seconds = 0;
    auto bytes = FileUtils::instance().getData(path);
    if (!bytes)
        log("audio: cannot read %s, taking its length as 0", path.c_str());
    else if (auto length = mp3Length(bytes->data(), bytes->size()))
        seconds = *length;
    else
        log("audio: %s is not an MP3, taking its length as 0", path.c_str());
    // Failures are stored as 0 as well, so each bad file is read and logged only once.
    lengths_.emplace(path, seconds);
    return seconds;
}

void RecordingAudioBackend::playMusic(const SoundFile& file, bool loop) {
    const double length = clipLength(file.path);
    Call& call = record(Op::PlayMusic);
    call.file = file.name;
    call.path = file.path;
    call.loop = loop;
    call.length = length;
}

void RecordingAudioBackend::stopMusic(bool releaseData) { record(Op::StopMusic).releaseData = releaseData; }

void RecordingAudioBackend::setMusicVolume(float volume) { record(Op::MusicVolume).volume = volume; }

void RecordingAudioBackend::playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan,
                                       float gain) {
    const double length = clipLength(file.path);
    Call& call = record(Op::PlayEffect);
    call.file = file.name;
    call.path = file.path;
    call.id = id;
    call.loop = loop;
    call.volume = gain;
    call.pitch = pitch;
    call.pan = pan;
    // A higher pitch plays the clip faster, as the mixer does.
    call.length = pitch > 0 ? length / pitch : length;
}

void RecordingAudioBackend::stopEffect(unsigned id) { record(Op::StopEffect).id = id; }
void RecordingAudioBackend::stopAllEffects() { record(Op::StopAllEffects); }
void RecordingAudioBackend::pauseAllEffects() { record(Op::PauseAllEffects); }
void RecordingAudioBackend::resumeAllEffects() { record(Op::ResumeAllEffects); }
void RecordingAudioBackend::setEffectsVolume(float volume) { record(Op::EffectsVolume).volume = volume; }

void RecordingAudioBackend::preloadEffect(const SoundFile& file) {
    const double length = clipLength(file.path);
    Call& call = record(Op::Preload);
    call.file = file.name;
    call.path = file.path;
    call.length = length;
}

// Rebuilds the sound state from the start of the list. Effects that ran out on their own stay in
// the result, since no call marks their end; callers filter them with running. The state points
// into calls_, so it holds only while those records stay in place.
RecordingAudioBackend::State RecordingAudioBackend::stateAt(double time) const {
    State state;
    for (const Call& call : calls_) {
        // Calls made exactly at the given time still count. Stopping at the first later one relies
        // on the list being in time order, which holds as long as the game clock does not go back.
        if (call.time > time) break;
        switch (call.op) {
        case Op::PlayMusic:
            state.music = &call;
            break;
        case Op::StopMusic:
            state.music = nullptr;
            break;
        case Op::MusicVolume:
            state.musicVolume = call.volume;
            break;
        case Op::PlayEffect:
            state.effects.push_back(Sound{&call});
            break;
        case Op::StopEffect:
            std::erase_if(state.effects, [&](const Sound& s) { return s.play->id == call.id; });
            break;
        case Op::StopAllEffects:
            state.effects.clear();
            break;
        case Op::PauseAllEffects:
            // Only effects already started are paused; one started after this call plays on. An
            // effect that is already paused keeps its first pause time.
            for (Sound& s : state.effects)
                if (s.pausedSince < 0) s.pausedSince = call.time;
            break;
        case Op::ResumeAllEffects:
            for (Sound& s : state.effects)
                if (s.pausedSince >= 0) {
                    // Adds up finished pauses: one from 12 to 15 and another from 20 to 21 give 4
                    // seconds in total.
                    s.pausedFor += call.time - s.pausedSince;
                    s.pausedSince = -1;
                }
            break;
        case Op::EffectsVolume:
            state.effectsVolume = call.volume;
            break;
        case Op::Preload:
            // Preloading changes nothing that can be heard.
            break;
        }
    }
    return state;
}

// Started and not yet at its natural end, counting only time it was not paused.
bool RecordingAudioBackend::running(const Sound& s, double time) {
    // A clip of unknown length is never running, not even when looped, so this test comes before
    // the loop test.
    if (s.play->length <= 0) return false;
    if (s.play->loop) return true;
    // A pause still open counts up to the given time. A 5 second clip started at 10 and paused
    // from 12 to 15 has played 4 seconds at 17 and is over at 18.
    const double paused = s.pausedFor + (s.pausedSince >= 0 ? time - s.pausedSince : 0);
    return time - s.play->time - paused < s.play->length;
}

std::vector<std::string> RecordingAudioBackend::audibleAt(double time) const {
    const State state = stateAt(time);
    std::vector<std::string> names;
    // Pausing effects does not touch the music, so it is tested as a sound without pauses.
    if (state.music && state.musicVolume > 0 && running(Sound{state.music}, time))
        names.push_back(state.music->file);
    // A file playing twice is listed twice. Effects volume and the effect's own gain are
    // multiplied, so either one at 0 makes it inaudible.
    for (const Sound& s : state.effects)
        if (s.pausedSince < 0 && state.effectsVolume * s.play->volume > 0 && running(s, time))
            names.push_back(s.play->file);
    return names;
}

bool RecordingAudioBackend::isAudible(const std::string& file, double time) const {
    const State state = stateAt(time);
    // Accepts either the name the game asked for or the resolved path.
    auto matches = [&](const Call* play) { return play->file == file || play->path == file; };
    if (state.music && matches(state.music) && state.musicVolume > 0 && running(Sound{state.music}, time))
        return true;
    return std::any_of(state.effects.begin(), state.effects.end(), [&](const Sound& s) {
        return matches(s.play) && s.pausedSince < 0 && state.effectsVolume * s.play->volume > 0 &&
               running(s, time);
    });
}

bool RecordingAudioBackend::isMusicPlaying() const {
    const double now = clock::now();
    const State state = stateAt(now);
    // Volume is left out on purpose of the interface: music at volume 0 still counts as playing,
    // unlike in audibleAt.
    return state.music && running(Sound{state.music}, now);
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) const {
    const double now = clock::now();
    const State state = stateAt(now);
    // A paused effect still counts as playing. Its played time stands still during the pause, so
    // it cannot run out until it is resumed.
    return std::any_of(state.effects.begin(), state.effects.end(),
                       [&](const Sound& s) { return s.play->id == id && running(s, now); });
}

} // namespace engine
