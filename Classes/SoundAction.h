#pragma once
#include "engine/actions/Action.h"

#include <string>

// Whether a clip speaks (praise, rejection, instructions, the rooms' voices, the title). In an
// activity only a spoken clip takes the voice slot and stops the voice before it; any other clip
// plays beside it. A spoken clip lowers the music while it plays.
bool isSpokenClip(const std::string& file);

// Plays a sound effect for exactly as long as the action lasts: it starts with the action and is
// stopped with it, so a longer clip is cut and a looping one repeats until the end.
class SoundAction : public engine::ActionInterval {
public:
    static SoundAction* create(const std::string& file, float duration, int loop);
    virtual bool initWithFile(const std::string& file, float duration, int loop);

    void startWithTarget(engine::Node* target) override;
    void stop() override;

    virtual const std::string& getFileName() const { return file_; }
    // The audio engine's id of the sound, 0 until it has started.
    virtual unsigned int getID() const { return id_; }
    // The loop flag as given.
    virtual int getIDD() const { return loop_; }

    bool init(const std::string& file, float duration, int loop) {
        return initWithFile(file, duration, loop);
    }

private:
    std::string file_;
    unsigned int id_ = 0;
    int loop_ = 0;
};
