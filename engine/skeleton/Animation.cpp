#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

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
        // The first polyline point at or after `time`, interpolated from the point before it; the
        // control times are not clamped, so the points need not be in time order.
        const float* s = &bezierSamples[size_t(bezierStart[k])];
        auto line = [time](float x0, float y0, float x1, float y1) {
            return x1 != x0 ? y0 + (y1 - y0) * (time - x0) / (x1 - x0) : y1;
        };
        if (s[0] >= time) {
            value = line(t0, v0, s[0], s[1]);
            return true;
        }
        for (int j = 1; j < kBezierSamples; ++j)
            if (s[j * 2] >= time) {
                value = line(s[j * 2 - 2], s[j * 2 - 1], s[j * 2], s[j * 2 + 1]);
                return true;
            }
        value = line(s[kBezierSamples * 2 - 2], s[kBezierSamples * 2 - 1], t1, v1);
        return true;
    }
    }
    return false;
}

namespace {

float blend(float current, float target, float alpha) { return current + (target - current) * alpha; }
float blendAngle(float current, float target, float alpha) {
    if (alpha >= 1) return target;
    return current + std::remainder(target - current, 360.0f) * alpha;
}

template <typename Keys>
size_t keyAt(const Keys& times, float time) {
    return size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

} // namespace

bool Animation::keys(uint64_t propertyId) const {
    return std::binary_search(properties_.begin(), properties_.end(), propertyId);
}

void Animation::finish() {
    properties_.clear();
    for (const CurveTimeline& tl : curves_)
        properties_.push_back(tl.propertyId());
    for (const DeformTimeline& tl : deforms_)
        properties_.push_back(tl.position.propertyId());
    std::sort(properties_.begin(), properties_.end());
}

bool Animation::crossedAny(const std::vector<float>& times, const Apply& how) {
    // Some key in (lastTime, time], or, when the time wrapped, after lastTime or up to time.
    const auto afterLast = std::upper_bound(times.begin(), times.end(), how.lastTime);
    if (how.wrapped) return afterLast != times.end() || times.front() <= how.time;
    return afterLast != std::upper_bound(times.begin(), times.end(), how.time);
}

void Animation::apply(Skeleton& skeleton, float time) const {
    Apply how;
    how.time = time;
    apply(skeleton, how);
}

void Animation::apply(Skeleton& skeleton, const Apply& how) const {
    std::vector<Bone>& bones = skeleton.getBones();
    std::vector<Slot>& slots = skeleton.getSlots();
    const float time = how.time;
    auto alphaOf = [&](uint64_t id) {
        return how.holdFor && !how.holdFor->keys(id) ? how.holdAlpha : how.alpha;
    };
    for (const CurveTimeline& tl : curves_) {
        float v;
        if (!tl.sample(time, v)) continue;
        const float alpha = alphaOf(tl.propertyId());
        if (alpha <= 0) continue;
        const size_t target = size_t(tl.target);
        switch (tl.property) {
        case TimelineProperty::ColorR:
        case TimelineProperty::ColorG:
        case TimelineProperty::ColorB:
        case TimelineProperty::ColorA: {
            Slot& slot = slots[target];
            const float c = std::clamp(v, 0.0f, 1.0f);
            const int channel = int(tl.property) - int(TimelineProperty::ColorR);
            float* field[4] = {&slot.color.r, &slot.color.g, &slot.color.b, &slot.color.a};
            *field[channel] = blend(*field[channel], c, alpha);
            slot.colorKeyed_ |= uint8_t(1 << channel);
            break;
        }
        case TimelineProperty::Rotate: {
            Bone& bone = bones[target];
            bone.rotation = blendAngle(bone.rotation, bone.data->rotation + v, alpha);
            break;
        }
        case TimelineProperty::TranslateX:
            bones[target].x = blend(bones[target].x, bones[target].data->x + v, alpha);
            break;
        case TimelineProperty::TranslateY:
            bones[target].y = blend(bones[target].y, bones[target].data->y + v, alpha);
            break;
        case TimelineProperty::ScaleX:
            bones[target].scaleX = blend(bones[target].scaleX, bones[target].data->scaleX * v, alpha);
            break;
        case TimelineProperty::ScaleY:
            bones[target].scaleY = blend(bones[target].scaleY, bones[target].data->scaleY * v, alpha);
            break;
        case TimelineProperty::ShearX:
            bones[target].shearX = blend(bones[target].shearX, bones[target].data->shearX + v, alpha);
            break;
        case TimelineProperty::ShearY:
            bones[target].shearY = blend(bones[target].shearY, bones[target].data->shearY + v, alpha);
            break;
        case TimelineProperty::IkMix: {
            IkConstraint& c = skeleton.getIkConstraints()[target];
            c.mix = blend(c.mix, v, alpha);
            break;
        }
        case TimelineProperty::IkSoftness: {
            IkConstraint& c = skeleton.getIkConstraints()[target];
            c.softness = std::max(0.0f, blend(c.softness, v, alpha));
            break;
        }
        case TimelineProperty::MixRotate:
        case TimelineProperty::MixX:
        case TimelineProperty::MixY:
        case TimelineProperty::MixScaleX:
        case TimelineProperty::MixScaleY:
        case TimelineProperty::MixShearY: {
            TransformConstraint& c = skeleton.getTransformConstraints()[target];
            float* field[6] = {&c.mixRotate, &c.mixX, &c.mixY, &c.mixScaleX, &c.mixScaleY, &c.mixShearY};
            float& f = *field[int(tl.property) - int(TimelineProperty::MixRotate)];
            f = blend(f, v, alpha);
            break;
        }
        case TimelineProperty::Deform:
            break;
        }
    }

    for (const IkSwitchTimeline& tl : ikSwitches_) {
        if (tl.keys.empty() || time < tl.keys[0].time) continue;
        const IkSwitchTimeline::Key& key = *(std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                                                              [](float t, const auto& k) { return t < k.time; }) - 1);
        IkConstraint& c = skeleton.getIkConstraints()[size_t(tl.constraint)];
        // Switches rather than blends: the entry mixed in takes over halfway.
        if (how.alpha >= 0.5f || how.holdFor) {
            c.bendDirection = key.bendDirection;
            c.compress = key.compress;
            c.stretch = key.stretch;
        }
    }

