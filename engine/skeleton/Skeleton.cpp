#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    const auto& boneData = data_->getBones();
    bones_.resize(boneData.size());
    for (size_t i = 0; i < boneData.size(); ++i) {
        bones_[i].data = &boneData[i];
        bones_[i].parent = boneData[i].parent >= 0 ? &bones_[size_t(boneData[i].parent)] : nullptr;
    }
    const auto& slotData = data_->getSlots();
    slots_.resize(slotData.size());
    for (size_t i = 0; i < slotData.size(); ++i) {
        slots_[i].data = &slotData[i];
        slots_[i].bone = &bones_[size_t(slotData[i].bone)];
    }
    skin_ = data_->getDefaultSkin();
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_)
        b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& s : slots_) {
        s.color = s.data->color;
        s.colorKeyed_ = 0;
        s.attachmentName = -2; // forces the lookup
        setSlotAttachment(s, s.data->attachmentName);
    }
}

void Skeleton::beginPose() {
    setBonesToSetupPose();
    for (Slot& s : slots_) {
        if (s.colorKeyed_) {
            const Color4F& setup = s.data->color;
            if (s.colorKeyed_ & 1) s.color.r = setup.r;
            if (s.colorKeyed_ & 2) s.color.g = setup.g;
            if (s.colorKeyed_ & 4) s.color.b = setup.b;
            if (s.colorKeyed_ & 8) s.color.a = setup.a;
            s.colorKeyed_ = 0;
        }
        setSlotAttachment(s, s.data->attachmentName);
    }
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) return false;
    skin_ = skin;
    for (Slot& s : slots_) {
        const int current = s.attachmentName;
        s.attachmentName = -2;
        setSlotAttachment(s, current);
    }
    return true;
}

const RegionAttachment* Skeleton::getAttachment(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    const uint64_t key = Skin::key(slot, nameId);
    for (const Skin* skin : {skin_, data_->getDefaultSkin()}) {
        if (!skin) continue;
        auto it = skin->attachments.find(key);
        if (it != skin->attachments.end()) return &data_->getAttachments()[size_t(it->second)];
    }
    return nullptr;
}

void Skeleton::setSlotAttachment(Slot& slot, int nameId) {
    if (slot.attachmentName == nameId) return;
    slot.attachmentName = nameId;
    slot.attachment = getAttachment(slot.data->index, nameId);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        setSlotAttachment(*slot, -1);
        return true;
    }
    const int id = data_->findAttachmentName(attachmentName);
    if (id < 0 || !getAttachment(slot->data->index, id)) return false;
    setSlotAttachment(*slot, id);
    return true;
}

namespace {

AffineTransform localMatrix(const Bone& b) {
    const float rx = degToRad(b.rotation + b.shearX);
    const float ry = degToRad(b.rotation + 90 + b.shearY);
    return {std::cos(rx) * b.scaleX,
            std::sin(rx) * b.scaleX,
            std::cos(ry) * b.scaleY,
            std::sin(ry) * b.scaleY,
            b.x,
            b.y};
}

// The linear part of a parent transform that a bone with that inheritance multiplies its own with.
AffineTransform inheritedLinear(const AffineTransform& p, Inherit inherit) {
    const float sx = std::sqrt(p.a * p.a + p.b * p.b);
    const float det = p.a * p.d - p.b * p.c;
    switch (inherit) {
    case Inherit::Normal:
        return {p.a, p.b, p.c, p.d, 0, 0};
    case Inherit::OnlyTranslation:
        return {};
    case Inherit::NoRotationOrReflection: {
        // Keeps the parent's stretch along its own axes, drops its turn and mirroring.
        const float sy = sx > 1e-6f ? std::fabs(det) / sx : std::sqrt(p.c * p.c + p.d * p.d);
        return {sx, 0, 0, sy, 0, 0};
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
        // Keeps the parent's turn (and, for NoScale, its mirroring) at unit size.
        if (sx < 1e-6f) return {};
        const float ca = p.a / sx, sa = p.b / sx;
        const float flip = (inherit == Inherit::NoScale && det < 0) ? -1.0f : 1.0f;
        return {ca, sa, -sa * flip, ca * flip, 0, 0};
    }
    }
    return {};
}

} // namespace

void Skeleton::updateWorldTransform() {
    for (Bone& b : bones_) {
        const AffineTransform local = localMatrix(b);
        if (!b.parent) {
            b.world = local;
            continue;
        }
        const AffineTransform& p = b.parent->world;
        if (b.data->inherit == Inherit::Normal) {
            b.world = p * local;
            continue;
        }
        const Vec2 origin = p.apply({b.x, b.y});
        b.world =
            inheritedLinear(p, b.data->inherit) * AffineTransform{local.a, local.b, local.c, local.d, 0, 0};
        b.world.tx = origin.x;
        b.world.ty = origin.y;
    }
}

void Skeleton::computeQuad(const Slot& slot, Vec2 out[4]) {
    const AffineTransform& w = slot.bone->world;
    for (int i = 0; i < 4; ++i)
        out[i] = w.apply(slot.attachment->corners[i]);
}

Rect Skeleton::getBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Slot& s : slots_) {
        if (!s.attachment || !s.attachment->region) continue;
        Vec2 q[4];
        computeQuad(s, q);
        for (const Vec2& p : q) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

} // namespace engine::skeleton
