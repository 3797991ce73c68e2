/*
 * Loads a skeleton with its atlas pictures, poses it each frame and turns the pose into textured
 * quads and triangles. The data built by init is shared by two objects: the animation state, which
 * keeps the tracks, and the skeleton, which keeps the pose. update lets the state write local
 * poses and then has the skeleton make world transforms from them; draw reads that result slot by
 * slot. A clipping attachment leaves its triangles and its end slot in members, and the slots
 * drawn after it are cut against them until that slot has been drawn.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <filesystem>

namespace engine {

using namespace skeleton;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    auto data = SkeletonData::createFromFiles(jsonFile, atlasFile, scale);
    return data ? createWithData(std::move(data)) : nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return nullptr;
    return createObject<SkeletonAnimation>(std::move(data));
}

bool SkeletonAnimation::init(std::shared_ptr<const SkeletonData> data) {
    if (!data || !Node::init()) return false;
    // The argument is empty after this move, so the skeleton and the state are built from data_.
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    // Taken before any track is applied and not refreshed by update, so getBoundingBox does not
    // follow the animation.
    setupBounds_ = skeleton_->getBounds();

    // Page pictures live beside the atlas file; a bare name falls back to the search paths.
    const Atlas& atlas = *data_->getAtlas();
    const std::filesystem::path dir = std::filesystem::path(atlas.getPath()).parent_path();
    for (const AtlasPage& page : atlas.getPages()) {
        std::string file = page.name;
        std::error_code ec;
        // The error_code overload does not throw: a path that cannot be examined counts as not
        // found, and the bare page name goes to the cache.
        if (!atlas.getPath().empty() && std::filesystem::is_regular_file(dir / page.name, ec))
            file = (dir / page.name).string();
        Texture2D* texture = TextureCache::getInstance()->addImage(file);
        if (texture) {
            texture->retain(); // the cache may be emptied while the skeleton lives
            // The flag is set on the texture itself, so other users of the same cached texture see
            // it too.
            if (page.premultipliedAlpha) texture->premultipliedAlpha = true;
        }
        // A missing picture is stored as null to keep the list in step with the atlas: drawSlot
        // indexes it by region->page.
        pages_.push_back(texture);
    }
    scheduleUpdate();
    return true;
}

// Gives back the references that init took on the page textures.
SkeletonAnimation::~SkeletonAnimation() {
    for (Texture2D*& t : pages_)
        safeRelease(t);
}

// Needs a successful init, which makes state_. The state gets the skeleton only in update, so a
// new animation shows in the pose from the next update on.
TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTracks() { state_->clearTracks(); }
void SkeletonAnimation::clearTrack(int track) { state_->clearTrack(track); }
TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_->getCurrent(track); }
void SkeletonAnimation::setTimeScale(float scale) { state_->setTimeScale(scale); }
void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    state_->setMix(from, to, duration);
}
void SkeletonAnimation::setDefaultMix(float duration) { state_->setDefaultMix(duration); }
void SkeletonAnimation::setListener(TrackListener listener) { state_->setListener(std::move(listener)); }
float SkeletonAnimation::getTimeScale() const { return state_->getTimeScale(); }
Slot* SkeletonAnimation::findSlot(const std::string& name) { return skeleton_->findSlot(name); }
Bone* SkeletonAnimation::findBone(const std::string& name) { return skeleton_->findBone(name); }
bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

Rect SkeletonAnimation::getBoundingBox() const { return getNodeToParentTransform().applyRect(setupBounds_); }

// The order matters: apply writes the local poses that updateWorldTransform reads, and the physics
// clock must have moved before that last call steps by it. The clock gets the plain dt, not one
// scaled by setTimeScale.
void SkeletonAnimation::update(float dt) {
    state_->update(dt);
    skeleton_->update(dt); // the clock physics steps by
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

namespace {

// Colour channel to a byte; NaN and out-of-range values are clamped, never cast as they are.
uint8_t byte(float v) {
    // Written as a negation because NaN fails every comparison and so ends here as 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b with y up.
// For (0,0), (1,0), (0,1) it is 1.
float cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Ear clipping of a simple polygon into triangles (3 points each), counter-clockwise.
void triangulate(std::vector<Vec2> poly, std::vector<Vec2>& out) {
    out.clear();
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area, negative for a clockwise outline. Reversing it gives the
    // corner tests below, and later the clipping, one known winding.
    if (area < 0) std::reverse(poly.begin(), poly.end());
    size_t guard = poly.size() * poly.size() + 8;
    while (poly.size() > 3 && guard-- > 0) {
        bool cut = false;
        for (size_t i = 0; i < poly.size(); ++i) {
            const size_t n = poly.size();
            const Vec2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            if (cross(a, b, c) <= 0) continue; // reflex or flat corner
            bool inside = false;
            for (size_t j = 0; j < n && !inside; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                const Vec2 p = poly[j];
                // A point on an edge counts as inside, so a corner touched by another point is not
                // cut off.
                inside = cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            // Only the ear's tip goes; its neighbours stay, and the search starts again from the
            // first corner. Each round removes one point or stops.
            poly.erase(poly.begin() + long(i));
            cut = true;
            break;
        }
        if (!cut) break; // not simple: what is left is dropped
    }
    // A last triangle without area is dropped. Fewer than three points give no triangles at all,
    // and then everything under that clipping is cut away.
    if (poly.size() == 3 && cross(poly[0], poly[1], poly[2]) > 0)
        out.insert(out.end(), {poly[0], poly[1], poly[2]});
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    // Colour is taken from a unblended, which is exact here because drawSlot gives all vertices of
    // a slot the same colour.
    Vertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}

// Cuts triangles to the clip triangles (convex, counter-clockwise); texture coordinates follow.
void clipTriangles(const std::vector<Vec2>& clip, const Vertex* verts, const int* idx, int indexCount,
                   std::vector<Vertex>& outV, std::vector<int>& outI) {
    outV.clear();
    outI.clear();
    std::vector<Vertex> poly, next;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        for (size_t c = 0; c + 2 < clip.size(); c += 3) {
            // Each pair starts from the whole triangle and is cut by the three clip edges in turn.
            // The clip triangles do not overlap, so the pieces do not cover one another and
            // translucent pictures are not blended twice.
            poly.assign({verts[idx[t]], verts[idx[t + 1]], verts[idx[t + 2]]});
            for (int e = 0; e < 3 && !poly.empty(); ++e) {
                const Vec2 a = clip[c + size_t(e)], b = clip[c + size_t((e + 1) % 3)];
                next.clear();
                for (size_t i = 0; i < poly.size(); ++i) {
                    const Vertex& p = poly[i];
                    const Vertex& q = poly[(i + 1) % poly.size()];
                    const float dp = cross(a, b, {p.x, p.y}), dq = cross(a, b, {q.x, q.y});
                    if (dp >= 0) next.push_back(p);
                    // The signs differ here, so the divisor is never zero. With dp = 3 and dq = -1
                    // the crossing lies at 3 / 4 of the way from p to q.
                    if ((dp >= 0) != (dq >= 0)) next.push_back(lerp(p, q, dp / (dp - dq)));
                }
                poly.swap(next);
            }
            if (poly.size() < 3) continue;
            const int base = int(outV.size());
            outV.insert(outV.end(), poly.begin(), poly.end());
            // The piece is convex, so a fan from its first corner fills it: five corners give 0 1
            // 2, 0 2 3 and 0 3 4, each shifted by base.
            for (int i = 1; i + 1 < int(poly.size()); ++i)
                outI.insert(outI.end(), {base, base + i, base + i + 1});
        }
    }
}

} // namespace

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) {
    clipEnd_ = -1;
    if (displayedOpacity == 0) return;
    const Color3B tint = getColor();
    const float nodeR = tint.r / 255.0f, nodeG = tint.g / 255.0f, nodeB = tint.b / 255.0f;
    const float nodeA = displayedOpacity / 255.0f;
    for (const Slot* slotPtr : skeleton_->getDrawOrder()) {
        const Slot& slot = *slotPtr;
        drawSlot(renderer, transform, slot, nodeR, nodeG, nodeB, nodeA);
        // Tested after drawing, so the end slot is itself clipped, and tested here rather than in
        // drawSlot, so an end slot that is empty or inactive still ends the clipping. The
        // comparison is by setup index, not by place in the draw order.
        if (clipEnd_ >= 0 && clipEnd_ == slot.data->index) clipEnd_ = -1;
    }
    clipEnd_ = -1;
}

void SkeletonAnimation::drawSlot(Renderer& renderer, const AffineTransform& transform, const Slot& slot,
                                 float nodeR, float nodeG, float nodeB, float nodeA) {
    const Attachment* att = slot.attachment;
    if (!att || !slot.bone->active) return;
    if (att->type == AttachmentType::Clipping) {
        if (clipEnd_ >= 0) return; // one clipping at a time
        world_.resize(size_t(att->vertexCount) * 2);
        skeleton_->computeWorldVertices(slot, *att, world_.data());
        std::vector<Vec2> poly;
        for (int i = 0; i < att->vertexCount; ++i)
            poly.push_back(transform.apply({world_[size_t(i) * 2], world_[size_t(i) * 2 + 1]}));
        // The points already went through the node's transform, like the vertices they will cut. A
        // mirroring transform flips their winding, which triangulate puts right.
        triangulate(std::move(poly), clipTriangles_);
        // No end slot: clips to the last slot.
        clipEnd_ = att->endSlot >= 0 ? att->endSlot : int(skeleton_->getSlots().size());
        return;
    }
    int frame = 0;
    const AtlasRegion* region = Skeleton::currentRegion(slot, &frame);
    if (!region) return;
    Texture2D* texture = pages_[size_t(region->page)];
    if (!texture) return;
    const float a = nodeA * slot.color.a * att->color.a;
    if (!(a > 0)) return;
    float r = nodeR * slot.color.r * att->color.r, g = nodeG * slot.color.g * att->color.g,
          b = nodeB * slot.color.b * att->color.b;
    const bool pma = texture->premultipliedAlpha;
    // Must come before the channels are packed into bytes: white at alpha 0.5 becomes 128 in all
    // four channels.
    if (pma) r *= a, g *= a, b *= a;
    const Vertex colour{0, 0, 0, 0, byte(r), byte(g), byte(b), byte(a)};
    BlendMode blend = slot.data->blend;
    // Only plain alpha blending is exchanged for premultiplied pictures; a slot's other blend
    // modes pass through unchanged.
    if (blend == BlendMode::Alpha && pma) blend = BlendMode::Premultiplied;

    vertices_.clear();
    indices_.clear();
    if (att->type == AttachmentType::Region) {
        Vec2 q[4];
        Skeleton::computeQuad(slot, q);
        const float* uv = region->uvs;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = transform.apply(q[i]);
            Vertex v = colour;
            v.x = p.x, v.y = p.y, v.u = uv[i * 2], v.v = uv[i * 2 + 1];
            vertices_.push_back(v);
        }
        if (clipEnd_ < 0) {
            renderer.addQuad(texture, blend, vertices_.data());
            return;
        }
        // Corners run bottom-left, bottom-right, top-left, top-right, so the two triangles share
        // the edge between corners 1 and 2.
        indices_ = {0, 1, 2, 2, 1, 3};
    } else if (att->type == AttachmentType::Mesh) {
        world_.resize(size_t(att->vertexCount) * 2);
        skeleton_->computeWorldVertices(slot, *att, world_.data());
        // Texture coordinates are chosen by the sequence frame that currentRegion reported, so
        // they match the region whose page is bound.
        const std::vector<float>& uvs = att->frameUvs[size_t(frame)];
        for (int i = 0; i < att->vertexCount; ++i) {
            const Vec2 p = transform.apply({world_[size_t(i) * 2], world_[size_t(i) * 2 + 1]});
            Vertex v = colour;
            v.x = p.x, v.y = p.y, v.u = uvs[size_t(i) * 2], v.v = uvs[size_t(i) * 2 + 1];
            vertices_.push_back(v);
        }
        indices_ = att->triangles;
    } else {
        return;
    }
    if (clipEnd_ >= 0) {
        clipTriangles(clipTriangles_, vertices_.data(), indices_.data(), int(indices_.size()), clipped_,
                      clippedIndices_);
        // A slot wholly outside the clipping leaves no indices and is not sent to the renderer.
        if (!clippedIndices_.empty())
            renderer.addTriangles(texture, blend, clipped_.data(), int(clipped_.size()),
                                  clippedIndices_.data(), int(clippedIndices_.size()));
        return;
    }
    renderer.addTriangles(texture, blend, vertices_.data(), int(vertices_.size()), indices_.data(),
                          int(indices_.size()));
}

} // namespace engine
