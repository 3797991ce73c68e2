#include "engine/render/Texture2D.h"

#include "engine/render/Renderer.h"

#include <cstdio>
#include <cstring>

namespace engine {

Texture2D::~Texture2D() {
    if (backendOwner) backendOwner->releaseTexture(*this);
}

Texture2D* Texture2D::createWithFile(const std::string& path) {
    int w = 0, h = 0;
    if (!readImageSize(path, w, h)) return nullptr;
    auto* t = new Texture2D();
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromBackend(RenderBackend* owner, void* handle, int width, int height,
                                        const std::string& name) {
    auto* t = new Texture2D();
    t->path_ = name;
    t->width_ = width;
    t->height_ = height;
    t->backendHandle = handle;
    t->backendOwner = owner;
    t->autorelease();
    return t;
}

namespace {
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool jpegSize(FILE* f, int& width, int& height) {
    unsigned char b[9];
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return false;
        if (c != 0xFF) continue;
        int marker;
        do marker = std::fgetc(f);
        while (marker == 0xFF);
        if (marker == EOF) return false;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (std::fread(b, 1, 2, f) != 2) return false;
        const int len = (b[0] << 8) | b[1];
        if (len < 2) return false;
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (std::fread(b, 1, 5, f) != 5) return false;
            height = (b[1] << 8) | b[2];
            width = (b[3] << 8) | b[4];
            return width > 0 && height > 0;
        }
        if (std::fseek(f, len - 2, SEEK_CUR) != 0) return false;
    }
}
} // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    bool ok = false;
    if (std::fread(head, 1, sizeof head, f) == sizeof head) {
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
            const uint32_t w = be32(head + 16), h = be32(head + 20);
            if (w > 0 && h > 0 && w < 65536 && h < 65536) {
                width = static_cast<int>(w);
                height = static_cast<int>(h);
                ok = true;
            }
        } else if (head[0] == 0xFF && head[1] == 0xD8) {
            std::fseek(f, 2, SEEK_SET);
            ok = jpegSize(f, width, height);
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace engine
