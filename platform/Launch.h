#pragma once
#include <string>

class GameApplication;

// What both programs need to start the game.
struct LaunchOptions {
    std::string assets;   // asset folder; empty for the default
    std::string data;     // writable folder (store, "Image_Save.png"); empty for the default
    std::string start;    // screen class to put in place of the splash; empty for none
    std::string language; // two-letter device language; empty for the locale's
};

// The repository's assets/ beside this source tree, else ./assets.
std::string defaultAssetsDir();
// $XDG_DATA_HOME/vellomar, else ~/.local/share/vellomar.
std::string defaultDataDir();
// First two letters of LC_ALL, LC_MESSAGES or LANG (the first one set), "" when none is.
std::string localeLanguageCode();

// Search path, writable folder and store file; false with a reason when a folder is unusable.
bool prepareFiles(const LaunchOptions& options, std::string& error);
// Creates the application object, runs its launch and applies the start screen. Null with a reason.
GameApplication* launchGame(const LaunchOptions& options, std::string& error);
