/*
 * Waits on the target itself and then plays a one-frame animation that leaves the sprite with the
 * new picture. The action's own duration serves as the length of that wait.
 */
#include "ImageChange.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"

ImageChange* ImageChange::create(const std::string& file, float duration) {
    return engine::createObject<ImageChange>(file, duration);
}

ImageChange* ImageChange::create(const std::string& file) { return engine::createObject<ImageChange>(file); }

bool ImageChange::initWithFile(const std::string& file, float duration) {
    if (!initWithDuration(duration)) return false;
    file_ = file;
    return true;
}

// Without a duration the wait is zero.
bool ImageChange::initWithFile(const std::string& file) { return initWithFile(file, 0.0f); }

void ImageChange::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that is not a sprite is logged and left unchanged, so no swap is queued for it.
    if (!dynamic_cast<engine::Sprite*>(target)) {
        engine::log("ImageChange: target of \"%s\" is not a sprite", file_.c_str());
        return;
    }
    auto* frame = engine::Animation::createWithFiles({file_}, 0.1f);
    target->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(duration_)),
                                               engine::Animate::create(frame)));
}

void ImageChange::stop() { ActionInterval::stop(); }
