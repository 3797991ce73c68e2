/*
 * Plays music and effects through SDL_mixer, with decoded clips cached by path. An effect goes
 * through chunkFor, which loads or resamples the clip, then freeChannel, which finds or adds a
 * mixing channel, and then gets its level and pan before it starts. channels_ mirrors the mixer's
 * channel array index for index, so the two must grow together. The caches own the chunks and
 * playing channels only borrow them, which is why shutdown halts playback before freeing. Effect
 * level is the clip's gain times the shared effects volume, while music has its own.
 */
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The pool starts here and doubles on demand: 32, 64, 128, then 256.
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
// pitchedCopy steps through samples with this count, so it must match the layout the device is
// opened with.
constexpr int kOutputChannels = 2;

// Maps 0..1 to the mixer's 0..128 and clamps anything beyond, so 0.25 gives 32 and 1.5 gives 128.
int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Pitch in hundredths, 1.0 -> 100; out-of-range or nonsense pitches fall back to the clip's own.
int pitchKey(float pitch) {
    // Written as !(pitch > 0) so that NaN is caught along with zero and negatives.
    if (!(pitch > 0) || !std::isfinite(pitch)) return 100;
    // Positive pitches are clamped, so the key lies in 25..400: 1.234 gives 123 and 10 gives 400.
    // Rounding also bounds how many copies of one clip can be cached.
    return static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.f) * 100));
}

} // namespace

// Defined here because the header only forward-declares Mix_Chunk.
void SdlMixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

// Each step that fails undoes the ones before it. The backend object is created only after the
// device is open, so its destructor has a device to close.
std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string* reason) {
    auto fail = [&](const char* what) {
        if (reason) *reason = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    // A missing decoder is not fatal: other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("audio: SDL_mixer has no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    // No format changes allowed: SDL converts for the device, and chunks stay 16-bit stereo.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
        // The error text is taken before the cleanup calls, which could overwrite it.
        auto result = fail("Mix_OpenAudioDevice");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return result;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    backend->opened_ = true;
    // Sized by the count the mixer reports, not the one requested, so each index is a real
    // channel.
    backend->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // The chunks must go while the mixer is still open. Left to the members' own destructors, they
    // would be freed after Mix_CloseAudio.
    pitched_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::playMusic(const SoundFile& file, bool loop) {
    // Music for the same path is kept and restarted without loading it again.
    if (music_ && musicPath_ != file.path) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) {
        music_ = Mix_LoadMUS(file.path.c_str());
        if (!music_) {
            log("audio: cannot load music %s: %s", file.path.c_str(), Mix_GetError());
            // With no path and no music held, the next play tries the load again.
            musicPath_.clear();
            return;
        }
        musicPath_ = file.path;
    }
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    // For music the count is the number of plays, so 1 means once and -1 repeats until stopped.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        log("audio: cannot play music %s: %s", file.path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without releaseData the music stays loaded, so playing the same path again skips the load.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_VolumeMusic(toMixVolume(volume));
}

bool SdlMixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0; }

// Returns a pointer still owned by the caches, or null when the file cannot be loaded.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const SoundFile& file, float pitch) {
    auto it = chunks_.find(file.path);
    if (it == chunks_.end()) {
        Mix_Chunk* loaded = Mix_LoadWAV(file.path.c_str());
        if (!loaded) log("audio: cannot load sound %s: %s", file.path.c_str(), Mix_GetError());
        // A failed load is cached as null so the file is not decoded and reported again.
        it = chunks_.emplace(file.path, ChunkPtr(loaded)).first;
    }
    Mix_Chunk* chunk = it->second.get();
    const int key = pitchKey(pitch);
    // Pitches that round to 1.00, such as 1.004, share the original clip instead of making a copy.
    if (!chunk || key == 100) return chunk;
    auto p = pitched_.find({file.path, key});
    if (p == pitched_.end())
        p = pitched_.emplace(std::make_pair(file.path, key), pitchedCopy(chunk, key / 100.f)).first;
    // A failed copy is cached as null as well, and the clip then plays at its own pitch.
    return p->second ? p->second.get() : chunk;
}

