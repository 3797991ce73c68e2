#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

bool CurveTimeline::sample(float time, float& value) const {
    const size_t n = times.size();
    if (n == 0 || time < times[0]) return false;
    if (time >= times[n - 1]) {
        value = values[n - 1];
        return true;
    }
    const size_t k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float t0 = times[k], t1 = times[k + 1], v0 = values[k], v1 = values[k + 1];
    switch (curves[k]) {
    case CurveType::Stepped:
        value = v0;
        return true;
    case CurveType::Linear:
        value = v0 + (v1 - v0) * (time - t0) / (t1 - t0);
        return true;
    case CurveType::Bezier: {
        const float* s = &bezierSamples[size_t(bezierStart[k])];
        int lo = 0, hi = kBezierSegments - 1; // the last segment whose start time is <= time
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (s[mid * 2] <= time)
                lo = mid;
            else
                hi = mid - 1;
        }
        const int j = lo;
        const float x0 = s[j * 2], y0 = s[j * 2 + 1], x1 = s[j * 2 + 2], y1 = s[j * 2 + 3];
        value = x1 > x0 ? y0 + (y1 - y0) * (time - x0) / (x1 - x0) : y1;
        return true;
    }
    }
    return false;
}

void Animation::apply(Skeleton& skeleton, float time) const {
    std::vector<Bone>& bones = skeleton.getBones();
    std::vector<Slot>& slots = skeleton.getSlots();
    for (const CurveTimeline& tl : curves_) {
        float v;
        if (!tl.sample(time, v)) continue;
        const size_t target = size_t(tl.target);
        if (tl.property >= TimelineProperty::ColorR) {
            Slot& slot = slots[target];
            const float c = std::clamp(v, 0.0f, 1.0f);
            switch (tl.property) {
            case TimelineProperty::ColorR:
                slot.color.r = c;
                slot.colorKeyed_ |= 1;
                break;
            case TimelineProperty::ColorG:
                slot.color.g = c;
                slot.colorKeyed_ |= 2;
                break;
            case TimelineProperty::ColorB:
                slot.color.b = c;
                slot.colorKeyed_ |= 4;
                break;
            default:
                slot.color.a = c;
                slot.colorKeyed_ |= 8;
                break;
            }
            continue;
        }
        Bone& bone = bones[target];
        const BoneData& setup = *bone.data;
        switch (tl.property) {
        case TimelineProperty::Rotate:
            bone.rotation = setup.rotation + v;
            break;
        case TimelineProperty::TranslateX:
            bone.x = setup.x + v;
            break;
        case TimelineProperty::TranslateY:
            bone.y = setup.y + v;
            break;
        case TimelineProperty::ScaleX:
            bone.scaleX = setup.scaleX * v;
            break;
        case TimelineProperty::ScaleY:
            bone.scaleY = setup.scaleY * v;
            break;
        case TimelineProperty::ShearX:
            bone.shearX = setup.shearX + v;
            break;
        case TimelineProperty::ShearY:
            bone.shearY = setup.shearY + v;
            break;
        default:
            break;
        }
    }
    for (const AttachmentTimeline& tl : attachments_) {
        if (tl.times.empty() || time < tl.times[0]) continue;
        const size_t k =
            size_t(std::upper_bound(tl.times.begin(), tl.times.end(), time) - tl.times.begin()) - 1;
        skeleton.setSlotAttachment(slots[size_t(tl.slot)], tl.names[k]);
    }
}

} // namespace engine::skeleton
