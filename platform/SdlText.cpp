#include "SdlServices.h"

#include "engine/render/sdl/SdlTextBackend.h"

namespace {

engine::TextBackend* startText(std::string* reason) {
    static engine::SdlTextBackend backend;
    return engine::SdlTextBackend::start(reason) ? &backend : nullptr;
}

constexpr SdlText kText = {&startText};

} // namespace

const SdlText& linkedSdlText() { return kText; }

// The text module's entry, looked up by name when the program loads it.
extern "C" const SdlText* vellomarSdlText() { return &kText; }