    if (how.attachments) {
        for (const AttachmentTimeline& tl : attachments_) {
            if (tl.times.empty() || time < tl.times[0]) continue;
            Slot& slot = slots[size_t(tl.slot)];
            // An attachment the game set stays until a key of this slot is passed.
            if (slot.attachmentHeld_) {
                if (!(how.lastTime < 0 || crossedAny(tl.times, how))) continue;
                slot.attachmentHeld_ = false;
            }
            skeleton.setSlotAttachment(slot, tl.names[keyAt(tl.times, time)]);
        }
        for (const SequenceTimeline& tl : sequences_) {
            Slot& slot = slots[size_t(tl.slot)];
            if (!slot.attachment || slot.attachment != tl.attachment) continue;
            if (tl.keys.empty() || time < tl.keys[0].time) continue;
            const SequenceTimeline::Key& key = *(std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                                                                  [](float t, const auto& k) { return t < k.time; }) - 1);
            const int count = int(tl.attachment->regions.size());
            int index = key.index;
            if (key.mode != SequenceMode::Hold && key.delay > 0) {
                index += int((time - key.time) / key.delay + 0.0001f);
                const int n = count * 2 - 2;
                switch (key.mode) {
                case SequenceMode::Once:
                    index = std::min(count - 1, index);
                    break;
                case SequenceMode::Loop:
                    index %= count;
                    break;
                case SequenceMode::Pingpong:
                    index = n == 0 ? 0 : index % n;
                    if (index >= count) index = n - index;
                    break;
                case SequenceMode::OnceReverse:
                    index = std::max(count - 1 - index, 0);
                    break;
                case SequenceMode::LoopReverse:
                    index = count - 1 - index % count;
                    break;
                case SequenceMode::PingpongReverse:
                    index = n == 0 ? 0 : (index + count - 1) % n;
                    if (index >= count) index = n - index;
                    break;
                case SequenceMode::Hold:
                    break;
                }
            }
            slot.sequenceIndex = std::clamp(index, 0, count - 1);
        }
    }

    // After the attachment keys: a deform keyed with the attachment it belongs to applies on that frame.
    for (const DeformTimeline& tl : deforms_) {
        Slot& slot = slots[size_t(tl.slot)];
        if (!slot.attachment || slot.attachment->deformSource() != tl.attachment) continue;
        float pos;
        if (!tl.position.sample(time, pos)) continue;
        const float alpha = alphaOf(tl.position.propertyId());
        if (alpha <= 0) continue;
        const size_t n = tl.setup.size();
        // A key without vertices is the setup pose (bind positions of a weighted mesh).
        auto keyVertices = [&tl](size_t k) { return tl.vertices[k].empty() ? tl.setup.data() : tl.vertices[k].data(); };
        const size_t k = std::min(size_t(std::max(0.0f, std::floor(pos))), tl.vertices.size() - 1);
        const float f = k + 1 < tl.vertices.size() ? pos - float(k) : 0;
        const float* from = keyVertices(k);
        const float* to = f > 0 ? keyVertices(k + 1) : from;
        const bool fresh = slot.deform.size() != n;
        if (fresh) slot.deform.resize(n);
        float* out = slot.deform.data();
        if (fresh && alpha >= 1) {
            // Every vertex is keyed: nothing of the setup pose to blend from.
            if (f > 0)
                for (size_t i = 0; i < n; ++i)
                    out[i] = from[i] + (to[i] - from[i]) * f;
            else
                std::copy(from, from + n, out);
            continue;
        }
        if (fresh) std::copy(tl.setup.begin(), tl.setup.end(), out);
        for (size_t i = 0; i < n; ++i) {
            const float v = from[i] + (to[i] - from[i]) * f;
            out[i] += (v - out[i]) * alpha;
        }
    }

    if (how.drawOrder && !drawOrder_.times.empty() && time >= drawOrder_.times[0]) {
        const std::vector<int>& order = drawOrder_.orders[keyAt(drawOrder_.times, time)];
        std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
        if (order.empty()) {
            for (size_t i = 0; i < slots.size(); ++i)
                drawOrder[i] = &slots[i];
        } else {
            for (size_t i = 0; i < order.size(); ++i)
                drawOrder[i] = &slots[size_t(order[i])];
        }
    }

    if (how.fired && !events_.events.empty()) {
        // Keys after lastTime (to the end when the time wrapped), then from the start up to time.
        const auto& ev = events_.events;
        auto after = [&ev](float t) {
            return std::upper_bound(ev.begin(), ev.end(), t, [](float x, const Event& e) { return x < e.time; });
        };
        auto from = how.lastTime < 0 ? ev.begin() : after(how.lastTime);
        if (how.wrapped) {
            how.fired->insert(how.fired->end(), from, ev.end());
            from = ev.begin();
        }
        auto to = after(how.time);
        if (from < to) how.fired->insert(how.fired->end(), from, to);
    }
}

} // namespace engine::skeleton