// Resamples the decoded clip so it plays faster and higher (pitch > 1) or slower and lower.
Mix_Chunk* SdlMixerAudioBackend::pitchedCopy(Mix_Chunk* source, float pitch) {
    // The device was opened as exactly 16-bit stereo, so decoded chunks have that layout.
    const size_t stride = kOutputChannels;
    // One frame is two 16-bit samples, 4 bytes, so 176400 bytes are 44100 frames.
    const size_t inFrames = source->alen / (sizeof(Sint16) * stride);
    // Pitch 2 halves the length, 44100 frames to 22050; pitch 0.5 doubles it.
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
    if (inFrames < 2 || outFrames == 0) return nullptr;
    const Uint32 bytes = static_cast<Uint32>(outFrames * stride * sizeof(Sint16));
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
    for (size_t i = 0; i < outFrames; ++i) {
        // Linear interpolation between neighbouring frames: at pitch 1.5, output frame 1 reads
        // position 1.5, halfway between input frames 1 and 2.
        const double pos = static_cast<double>(i) * pitch;
        const size_t a = std::min(static_cast<size_t>(pos), inFrames - 1);
        // The last frame has no successor, so it is blended with itself instead of reading past
        // the buffer.
        const size_t b = std::min(a + 1, inFrames - 1);
        const double t = pos - static_cast<double>(a);
        for (size_t c = 0; c < stride; ++c)
            out[i * stride + c] =
                static_cast<Sint16>(std::lround(in[a * stride + c] * (1 - t) + in[b * stride + c] * t));
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        // No chunk owns the samples yet, so they are freed by hand.
        SDL_free(out);
        return nullptr;
    }
    // allocated = 1 hands the buffer to Mix_FreeChunk, which frees both with SDL_free.
    chunk->allocated = 1;
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = bytes;
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// A finished effect keeps its id until its channel is reused, so a match does not mean it is still
// sounding.
int SdlMixerAudioBackend::channelOf(unsigned id) const {
    for (size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].id == id) return static_cast<int>(c);
    return -1;
}

// Paused channels still count as playing to the mixer, so a paused effect is not overwritten.
int SdlMixerAudioBackend::freeChannel() {
    for (size_t c = 0; c < channels_.size(); ++c)
        if (Mix_Playing(static_cast<int>(c)) == 0) return static_cast<int>(c);
    if (static_cast<int>(channels_.size()) >= kMaxChannels) return -1;
    const size_t first = channels_.size();
    const int more = std::min(kMaxChannels, static_cast<int>(first) * 2);
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(more)));
    // The first added channel has the old count as its index: growing from 32 to 64 returns
    // channel 32.
    return channels_.size() > first ? static_cast<int>(first) : -1;
}

void SdlMixerAudioBackend::applyChannelVolume(int channel) {
    // Gain 0.5 under effects volume 0.5 gives 0.25, which is mixer level 32.
    Mix_Volume(channel, toMixVolume(channels_[static_cast<size_t>(channel)].gain * effectsVolume_));
}

void SdlMixerAudioBackend::playEffect(unsigned id, const SoundFile& file, bool loop, float pitch, float pan,
                                      float gain) {
    // The clip is fetched before a channel is sought, so a file that cannot load never grows the
    // pool.
    Mix_Chunk* chunk = chunkFor(file, pitch);
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) {
        log("audio: all %d channels busy, dropping %s", channelCount(), file.name.c_str());
        return;
    }
    // Level and panning are set before the channel starts, so its first samples are already right.
    Channel& slot = channels_[static_cast<size_t>(channel)];
    slot.id = id;
    slot.gain = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 1.f;
    applyChannelVolume(channel);
    // Pan 0.5 gives left 128 and right 255; pan -1 gives left 255 and right 0.
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    // Centre keeps both sides at full level; a side pan fades the other side out.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 + p))));
    // For channels the count is of extra repeats, so 0 plays once, unlike the music call.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        slot.id = 0;
        log("audio: cannot play %s: %s", file.path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    channels_[static_cast<size_t>(channel)].id = 0;
    Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (Channel& c : channels_)
        c.id = 0;
}

// Channel -1 means every channel; the music stream is separate and keeps playing.
void SdlMixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }

void SdlMixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Idle channels are updated too, which is harmless because playEffect sets the level again
    // before a start.
    for (size_t c = 0; c < channels_.size(); ++c)
        applyChannelVolume(static_cast<int>(c));
}

// Only the natural pitch is prepared; a pitched copy is made at its first play.
void SdlMixerAudioBackend::preloadEffect(const SoundFile& file) { chunkFor(file, 1); }

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    // Stays true while the effect is paused, since the mixer still counts the channel as playing.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

} // namespace engine
