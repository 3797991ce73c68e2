#include "SoundAction.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Ref.h"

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
    id_ = engine::AudioEngine::getInstance().playEffect(file_, loop_ != 0, 1.0f, 0.0f, 1.0f);
}

void SoundAction::stop() {
    // Only a sound this action started is stopped (a stop before any start leaves id 0 alone).
    if (running_ && id_ != 0) engine::AudioEngine::getInstance().stopEffect(id_);
    ActionInterval::stop();
}
