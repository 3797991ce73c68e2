#pragma once
#include <string>

namespace engine {

// The single application object; the platform drives its hooks.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Two-letter device language code ("en", "fr", ...), set by the platform.
    const std::string& getCurrentLanguageCode() const { return languageCode_; }
    void setCurrentLanguageCode(const std::string& code) { languageCode_ = code; }

private:
    std::string languageCode_ = "en";
};

} // namespace engine
