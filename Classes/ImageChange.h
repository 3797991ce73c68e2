#pragma once
#include "engine/actions/Action.h"

#include <string>

// Swaps a sprite's picture `duration` seconds after the action starts. The swap runs as the target's
// own action, so it still happens when the sequence holding this action is stopped early.
class ImageChange : public engine::ActionInterval {
public:
    static ImageChange* create(const std::string& file, float duration);
    static ImageChange* create(const std::string& file);

    void startWithTarget(engine::Node* target) override;
    void stop() override;

    virtual const std::string& getFileName() const { return file_; }
    virtual bool initWithFile(const std::string& file, float duration);
    virtual bool initWithFile(const std::string& file);

    bool init(const std::string& file, float duration) { return initWithFile(file, duration); }
    bool init(const std::string& file) { return initWithFile(file); }

private:
    std::string file_;
};
