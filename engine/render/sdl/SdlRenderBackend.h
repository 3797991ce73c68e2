#pragma once
#include "engine/render/OffscreenBackend.h"
#include "engine/render/PictureDecoder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

// The render backend on SDL2's renderer. Window mode draws with the window's (accelerated when the
// machine has it) renderer and stretches the design area over the whole window; offscreen mode draws
// with the software renderer into a surface of its own, for headless runs, screenshots and render
// targets. Textures are decoded (the engine's picture decoder) and uploaded the first time they are
// drawn.
class SdlRenderBackend : public OffscreenBackend {
public:
    // A software renderer on a w x h surface; the design area is the surface size. Needs no video
    // subsystem. Null (and a log line) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<SdlRenderBackend> createOffscreen(int width = 1024, int height = 768);
    // The same as an OffscreenFactory, for setOffscreenFactory.
    static std::unique_ptr<OffscreenBackend> makeOffscreen(int width, int height) {
        return createOffscreen(width, height);
    }
    // The window's renderer: accelerated when available, software otherwise. The design area is
    // 1024 x 768 unless setDesignSize says otherwise.
    static std::unique_ptr<SdlRenderBackend> createForWindow(SDL_Window* window, bool vsync = true);
    // Detach it from any Renderer first. Textures it uploaded forget their data here.
    ~SdlRenderBackend() override;

    void beginFrame(Color4B clear) override;
    void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    // On the software renderer, opaque rectangles are filled as SDL rectangles: the pixels its
    // triangles would cover, many times faster.
    void fillRects(const Rect* rects, int count, Color4B colour) override;
    void endFrame() override;
    void releaseTexture(Texture2D& texture) override;
    // Decodes the pictures not uploaded yet side by side (on the texture cache's workers), then
    // uploads them here.
    void prepareTextures(const std::vector<Texture2D*>& textures) override;
    // Uploads those of the textures whose pictures are decoded already, for at most `seconds`.
    void uploadAhead(std::vector<Texture2D*>& textures, double seconds) override;
    // Offscreen software only: stretches the scaled pictures of the coming frame (uploaded ones).
    bool beginAhead(double seconds) override;
    void endAhead() override { warming_ = false; }

    // Starts a frame that keeps what is already drawn (render targets drawn in several passes).
    void beginFrameKeep() override;

    // Design points that map onto the whole output (x stretched to its width, y to its height).
    void setDesignSize(float width, float height);
    float getDesignWidth() const { return designW_; }
    float getDesignHeight() const { return designH_; }

    bool isOffscreen() const { return surface_ != nullptr; }
    bool isSoftware() const { return software_; }
    // The SDL renderer's name ("software", "opengl", ...).
    std::string rendererName() const;
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Textures this backend holds on the graphics side, and their bytes.
    size_t uploadedTextureCount() const { return uploaded_.size(); }
    size_t uploadedBytes() const { return uploadedBytes_; }
    // Scaled pictures kept stretched (offscreen software).
    size_t stretchedPictureCount() const {
        return static_cast<size_t>(std::count_if(stretched_.begin(), stretched_.end(),
                                                 [](const Stretched& e) { return e.surface != nullptr; }));
    }

