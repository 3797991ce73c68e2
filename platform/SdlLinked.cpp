#include "SdlServices.h"

// Where the SDL side is linked in (tests, benchmarks, the Android host, the browser build).
const SdlVideo* sdlVideo(std::string*) { return &linkedSdlVideo(); }
const SdlText* sdlText(std::string*) { return &linkedSdlText(); }
const SdlAudio* sdlAudio(std::string*) { return &linkedSdlAudio(); }
void preloadSdlVideo() {}
