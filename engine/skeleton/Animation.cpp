/*
 * Samples keyframe timelines and mixes their values into a skeleton's bones, slots, constraints
 * and draw order. finish() lays out the list of timeline ids, and apply() counts through the
 * timelines in that same order, so the per-timeline arrays handed in through Apply (modes, hold
 * mixes, rotation memory) line up by index. For a curve, apply() settles a base and a weight,
 * samples the value and mixes it over the setup pose or over what the skeleton already holds.
 * Attachments are set before deforms, because a deform needs its attachment in place. finish() has
 * to run before keys() or holdable() is asked.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

// Finds the segment that contains `time` and evaluates it by its curve type. Returns false and
// leaves `value` untouched when there are no keys or `time` is before the first one; from the last
// key on, the last value holds. The times must be ascending for the binary search.
bool CurveTimeline::sample(float time, float& value) const {
    const size_t n = times.size();
    if (n == 0 || time < times[0]) return false;
    if (time >= times[n - 1]) {
        value = values[n - 1];
        return true;
    }
    // upper_bound finds the first key later than `time`, so k is the last key at or before it:
    // with keys at 0, 1 and 2, time 1 gives k = 1. The early returns above guarantee that key k +
    // 1 exists, and t0 <= time < t1 keeps the linear division from being by zero.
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
        // Two points at the same time give the second point's value instead of a division by zero.
        auto line = [time](float x0, float y0, float x1, float y1) {
            return x1 != x0 ? y0 + (y1 - y0) * (time - x0) / (x1 - x0) : y1;
        };
        // The segment's own keys are the ends of the polyline: here it runs from key k to the
        // first sample, and after the loop from the last sample to key k + 1. Samples are stored
        // as time, value pairs.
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

// Zero gives 0 rather than 1. The rotation code below depends on this: a remembered total of 0
// must not add a full turn.
float signum(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Index of the last key at or before `time`. The caller must have checked that `time` is not
// before the first key, or the subtraction wraps round to a huge index.
template <typename Keys> size_t keyAt(const Keys& times, float time) {
    return size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

// Packs the property into the high 32 bits and the target into the low 32. Casting the target to
// uint32_t first stops a negative one from spreading its sign bits over the property.
uint64_t idOf(TimelineProperty p, int target) { return uint64_t(p) << 32 | uint32_t(target); }

} // namespace

// Binary search, so it relies on the sorted copy that finish() makes; timelines added after
// finish() are not found.
bool Animation::keys(uint64_t propertyId) const {
    return std::binary_search(properties_.begin(), properties_.end(), propertyId);
}

// Tells whether a timeline's value can be held at full weight while a newer entry mixes in.
// Attachment and draw order timelines switch whole, so they cannot. The test uses the layout from
// finish(): with 4 curves, 2 deforms and 3 attachments, indices 6 to 8 are refused, and draw
// order, when there is one, is the last index.
bool Animation::holdable(size_t timeline) const {
    const size_t attachmentsFrom = curves_.size() + deforms_.size();
    if (timeline >= attachmentsFrom && timeline < attachmentsFrom + attachments_.size()) return false;
    return !(hasDrawOrder() && timeline + 1 == ids_.size());
}

// The order of these loops is a contract: apply() numbers its timelines the same way, and
// holdable() computes its ranges from it. A new kind of timeline must be added at the same place
// in all three. Clearing first makes a repeated call rebuild the list rather than extend it.
void Animation::finish() {
    ids_.clear();
    for (const CurveTimeline& tl : curves_)
        ids_.push_back(tl.propertyId());
    for (const DeformTimeline& tl : deforms_)
        ids_.push_back(tl.position.propertyId());
    for (const AttachmentTimeline& tl : attachments_)
        ids_.push_back(idOf(TimelineProperty::Attachment, tl.slot));
    for (const SequenceTimeline& tl : sequences_)
        ids_.push_back(idOf(TimelineProperty::Sequence, tl.slot));
    for (const IkSwitchTimeline& tl : ikSwitches_)
        ids_.push_back(idOf(TimelineProperty::IkSwitch, tl.constraint));
    if (hasDrawOrder()) ids_.push_back(idOf(TimelineProperty::DrawOrder, 0));
    // ids_ keeps the apply order for indexing, while the copy is sorted purely for the search in
    // keys().
    properties_ = ids_;
    std::sort(properties_.begin(), properties_.end());
}

// The key at lastTime itself is left out because the previous step already passed it. With
// lastTime 0.9 and time 0.1 after a wrap, keys at 0.95 and 0.05 count and one at 0.5 does not. A
// wrapped call reads the first key, so `times` must not be empty then.
bool Animation::crossedAny(const std::vector<float>& times, const Apply& how) {
    // Some key in (lastTime, time], or, when the time wrapped, after lastTime or up to time.
    const auto afterLast = std::upper_bound(times.begin(), times.end(), how.lastTime);
    if (how.wrapped) return afterLast != times.end() || times.front() <= how.time;
    return afterLast != std::upper_bound(times.begin(), times.end(), how.time);
}

// Poses the skeleton at one moment, with Apply's defaults for everything except the time.
void Animation::apply(Skeleton& skeleton, float time) const {
    Apply how;
    how.time = time;
    apply(skeleton, how);
}

// Curves and deforms are weighted by alpha. Attachments, sequences, IK switches and draw order
// take effect whole, decided by the blend, `out` and the flags in `how`. When entries are mixed,
// the older one is applied first and the newer one blends over its result.
void Animation::apply(Skeleton& skeleton, const Apply& how) const {
    std::vector<Bone>& bones = skeleton.getBones();
    std::vector<Slot>& slots = skeleton.getSlots();
    const float time = how.time;
    // The blend and weight of timeline i.
    auto mixOf = [&how](size_t i, Blend& blend, float& alpha) {
        // Without per-timeline modes, the whole animation shares one blend and one weight.
        if (!how.modes) {
            blend = how.blend;
            alpha = how.alpha;
            return;
        }
        const Mode mode = how.modes[i];
        const bool subsequent = mode == Mode::Subsequent || mode == Mode::HoldSubsequent;
        // The first entry to touch a property starts from setup; later ones build on what is
        // there. While mixing out, the First and Subsequent modes fade and the Hold modes stay at
        // alphaHold. Holding avoids a dip when both animations key the same value: with setup 0,
        // both keys 10 and the mix at 0.5, a faded old entry gives 5 and the new one lifts that to
        // 7.5, whereas a held one stays at 10.
        blend = subsequent ? how.blend : Blend::Setup;
        if (!how.out)
            alpha = how.alpha;
        else if (mode == Mode::Subsequent || mode == Mode::First)
            alpha = how.alphaMix;
        else
            alpha = how.alphaHold * (mode == Mode::HoldMix && how.holdMix ? how.holdMix[i] : 1.0f);
    };

    size_t index = 0; // timeline index, in the order of getTimelineIds()
    for (const CurveTimeline& tl : curves_) {
        // The index moves on before any `continue`, so a skipped timeline still uses up its
        // number.
        const size_t i = index++;
        Blend blend;
        float alpha;
        mixOf(i, blend, alpha);
        float v = 0;
        const bool keyed = tl.sample(time, v);
        // Before the first key: Setup puts the setup value back, First eases toward it, Replace waits.
        if (!keyed && blend == Blend::Replace) continue;
        // A zero weight changes nothing when blending over the current pose, but under Setup the
        // setup value still has to be written to replace the previous contents.
        if (alpha <= 0 && blend != Blend::Setup) continue;
        const size_t target = size_t(tl.target);
        float* field = nullptr;
        float setup = 0, want = 0;
        // A case either fills in field, setup and want for the shared mix after the switch, or
        // writes the result itself and continues. The channel arithmetic depends on the enum
        // values of a group being consecutive and in the same order as the arrays.
        switch (tl.property) {
        case TimelineProperty::ColorR:
        case TimelineProperty::ColorG:
        case TimelineProperty::ColorB:
        case TimelineProperty::ColorA: {
            Slot& slot = slots[target];
            const int channel = int(tl.property) - int(TimelineProperty::ColorR);
            float* fields[4] = {&slot.color.r, &slot.color.g, &slot.color.b, &slot.color.a};
            const float setups[4] = {slot.data->color.r, slot.data->color.g, slot.data->color.b,
                                     slot.data->color.a};
            field = fields[channel];
            setup = setups[channel];
            // A bezier curve can overshoot its keys, so the sampled colour is brought back into
            // 0..1.
            want = keyed ? std::clamp(v, 0.0f, 1.0f) : setup;
            // Bits 0 to 3 mark red, green, blue and alpha as keyed. The dark colour uses bits 4 to
            // 6, so dark blue is 16 << 2 = 64.
            slot.colorKeyed_ |= uint8_t(1 << channel);
            break;
        }
        case TimelineProperty::DarkR:
        case TimelineProperty::DarkG:
        case TimelineProperty::DarkB: {
            Slot& slot = slots[target];
            const int channel = int(tl.property) - int(TimelineProperty::DarkR);
            float* fields[3] = {&slot.dark.r, &slot.dark.g, &slot.dark.b};
            const float setups[3] = {slot.data->dark.r, slot.data->dark.g, slot.data->dark.b};
            field = fields[channel];
            setup = setups[channel];
            want = keyed ? std::clamp(v, 0.0f, 1.0f) : setup;
            slot.colorKeyed_ |= uint8_t(16 << channel);
            break;
        }
        case TimelineProperty::Rotate: {
            Bone& bone = bones[target];
            const float s = bone.data->rotation;
            // At full weight the base does not matter, so neither the shortest-way search nor the
            // rotation memory is needed. Keyed rotations are offsets from the setup rotation.
            if (alpha >= 1) {
                bone.rotation = keyed ? s + v : s;
                continue;
            }
            float r1, r2;
            if (!keyed) {
                if (blend == Blend::Setup) {
                    bone.rotation = s;
                    continue;
                }
                r1 = bone.rotation, r2 = s;
            } else {
                r1 = blend == Blend::Setup ? s : bone.rotation;
                r2 = s + v;
            }
            float diff = r2 - r1;
            // Picks the short way round. From 10 to 350 the difference is 340, ceil(340 / 360 -
            // 0.5) is 1, and the result is -20. Exactly -180 becomes 180.
            diff -= std::ceil(diff / 360 - 0.5f) * 360; // into -180..180
            float total = diff;
            if (how.rotations) {
                // Keep turning the way the mix went on its first frame, also past the half turn.
                float* memory = how.rotations + i * 2;
                if (how.firstFrame) memory[0] = 0;
                if (diff == 0) {
                    total = memory[0];
                } else {
                    // Each timeline has two floats of memory: the total turn last applied and the
                    // last short difference. On the first frame there is no history, so the total
                    // starts at 0 and the sign comparison sees no change.
                    float lastTotal = how.firstFrame ? 0 : memory[0];
                    const float lastDiff = how.firstFrame ? diff : memory[1];
                    const bool current = diff > 0;
                    bool dir = lastTotal >= 0;
                    // A sign change while the last difference was at most 90 is a real pass
                    // through zero, so the direction follows it. A change at a larger angle is the
                    // short way flipping over at the half turn, and the old direction is kept.
                    if (signum(lastDiff) != signum(diff) && std::fabs(lastDiff) <= 90) {
                        if (std::fabs(lastTotal) > 180) lastTotal += 360 * signum(lastTotal);
                        dir = current;
                    }
                    // Adds back the whole turns already made, then one more when the short way
                    // points against the kept direction. With a last total and difference of 170
                    // and a new difference of -170, the sum is -170, and the extra turn makes it
                    // 190, so the bone moves on by 20 instead of swinging back.
                    total = diff + lastTotal - std::fmod(lastTotal, 360.0f);
                    if (dir != current) total += 360 * signum(lastTotal);
                    memory[0] = total;
                }
                memory[1] = diff;
            }
            bone.rotation = r1 + total * alpha;
            continue;
        }
        case TimelineProperty::TranslateX:
            field = &bones[target].x, setup = bones[target].data->x, want = setup + v;
            break;
        case TimelineProperty::TranslateY:
            field = &bones[target].y, setup = bones[target].data->y, want = setup + v;
            break;
        case TimelineProperty::ScaleX:
        case TimelineProperty::ScaleY: {
            Bone& bone = bones[target];
            const bool isX = tl.property == TimelineProperty::ScaleX;
            float& scale = isX ? bone.scaleX : bone.scaleY;
            const float s = isX ? bone.data->scaleX : bone.data->scaleY;
            if (!keyed) {
                // Without a key the scale either returns to setup or eases toward it by alpha;
                // Replace has already been skipped above.
                scale = blend == Blend::Setup ? s : scale + (s - scale) * alpha;
                continue;
            }
            // Scale keys multiply the setup scale: setup 2 with key 1.5 gives 3.
            const float x = v * s;
            if (alpha >= 1) {
                scale = x;
                continue;
            }
            // Mixed by size, the sign taken from the side that is mixing in.
            const float from = blend == Blend::Setup ? s : scale;
            if (how.out) {
                // With a base of -1, x = 2 and alpha 0.5, mixing out keeps the base's sign and
                // gives -1.5, while mixing in takes the key's sign and gives 1.5. Mixing the
                // signed values directly would pass through zero and flatten the bone.
                scale = from + (std::fabs(x) * signum(from) - from) * alpha;
            } else {
                const float b = std::fabs(from) * signum(x);
                scale = b + (x - b) * alpha;
            }
            continue;
        }
        case TimelineProperty::ShearX:
            field = &bones[target].shearX, setup = bones[target].data->shearX, want = setup + v;
            break;
        case TimelineProperty::ShearY:
            field = &bones[target].shearY, setup = bones[target].data->shearY, want = setup + v;
            break;
        // Constraint values are absolute: a key replaces the setup value, unlike bone translation
        // and shear, where it is added to it.
        case TimelineProperty::IkMix:
        case TimelineProperty::IkSoftness: {
            IkConstraint& c = skeleton.getIkConstraints()[target];
            const bool mix = tl.property == TimelineProperty::IkMix;
            field = mix ? &c.mix : &c.softness;
            setup = mix ? c.data->mix : c.data->softness;
            want = keyed ? v : setup;
            break;
        }
        case TimelineProperty::MixRotate:
        case TimelineProperty::MixX:
        case TimelineProperty::MixY:
        case TimelineProperty::MixScaleX:
        case TimelineProperty::MixScaleY:
        case TimelineProperty::MixShearY: {
            TransformConstraint& c = skeleton.getTransformConstraints()[target];
            const TransformConstraintData& d = *c.data;
            float* fields[6] = {&c.mixRotate, &c.mixX, &c.mixY, &c.mixScaleX, &c.mixScaleY, &c.mixShearY};
            const float setups[6] = {d.mixRotate, d.mixX, d.mixY, d.mixScaleX, d.mixScaleY, d.mixShearY};
            const int k = int(tl.property) - int(TimelineProperty::MixRotate);
            field = fields[k];
            setup = setups[k];
            want = keyed ? v : setup;
            break;
        }
        case TimelineProperty::PathPosition:
        case TimelineProperty::PathSpacing:
        case TimelineProperty::PathMixRotate:
        case TimelineProperty::PathMixX:
        case TimelineProperty::PathMixY: {
            PathConstraint& c = skeleton.getPathConstraints()[target];
            const PathConstraintData& d = *c.data;
            float* fields[5] = {&c.position, &c.spacing, &c.mixRotate, &c.mixX, &c.mixY};
            const float setups[5] = {d.position, d.spacing, d.mixRotate, d.mixX, d.mixY};
            const int k = int(tl.property) - int(TimelineProperty::PathPosition);
            field = fields[k];
            setup = setups[k];
            want = keyed ? v : setup;
            break;
        }
        case TimelineProperty::PhysicsInertia:
        case TimelineProperty::PhysicsStrength:
        case TimelineProperty::PhysicsDamping:
        case TimelineProperty::PhysicsMass:
        case TimelineProperty::PhysicsWind:
        case TimelineProperty::PhysicsGravity:
        case TimelineProperty::PhysicsMix: {
            PhysicsConstraint& c = skeleton.getPhysicsConstraints()[target];
            const PhysicsConstraintData& d = *c.data;
            float* fields[7] = {&c.inertia, &c.strength, &c.damping, &c.mass, &c.wind, &c.gravity, &c.mix};
            const float setups[7] = {d.inertia, d.strength, d.damping, d.mass, d.wind, d.gravity, d.mix};
            const int k = int(tl.property) - int(TimelineProperty::PhysicsInertia);
            field = fields[k];
            setup = setups[k];
            want = keyed ? v : setup;
            break;
        }
        default:
            continue;
        }
        if (!keyed) want = setup;
        // With setup 10, current value 30, want 20 and alpha 0.25, Setup gives 12.5 and the other
        // blends give 27.5.
        const float base = blend == Blend::Setup ? setup : *field;
        *field = alpha >= 1 ? want : base + (want - base) * alpha;
        // Curve overshoot must not leave a negative softness.
        if (tl.property == TimelineProperty::IkSoftness) *field = std::max(0.0f, *field);
    }

    // Deforms come after the attachment keys (which are applied first below), so that a deform keyed
    // with the attachment it belongs to applies on that frame.
    const size_t deformsFrom = index;
    // Steps over the deform numbers so that the attachments below get their own; the deform loop
    // counts from deformsFrom instead.
    index += deforms_.size();

    for (const AttachmentTimeline& tl : attachments_) {
        ++index;
        // Before the first key the slot is left as it is, whatever the blend.
        if (!how.attachments || tl.times.empty() || time < tl.times[0]) continue;
        Slot& slot = slots[size_t(tl.slot)];
        // An attachment the game set stays until a key of this slot is passed.
        if (slot.attachmentHeld_) {
            // A negative lastTime marks the first application of an entry, which takes the slot
            // over at once. Otherwise the hold ends when a key is passed, not merely because an
            // earlier key is still in force.
            if (!(how.lastTime < 0 || crossedAny(tl.times, how))) continue;
            slot.attachmentHeld_ = false;
        }
        skeleton.setSlotAttachment(slot, tl.names[keyAt(tl.times, time)]);
    }

    for (size_t d = 0; d < deforms_.size(); ++d) {
        const DeformTimeline& tl = deforms_[d];
        Slot& slot = slots[size_t(tl.slot)];
        // Vertex offsets fit just the attachment they were made for, so nothing is applied while
        // the slot shows one with another deform source.
        if (!slot.attachment || slot.attachment->deformSource() != tl.attachment) continue;
        Blend blend;
        float alpha;
        mixOf(deformsFrom + d, blend, alpha);
        const size_t n = tl.setup.size();
        float pos;
        // The curve yields a position among the vertex keys: 2.25 means a quarter of the way from
        // key 2 to key 3. Before the first key, an empty deform stands for the setup shape.
        if (!tl.position.sample(time, pos)) {
            if (blend == Blend::Setup || (blend == Blend::First && alpha >= 1))
                slot.deform.clear();
            else if (blend == Blend::First && slot.deform.size() == n)
                for (size_t i = 0; i < n; ++i)
                    slot.deform[i] += (tl.setup[i] - slot.deform[i]) * alpha;
            continue;
        }
        if (alpha <= 0 && blend != Blend::Setup) continue;
        // A key without vertices is the setup pose (bind positions of a weighted mesh).
        auto keyVertices = [&tl](size_t k) {
            return tl.vertices[k].empty() ? tl.setup.data() : tl.vertices[k].data();
        };
        // The position curve may overshoot, so the index is clamped at both ends. For -0.2, k is 0
        // and the negative f makes `to` equal `from`, which cancels it; past the last key f is 0.
        const size_t k = std::min(size_t(std::max(0.0f, std::floor(pos))), tl.vertices.size() - 1);
        const float f = k + 1 < tl.vertices.size() ? pos - float(k) : 0;
        const float* from = keyVertices(k);
        const float* to = f > 0 ? keyVertices(k + 1) : from;
        // A buffer of another size holds no earlier pose of this mesh to blend with, so the mix
        // below starts from setup instead.
        const bool fresh = slot.deform.size() != n;
        if (fresh) slot.deform.resize(n);
        float* out = slot.deform.data();
        if (alpha >= 1) {
            // Every vertex is keyed: nothing of the pose below to blend with.
            if (f > 0)
                for (size_t i = 0; i < n; ++i)
                    out[i] = from[i] + (to[i] - from[i]) * f;
            else
                std::copy(from, from + n, out);
        } else if (blend == Blend::Setup || fresh) {
            const float* setup = tl.setup.data();
            for (size_t i = 0; i < n; ++i)
                out[i] = setup[i] + (from[i] + (to[i] - from[i]) * f - setup[i]) * alpha;
        } else {
            for (size_t i = 0; i < n; ++i)
                out[i] += (from[i] + (to[i] - from[i]) * f - out[i]) * alpha;
        }
    }

    for (const SequenceTimeline& tl : sequences_) {
        Blend blend;
        float alpha;
        mixOf(index++, blend, alpha);
        Slot& slot = slots[size_t(tl.slot)];
        if (!slot.attachment || slot.attachment != tl.attachment) continue;
        // An entry mixing out leaves the frame to the newer one (back to setup when it owned it).
        if (how.out || !how.attachments || tl.keys.empty() || time < tl.keys[0].time) {
            // -1 gives up the frame override.
            if (blend == Blend::Setup || (!how.out && blend == Blend::First)) slot.sequenceIndex = -1;
            continue;
        }
        const SequenceTimeline::Key& key =
            *(std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                               [](float t, const auto& k) { return t < k.time; }) -
              1);
        const int count = int(tl.attachment->regions.size());
        int frame = key.index;
        if (key.mode != SequenceMode::Hold && key.delay > 0) {
            // The small addend keeps a quotient that rounding left just under a whole number from
            // showing the previous frame.
            frame += int((time - key.time) / key.delay + 0.0001f);
            // Length of one trip there and back without repeating the end frames. With 4 regions n
            // is 6 and the frames run 0 1 2 3 2 1, position 4 folding to 6 - 4 = 2. One region
            // gives n = 0, which must not reach the modulo.
            const int n = count * 2 - 2;
            switch (key.mode) {
            case SequenceMode::Once:
                frame = std::min(count - 1, frame);
                break;
            case SequenceMode::Loop:
                frame %= count;
                break;
            case SequenceMode::Pingpong:
                frame = n == 0 ? 0 : frame % n;
                if (frame >= count) frame = n - frame;
                break;
            case SequenceMode::OnceReverse:
                frame = std::max(count - 1 - frame, 0);
                break;
            case SequenceMode::LoopReverse:
                frame = count - 1 - frame % count;
                break;
            case SequenceMode::PingpongReverse:
                // Starting count - 1 further along begins the trip at the last frame: 3 2 1 0 1 2
                // for 4 regions.
                frame = n == 0 ? 0 : (frame + count - 1) % n;
                if (frame >= count) frame = n - frame;
                break;
            case SequenceMode::Hold:
                break;
            }
        }
        // The key's own index may lie outside the region list, so the result is clamped. This
        // needs at least one region.
        slot.sequenceIndex = std::clamp(frame, 0, count - 1);
    }

    for (const IkSwitchTimeline& tl : ikSwitches_) {
        Blend blend;
        float alpha;
        mixOf(index++, blend, alpha);
        // Alpha plays no part here, but mixOf still has to run for the blend and to use up the
        // index.
        IkConstraint& c = skeleton.getIkConstraints()[size_t(tl.constraint)];
        // Switches rather than blends: the entry mixing in sets them; one mixing out puts back the
        // setup values it owned.
        if (how.out || tl.keys.empty() || time < tl.keys[0].time) {
            if (blend == Blend::Setup || (!how.out && blend == Blend::First)) {
                c.bendDirection = c.data->bendDirection;
                c.compress = c.data->compress;
                c.stretch = c.data->stretch;
            }
            continue;
        }
        const IkSwitchTimeline::Key& key =
            *(std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                               [](float t, const auto& k) { return t < k.time; }) -
              1);
        c.bendDirection = key.bendDirection;
        c.compress = key.compress;
        c.stretch = key.stretch;
    }

    if (hasDrawOrder()) {
        Blend blend;
        float alpha;
        mixOf(index++, blend, alpha);
        std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
        // Mixing out, the order is kept only by an entry that owns it and is below its threshold.
        const bool keyed =
            time >= drawOrder_.times[0] && how.drawOrder && !(how.out && blend != Blend::Setup);
        // An empty order at a key means the setup order. No order at all falls through to the
        // blend, where Replace leaves the lower tracks' order alone.
        const std::vector<int>* order = keyed ? &drawOrder_.orders[keyAt(drawOrder_.times, time)] : nullptr;
        if (order && !order->empty()) {
            for (size_t i = 0; i < order->size(); ++i)
                drawOrder[i] = &slots[size_t((*order)[i])];
        } else if (order || blend == Blend::Setup || (!how.out && blend == Blend::First)) {
            for (size_t i = 0; i < slots.size(); ++i)
                drawOrder[i] = &slots[i];
        }
    }

    // Physics resets happen when a key is passed, by the entry mixing in.
    if (!how.out && how.lastTime >= 0)
        for (const PhysicsResetTimeline& tl : physicsResets_) {
            if (!crossedAny(tl.times, how)) continue;
            // A negative constraint number resets all physics constraints.
            for (PhysicsConstraint& c : skeleton.getPhysicsConstraints())
                if (tl.constraint < 0 || c.data->index == tl.constraint) c.reset(skeleton);
        }

    if (how.fired && !events_.events.empty()) {
        // Keys after lastTime (to the end when the time wrapped), then from the start up to time.
        const auto& ev = events_.events;
        auto after = [&ev](float t) {
            return std::upper_bound(ev.begin(), ev.end(), t,
                                    [](float x, const Event& e) { return x < e.time; });
        };
        // On the first application the search starts at the beginning, so that events keyed at
        // time 0 fire too. The events must be sorted by time.
        auto from = how.lastTime < 0 ? ev.begin() : after(how.lastTime);
        if (how.wrapped) {
            how.fired->insert(how.fired->end(), from, ev.end());
            from = ev.begin();
        }
        auto to = after(how.time);
        // If the time moved backwards without a wrap, `from` lies after `to`, and the inverted
        // range must not be inserted.
        if (from < to) how.fired->insert(how.fired->end(), from, to);
    }
}

} // namespace engine::skeleton
