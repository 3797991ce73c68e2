/*
 * Holds one borrowed, never deleted backend pointer and falls back to a shared do-nothing backend.
 */
#include "engine/render/TextBackend.h"

namespace engine {

namespace {
TextBackend* installed = nullptr;
}

void setTextBackend(TextBackend* backend) { installed = backend; }

TextBackend& textBackend() {
    static NullTextBackend none;
    return installed ? *installed : none;
}

} // namespace engine
