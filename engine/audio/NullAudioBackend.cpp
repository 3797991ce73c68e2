/*
 * Does nothing for every command and answers false to both queries. It keeps no state, so callers
 * can use it like any other backend, in any order, but music or effects just started never report
 * as playing.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

void NullAudioBackend::playMusic(const SoundFile&, bool) {}
void NullAudioBackend::stopMusic(bool) {}
void NullAudioBackend::setMusicVolume(float) {}
bool NullAudioBackend::isMusicPlaying() const { return false; }
void NullAudioBackend::playEffect(unsigned, const SoundFile&, bool, float, float, float) {}
void NullAudioBackend::stopEffect(unsigned) {}
void NullAudioBackend::stopAllEffects() {}
void NullAudioBackend::pauseAllEffects() {}
void NullAudioBackend::resumeAllEffects() {}
void NullAudioBackend::setEffectsVolume(float) {}
void NullAudioBackend::preloadEffect(const SoundFile&) {}
bool NullAudioBackend::isEffectPlaying(unsigned) const { return false; }

} // namespace engine
