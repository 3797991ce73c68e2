#pragma once
#include "engine/render/OffscreenBackend.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// An off-screen picture of a given pixel size that node trees are drawn into, with its own offscreen
// backend made by the platform (works headless and beside a window). World points map to the target's
// pixels one to one, origin bottom-left. As a node it shows its last picture like a sprite (anchor at the
// centre).
//
//   RenderTexture* rt = RenderTexture::create(1024, 768);
//   rt->render(scene);                      // or beginWithClear(...); renderNode(a); renderNode(b); end();
//   rt->saveToFile("Image_Save.png", false);
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    using Node::init;
    bool init(int width, int height);
    ~RenderTexture() override;

    // Starts a picture: cleared to the colour (components 0..1), or keeping what is there.
    void beginWithClear(float r, float g, float b, float a);
    void begin();
    // Draws the node and its children where they stand in the world (parents' transforms included).
    void renderNode(Node* node);
    // Finishes the picture; getTexture() and the pixels show it from now on.
    void end();
    // beginWithClear(transparent) + renderNode(root) + end(); false when root is null.
    bool render(Node* root);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The last finished picture as a texture (null before the first end()).
    Texture2D* getTexture() const { return texture_; }
    // The current picture, RGBA, rows from the top (the right way up).
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // A relative name is saved in the writable directory. Written atomically; false on failure.
    bool saveToFile(const std::string& file, bool withAlpha);

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;

private:
    std::unique_ptr<OffscreenBackend> backend_;
    Renderer renderer_;
    Texture2D* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool drawing_ = false;
};

} // namespace engine
