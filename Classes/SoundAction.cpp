#include "SoundAction.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Ref.h"

// Every clip that speaks (praise, rejection, the start voices, the rooms' own voices, the title). Anything
// else started through the voice slot (a tap, a put, a sparkle) is a sound: it plays beside the voice and
// neither stops it nor takes its place.
static const char* const kSpokenClips[] = {
    "Good Job.mp3",
    "great.mp3",
    "Perfect.mp3",
    "Too Good.mp3",
    "Very good.mp3",
    "Well Done.mp3",
    "Wonderful.mp3",
    "Oppppsss.mp3",
    "ow not there.mp3",
    "That's Not a right one.mp3",
    "THAT'S NOT RIGHT.mp3",
    "Try again.mp3",
    "bathroom is so messy let's clean it.mp3",
    "kitchen should be clean let's put all the things proper.mp3",
    "Oh! These clothes are very dirty,help her to wash the clothes.mp3",
    "Hang these cloths on the thread.mp3",
    "Its time to iron the cloths.mp3",
    "Oh!! It's always difficult to stay in a dirty room. So, let start the cleaning.mp3",
    "Put these cloths in the correct basket according to their color.mp3",
    "Put the white cloths into the machine.mp3",
    "put the colored cloths into the machine.mp3",
    "Washing machine On.mp3",
    "leave it for some time.mp3",
    "Wait until the cloths dry off.mp3",
    "Take the dress for iron.mp3",
    "Bring these cloths out.mp3",
    "One more.mp3",
    "Take another.mp3",
    "Now fold it.mp3",
    "Fold this one.mp3",
    "my vellomar.mp3",
    "Look here.mp3",
};

bool isSpokenClip(const std::string& file) {
    for (const char* clip : kSpokenClips)
        if (file == clip) return true;
    return false;
}

SoundAction* SoundAction::create(const std::string& file, float duration, int loop) {
    return engine::createObject<SoundAction>(file, duration, loop);
}

bool SoundAction::initWithFile(const std::string& file, float duration, int loop) {
    if (!initWithDuration(duration)) return false;
    file_ = file;
    loop_ = loop;
    id_ = 0;
    return true;
}

void SoundAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    auto& audio = engine::AudioEngine::getInstance();
    // A spoken clip lowers the music while it speaks.
    id_ = isSpokenClip(file_) && loop_ == 0 ? audio.playVoice(file_)
                                            : audio.playEffect(file_, loop_ != 0, 1.0f, 0.0f, 1.0f);
}

void SoundAction::stop() {
    // Only a sound this action started is stopped (a stop before any start leaves id 0 alone).
    if (running_ && id_ != 0) engine::AudioEngine::getInstance().stopEffect(id_);
    ActionInterval::stop();
}