    // What has been drawn so far: RGBA, rows from the top (the picture the right way up). In window
    // mode read before endFrame (presenting leaves the back buffer undefined); shots use offscreen.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // The current picture as a PNG (RGB without alpha, RGBA with); see savePngFile.
    bool savePng(const std::string& path, bool withAlpha);

private:
    SdlRenderBackend() = default;
    bool init(SDL_Renderer* renderer, SDL_Surface* surface);
    // A texture's picture as a surface ready to upload; touches no renderer state, so it may run on
    // any thread.
    struct Decoded {
        SDL_Surface* surface = nullptr;
        std::vector<uint8_t> pixels; // what the surface borrows, if it borrows
        bool opaque = false;
        std::string error;
    };
    Decoded decode(const Texture2D& texture) const;
    // The texture's own pixels (fromFile false) or a file's decoded picture, made ready to upload.
    Decoded prepare(const Texture2D& texture, DecodedPicture picture, bool fromFile) const;
    uint32_t textureFormatFor(const SDL_Surface* surface, uint32_t own) const;
    // `early`, if any, is the texture made for it before its pixels came: taken if it fits, else
    // destroyed.
    SDL_Texture* upload(Texture2D& texture, Decoded& decoded, SDL_Texture* early = nullptr);
    // Whether a surface goes up as it is into a streaming texture: in one of the renderer's
    // formats, without colour key or RLE.
    bool readableAsIs(SDL_Surface* surface) const;
    // A streaming texture of a surface in one of the renderer's formats (null when it is not).
    SDL_Texture* createReadableTexture(SDL_Surface* surface);
    // The surface's pixels and colour, alpha and blend modes into a texture of its format and size.
    static bool fillTexture(SDL_Texture* texture, SDL_Surface* surface);
    // For each picture, the texture it will go up in when that is known before its pixels come
    // (else null); see prepareTextures.
    std::vector<SDL_Texture*> texturesBeforePixels(const std::vector<Texture2D*>& textures);
    SDL_Texture* textureFor(Texture2D& texture);
    void bind(Texture2D& texture, SDL_Texture* handle);
    void applyBlend(SDL_Texture* texture, BlendMode blend);
    void updateOutputSize();
    // The vertices in output pixels, into scratch_.
    void toOutput(const Vertex* vertices, int count);
    // The software renderer draws a scaled picture by stretching all of it into a fresh surface
    // and blending that in, every frame. Here the same quad is drawn the same way, with the
    // stretched picture kept while frames keep drawing it at that size. False: SDL draws it.
    bool drawStretchedQuad(SDL_Texture* texture, const int* indices);
    // Between beginAhead and endAhead: a coming frame's quad, stretched and kept if time is left.
    void warmQuad(Texture2D& texture, const Vertex* vertices, const int* indices);
    void forgetStretched(SDL_Texture* texture); // null: all
    template <class Pred> void dropStretchedIf(Pred drop);
    void dropUnusedStretched();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    bool customBlend_ = false;
    bool windowStretch_ = false; // of a picture mostly out of the output only what shows is stretched
    std::vector<uint32_t> textureFormats_; // the renderer's, in its order of preference
    float designW_ = 1024, designH_ = 768;
    int outW_ = 0, outH_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    struct Uploaded {
        SDL_Texture* handle;
        size_t bytes;
        uint64_t lastFrame; // the frame that last drew it (or uploaded it)
    };
    std::unordered_map<Texture2D*, Uploaded> uploaded_;
    size_t uploadedBytes_ = 0;
    // Uploaded pictures kept at most; past it those drawn longest ago go (not those of this or the
    // last frame). Drawn again, such a picture is decoded again.
    static constexpr size_t kUploadedBudgetBytes = size_t(40) << 20;
    void dropOldTextures();
    void forget(std::unordered_map<Texture2D*, Uploaded>::iterator it);
    // Textures whose every pixel is opaque: drawn without blending when the vertices are opaque too,
    // which gives the same pixels and spares the software renderer its slow blending path.
    std::unordered_set<SDL_Texture*> opaque_;
    std::vector<SDL_Vertex> scratch_;
    struct Stretched {
        SDL_Texture* texture;
        int srcX, srcY, srcW, srcH, w, h; // the picture's rectangle, the size it is stretched to
        int winX, winY, winW, winH;       // the part of it made (all of it, or what shows)
        SDL_Surface* surface;             // null while only seen once
        uint64_t lastFrame;
        bool ahead = false; // made or last seen for a coming frame, not yet drawn
    };
    // A picture made ahead outlives the frames between the last pass ahead and the first frame that
    // shows the coming scene (the fade's middle).
    static constexpr uint64_t kAheadKeptFrames = 3;
    std::vector<Stretched> stretched_;
    size_t stretchedBytes_ = 0;
    bool warming_ = false;
    double warmUntil_ = 0; // steady-clock seconds
    uint64_t frame_ = 0;
    // Stretched pictures kept at most; past it a picture is stretched for its draw only.
    static constexpr size_t kStretchedBudgetBytes = size_t(16) << 20;
};

} // namespace engine
