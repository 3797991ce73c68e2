/*
 * Poses a bone hierarchy. Local poses become world matrices, and IK, transform, path and physics
 * constraints adjust them along the way. updateCache flattens bones and constraints into one
 * ordered list, and updateWorldTransform copies each local pose into the applied pose (the
 * a-prefixed fields) and then runs that list. A constraint either gives a bone new applied values
 * through Bone::updateWorldTransform, or edits the world matrix and calls updateAppliedTransform
 * to bring the applied values back in line. Slots take their attachments from the current skin,
 * then the default skin, and turn them into world vertices, quads and bounds. The list depends on
 * the skin, so a skin change has to rebuild it.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {

constexpr float kDegRad = 3.14159265358979323846f / 180;
constexpr float kRadDeg = 180 / 3.14159265358979323846f;

float cosDeg(float d) { return std::cos(d * kDegRad); }
float sinDeg(float d) { return std::sin(d * kDegRad); }
// Into -180..180.
float wrapDeg(float d) { return d - 360 * std::ceil(d / 360 - 0.5f); }

// Spine-style notation of a transform: x = a·lx + b·ly + wx, y = c·lx + d·ly + wy.
struct M {
    // Row order: (a, c) is the image of the x axis and (b, d) the image of the y axis. The
    // translation is not held here.
    float a, b, c, d;
};
// AffineTransform keeps the x axis in a, b and the y axis in c, d, so b and c trade places here
// and again in setLinear. Reading world.b as M's b would transpose the matrix.
M fromAffine(const AffineTransform& t) { return {t.a, t.c, t.b, t.d}; }
// Leaves tx and ty alone, so callers set the translation on the transform themselves, before or
// after this call.
void setLinear(AffineTransform& t, const M& m) {
    t.a = m.a;
    t.c = m.b;
    t.b = m.c;
    t.d = m.d;
}

} // namespace

// Restores the local pose only. The applied values and the world matrix keep their old contents
// until Skeleton::updateWorldTransform runs.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// Records the arguments as the applied pose, then builds the world matrix from them and
// parent->world, so the parent must be up to date first. The local pose (x, rotation and so on) is
// not touched, which lets constraints call this with altered values without losing the animated
// ones.
void Bone::updateWorldTransform(float lx, float ly, float rot, float sx, float sy, float shx, float shy) {
    ax = lx, ay = ly, arotation = rot, ascaleX = sx, ascaleY = sy, ashearX = shx, ashearY = shy;
    // With no parent the local pose is the world pose. The x axis points at rot + shx and the y
    // axis at rot + 90 + shy, so rot 90 with scale 2, 1 gives an x axis of (0, 2) and a y axis of
    // (-1, 0).
    if (!parent) {
        const float rx = rot + shx, ry = rot + 90 + shy;
        world = {cosDeg(rx) * sx, sinDeg(rx) * sx, cosDeg(ry) * sy, sinDeg(ry) * sy, lx, ly};
        return;
    }
    // The origin goes through the parent's full matrix in every inherit mode; the modes differ
    // only in the linear part worked out below.
    const M p = fromAffine(parent->world);
    world.tx = p.a * lx + p.b * ly + parent->world.tx;
    world.ty = p.c * lx + p.d * ly + parent->world.ty;
    M w{};
    switch (data->inherit) {
    case Inherit::Normal: {
        const float rx = rot + shx, ry = rot + 90 + shy;
        const float la = cosDeg(rx) * sx, lb = cosDeg(ry) * sy, lc = sinDeg(rx) * sx, ld = sinDeg(ry) * sy;
        w = {p.a * la + p.b * lc, p.a * lb + p.b * ld, p.c * la + p.d * lc, p.c * lb + p.d * ld};
        break;
    }
    // The parent's matrix has already placed the origin. Its turn, scale and shear are left out of
    // the axes.
    case Inherit::OnlyTranslation: {
        const float rx = rot + shx, ry = rot + 90 + shy;
        w = {cosDeg(rx) * sx, cosDeg(ry) * sy, sinDeg(rx) * sx, sinDeg(ry) * sy};
        break;
    }
    case Inherit::NoRotationOrReflection: {
        // The parent's stretch along its own axes, taken back to the world axes: its x axis keeps its
        // length, its y axis becomes perpendicular with the area (not the sign) of the parent's.
        float pa = p.a, pc = p.c, pb, pd, prx;
        float s = pa * pa + pc * pc;
        // Dividing by s needs an x axis of some length. For a parent of a = 2, d = 3 and b = c =
        // 0, s is 6 / 4 = 1.5 and pd is 2 · 1.5 = 3. With d = -3 the result is the same, because
        // fabs drops the reflection.
        if (s > 0.0001f) {
            s = std::fabs(p.a * p.d - p.b * p.c) / s;
            pb = pc * s;
            pd = pa * s;
            prx = std::atan2(pc, pa) * kRadDeg;
        } else {
            // The parent's x axis has all but vanished, so it is taken as zero and its y axis
            // supplies both the stretch and the angle.
            pa = 0, pc = 0;
            pb = p.b, pd = p.d;
            prx = 90 - std::atan2(pd, pb) * kRadDeg;
        }
        // Taking prx off first cancels the turn that the stretch matrix puts back. Under a parent
        // turned 30 at scale 1, a bone at 10 gets a local angle of -20 and ends at 10 in the
        // world.
        const float rx = rot + shx - prx, ry = rot + shy - prx + 90;
        const float la = cosDeg(rx) * sx, lb = cosDeg(ry) * sy, lc = sinDeg(rx) * sx, ld = sinDeg(ry) * sy;
        w = {pa * la - pb * lc, pa * lb - pb * ld, pc * la + pd * lc, pc * lb + pd * ld};
        break;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
        // The parent's turn at unit size: the bone's own rotation taken through the parent, normalised.
        const float cr = cosDeg(rot), sr = sinDeg(rot);
        float za = p.a * cr + p.b * sr, zc = p.c * cr + p.d * sr;
        float s = std::sqrt(za * za + zc * zc);
        // A direction that the parent squashes to almost nothing is not inverted, which would
        // otherwise divide by zero; z then stays close to zero.
        if (s > 0.00001f) s = 1 / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // A mirrored parent has a negative determinant. NoScale keeps that mirroring by reversing
        // the y axis built below, while NoScaleOrReflection leaves it out.
        if (data->inherit == Inherit::NoScale && p.a * p.d - p.b * p.c < 0) s = -s;
        // The y axis of the frame is z turned by 90 degrees, with length s, so any skew in the
        // parent is gone.
        const float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
        const float zb = std::cos(r) * s, zd = std::sin(r) * s;
        // The bone's rotation is already contained in z, so only its shear and scale remain for
        // the local part.
        const float la = cosDeg(shx) * sx, lb = cosDeg(90 + shy) * sy, lc = sinDeg(shx) * sx,
                    ld = sinDeg(90 + shy) * sy;
        w = {za * la + zb * lc, za * lb + zb * ld, zc * la + zd * lc, zc * lb + zd * ld};
        break;
    }
    }
    setLinear(world, w);
}

namespace {

M mul(const M& p, const M& l) {
    return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d};
}
// p⁻¹·w; false when p is singular.
bool leftDivide(const M& p, const M& w, M& out) {
    // A parent scaled to nothing on one axis has no inverse. In that case out is left as it was
    // and the caller picks its own fallback.
    const float det = p.a * p.d - p.b * p.c;
    if (std::fabs(det) < 1e-12f) return false;
    const M inv{p.d / det, -p.b / det, -p.c / det, p.a / det};
    out = mul(inv, w);
    return true;
}

} // namespace

// The reverse of updateWorldTransform, for constraints that write the world matrix directly. It
// has to follow such a write, because later steps and child constraints read the applied values. A
// matrix does not determine both shears, so the result puts all shear into ashearY and may differ
// from the values that first produced the matrix.
void Bone::updateAppliedTransform() {
    const M w = fromAffine(world);
    // The local linear part l, and for the no-scale modes the rotation that turns the parent's
    // normalised frame, so that updateWorldTransform of the result gives the world matrix back.
    M l = w;
    // Stays 0 except in the no-scale modes, where part of the rotation is found before the matrix
    // is split and added back at the end.
    float turn = 0;
    if (!parent) {
        ax = world.tx, ay = world.ty;
    } else {
        const M p = fromAffine(parent->world);
        const float pdet = p.a * p.d - p.b * p.c;
        const bool invertible = std::fabs(pdet) >= 1e-12f;
        M pinv{};
        if (invertible) {
            const float id = 1 / pdet;
            pinv = {p.d * id, -p.b * id, -p.c * id, p.a * id};
            // The origin was placed through the parent's full matrix in every mode, so it is taken
            // back through the full inverse in every mode too.
            const float dx = world.tx - parent->world.tx, dy = world.ty - parent->world.ty;
            ax = pinv.a * dx + pinv.b * dy;
            ay = pinv.c * dx + pinv.d * dy;
        } else {
            ax = world.tx, ay = world.ty; // a parent of no size: kept in skeleton space
        }
        switch (data->inherit) {
        case Inherit::OnlyTranslation:
            break;
        case Inherit::Normal:
            if (invertible)
                l = {pinv.a * w.a + pinv.b * w.c, pinv.a * w.b + pinv.b * w.d, pinv.c * w.a + pinv.d * w.c,
                     pinv.c * w.b + pinv.d * w.d};
            break;
        case Inherit::NoRotationOrReflection: {
            // World = (the parent's stretch along its own axes) · local, as updateWorldTransform builds it.
            const float s = p.a * p.a + p.c * p.c;
            // With a parent x axis this short, l stays equal to the world matrix and the bone's
            // values are read in skeleton space.
            if (s > 0.0001f) {
                // The second factor is a rotation by -prx, matching the prx that
                // updateWorldTransform subtracts from the bone's angles. The two methods have to
                // change together or the round trip breaks.
                const float k = std::fabs(pdet) / s, prx = std::atan2(p.c, p.a);
                const float cr = std::cos(prx), sr = std::sin(prx);
                const M stretch{p.a, -p.c * k, p.c, p.a * k};
                if (!leftDivide(mul(stretch, M{cr, sr, -sr, cr}), w, l)) l = w;
            }
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            // World = z · (shear and scale), z the unit frame whose x axis is the parent's image of
            // the bone's rotation. The rotation is the one the parent takes onto the world x axis.
            if (invertible && w.a * w.a + w.c * w.c > 1e-8f)
                turn = std::atan2(pinv.c * w.a + pinv.d * w.c, pinv.a * w.a + pinv.b * w.c) * kRadDeg;
            else
                turn = rotation;
            // Builds the same unit frame as updateWorldTransform, with turn in place of the bone's
            // rotation. Any change to that frame must be made in both places.
            const float cr = cosDeg(turn), sr = sinDeg(turn);
            float za = p.a * cr + p.b * sr, zc = p.c * cr + p.d * sr;
            float s = std::sqrt(za * za + zc * zc);
            if (s > 0.00001f) s = 1 / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            if (data->inherit == Inherit::NoScale && pdet < 0) s = -s;
            const float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
            // If the frame cannot be inverted, the world matrix itself is split, and turn is
            // cleared so that the angle is not counted twice.
            if (!leftDivide(M{za, std::cos(r) * s, zc, std::sin(r) * s}, w, l)) l = w, turn = 0;
            break;
        }
        }
    }
    // l = rotate(r) · [x axis of length sx; y axis of length |sy| at 90 + shearY from it, reversed when
    // sy < 0]: the sign of sy is the sign of the determinant, the shear the y axis' turn past 90.
    const float det = l.a * l.d - l.b * l.c;
    // A determinant of exactly zero counts as positive, so a flattened bone does not get a
    // negative y scale.
    const float sign = det < 0 ? -1.0f : 1.0f;
    ashearX = 0;
    ascaleX = std::sqrt(l.a * l.a + l.c * l.c);
    ascaleY = sign * std::sqrt(l.b * l.b + l.d * l.d);
    // For an x axis of (1, 0) and a y axis of (-1, 1) the dot product is -1 and the determinant 1,
    // so ashearY is 45: the y axis stands at 135, which is 45 past the right angle. Its length
    // gives ascaleY = 1.414.
    if (ascaleX > 0.0001f) {
        ashearY = -std::atan2(sign * (l.a * l.b + l.c * l.d), sign * det) * kRadDeg;
        arotation = turn + std::atan2(l.c, l.a) * kRadDeg;
    } else {
        // An x axis of no length has no direction, so the rotation is read from the y axis, less
        // the 90 degrees between them.
        ascaleX = 0;
        ashearY = 0;
        arotation = turn + std::atan2(l.d, l.b) * kRadDeg - 90;
    }
}

// ---- IK

void IkConstraint::setToSetupPose() {
    mix = data->mix;
    softness = data->softness;
    bendDirection = data->bendDirection;
    compress = data->compress;
    stretch = data->stretch;
}

namespace {

// A root bone has no parent, and its parent space is then skeleton space itself.
Vec2 toParentSpace(const Bone* parent, Vec2 world) {
    return parent ? parent->world.inverse().apply(world) : world;
}

// Turns the bone so that its x axis points at the target, moved by alpha from the current angle,
// and optionally scales it to reach. The work is done in whatever space the bone's rotation is
// measured in, which depends on its inherit mode. Rotation and scale start from the applied pose,
// so earlier constraints are kept.
void ikOneBone(Bone& bone, Vec2 target, bool compress, bool stretch, bool uniform, float alpha) {
    float tx, ty, want;
    const Bone* p = bone.parent;
    // In these cases the parent does not turn the bone's axes, so the world direction to the
    // target is already the local one.
    if (bone.data->inherit == Inherit::OnlyTranslation || !p) {
        const Vec2 o = p ? Vec2{bone.world.tx, bone.world.ty} : Vec2{bone.ax, bone.ay};
        tx = target.x - o.x;
        ty = target.y - o.y;
        want = std::atan2(ty, tx) * kRadDeg;
    } else if (bone.data->inherit == Inherit::NoRotationOrReflection) {
        // Under this inheritance the world x axis is R(prx)·diag(k, k·s)·R(-prx) of the local one.
        const M m = fromAffine(p->world);
        const float k2 = m.a * m.a + m.c * m.c;
        const float k = std::sqrt(k2), s = k2 > 0.0001f ? std::fabs(m.a * m.d - m.b * m.c) / k2 : 1;
        const float prx = std::atan2(m.c, m.a);
        const float vx = target.x - bone.world.tx, vy = target.y - bone.world.ty;
        const float cr = std::cos(-prx), sr = std::sin(-prx);
        const float rx = cr * vx - sr * vy, ry = sr * vx + cr * vy;
        // Undoes the uneven stretch along the parent's axes before measuring the angle, then
        // returns to the local axes by adding prx. The lower bound of 1e-6 keeps the divisions
        // finite for a parent of no size.
        want = (std::atan2(ry / std::max(k * s, 1e-6f), rx / std::max(k, 1e-6f)) + prx) * kRadDeg;
        tx = vx, ty = vy;
    } else {
        const Vec2 local = toParentSpace(p, target);
        tx = local.x - bone.ax;
        ty = local.y - bone.ay;
        want = std::atan2(ty, tx) * kRadDeg;
    }
    // The x axis is drawn at rotation + shearX, so the shear comes off the wanted direction to
    // leave the rotation.
    want -= bone.ashearX;
    // A negative x scale makes the bone point backwards along its axis, so half a turn brings its
    // tip round to the target.
    if (bone.ascaleX < 0) want += 180;
    // Takes the shorter way round. With want 170 and a rotation of -170 the raw difference is 340,
    // which wraps to -20; without the wrap, a partial alpha would swing the bone through the long
    // arc.
    const float delta = wrapDeg(want - bone.arotation);
    float sx = bone.ascaleX, sy = bone.ascaleY;
    if (compress || stretch) {
        // The parent's scale does not affect the length of such a bone, so the distance is
        // measured in world units, not in the parent's space.
        if (bone.data->inherit == Inherit::NoScale || bone.data->inherit == Inherit::NoScaleOrReflection) {
            tx = target.x - bone.world.tx;
            ty = target.y - bone.world.ty;
        }
        const float b = bone.data->length * sx, dd = std::sqrt(tx * tx + ty * ty);
        // The last test avoids dividing by a length near zero and also leaves bones with a
        // negative x scale unscaled.
        if (((compress && dd < b) || (stretch && dd > b)) && b > 0.0001f) {
            // Blends from 1 to the exact factor. A length of 100 with the target at 150 and alpha
            // 0.5 gives 1.25, so the bone reaches 125.
            const float s = (dd / b - 1) * alpha + 1;
            sx *= s;
            if (uniform) sy *= s;
        }
    }
    bone.updateWorldTransform(bone.ax, bone.ay, bone.arotation + delta * alpha, sx, sy, bone.ashearX,
                              bone.ashearY);
}

// Inverse of the direction a child's x axis takes through its parent's signed scale: the local angle
// whose image under diag(sx, sy) points along `angle` (degrees).
float throughScaleInverse(float angle, float sx, float sy) {
    // With sx negative and sy positive a local angle of 30 appears at 150, and 180 - 150 gives 30
    // back. With only sy negative the angle just changes sign.
    if (sx >= 0 && sy >= 0) return angle;
    if (sx < 0 && sy < 0) return angle - 180;
    if (sx < 0) return 180 - angle;
    return -angle;
}

// Two-bone IK under a parent scaled unevenly: the tip's reach then depends on the child's turn (its
// length is stretched by the parent), so the child's angle is found by search on the bend side, then
// the parent turns the tip onto the target. (tx, ty): target from the parent's origin, in the parent's
// parent's space.
void ikTwoBonesStretched(Bone& parent, Bone& child, float tx, float ty, float psx, float psy, int bend,
                         float alpha) {
    // The joint sits at the child's offset scaled by the parent. The sizes passed in already
    // include any stretch, so this position does too.
    const float ux = psx * child.ax, uy = psy * child.ay;
    const float len = child.data->length * child.ascaleX;
    const float dd = std::sqrt(tx * tx + ty * ty);
    // Parent-to-tip for a child x axis at phi (parent space, before the parent's turn).
    auto tip = [&](float phi) {
        return Vec2{ux + psx * std::cos(phi) * len, uy + psy * std::sin(phi) * len};
    };
    // The cross product of parent-to-joint and joint-to-tip tells which way the elbow bends. Zero,
    // a straight arm, counts as either side.
    auto side = [&](float phi) {
        const Vec2 q = tip(phi);
        return (ux * (q.y - uy) - uy * (q.x - ux)) * float(bend) >= 0;
    };
    // Signed on purpose: negative while the tip falls short of the target's distance and positive
    // beyond it, so a change of sign brackets a solution.
    auto miss = [&](float phi) {
        const Vec2 q = tip(phi);
        return std::sqrt(q.x * q.x + q.y * q.y) - dd;
    };
    // Samples the full turn in steps of 7.5 degrees. An interval counts only when both its ends
    // are on the bend side.
    constexpr int kSteps = 48;
    const float step = 2 * 3.14159265358979323846f / kSteps;
    float best = 0, bestMiss = 1e30f;
    bool found = false;
    for (int i = 0; i < kSteps && !found; ++i) {
        const float a = float(i) * step, b = a + step;
        if (!side(a) || !side(b)) continue;
        const float ma = miss(a), mb = miss(b);
        // Remembers the closest sample so far. If the target is out of reach no sign change
        // occurs, and this angle is the answer.
        if (std::fabs(ma) < bestMiss) best = a, bestMiss = std::fabs(ma);
        if ((ma <= 0) != (mb <= 0)) {
            float lo = a, hi = b, mlo = ma;
            // Bisection on the bracketed interval. Thirty halvings of 7.5 degrees go beyond float
            // precision, so no tolerance test is needed.
            for (int k = 0; k < 30; ++k) {
                const float mid = (lo + hi) / 2, mm = miss(mid);
                if ((mm <= 0) == (mlo <= 0))
                    lo = mid, mlo = mm;
                else
                    hi = mid;
            }
            best = (lo + hi) / 2;
            found = true;
        }
    }
    const Vec2 q = tip(best);
    // With the child's angle fixed, the tip has a known direction before the parent turns. The
    // parent's angle is what remains between that and the target's direction.
    const float theta = (std::atan2(ty, tx) - std::atan2(q.y, q.x)) * kRadDeg;
    const float wantParent = theta - parent.ashearX;
    const float wantChild = best * kRadDeg - child.ashearX;
    // The parent is written first because the child's update reads parent.world. Only the angles
    // are blended by alpha here; the scale arrives already blended.
    parent.updateWorldTransform(parent.ax, parent.ay,
                                parent.arotation + wrapDeg(wantParent - parent.arotation) * alpha, psx, psy,
                                parent.ashearX, parent.ashearY);
    child.updateWorldTransform(child.ax, child.ay,
                               child.arotation + wrapDeg(wantChild - child.arotation) * alpha, child.ascaleX,
                               child.ascaleY, child.ashearX, child.ashearY);
}

// Bends parent and child (a child of parent) so the child's tip reaches the target, working in the
// space of the parent's parent; closed form when the parent's scale is even in size (its signs kept).
void ikTwoBones(Bone& parent, Bone& child, Vec2 targetWorld, int bend, bool stretch, bool uniform,
                float softness, float alpha) {
    const Vec2 t = toParentSpace(parent.parent, targetWorld);
    const float psx = parent.ascaleX, psy = parent.ascaleY;
    // The geometric mean of the two scales, which equals their common size when they are even. The
    // uneven case is sent to ikTwoBonesStretched further down.
    const float s = std::sqrt(std::fabs(psx * psy));
    // Parent to joint, in the parent's parent's space (before the parent's turn).
    const float ux = psx * child.ax, uy = psy * child.ay;
    const float l1 = std::sqrt(ux * ux + uy * uy);
    const float l2 = child.data->length * std::fabs(child.ascaleX) * s;
    // With either segment of no length there is no triangle to solve and the divisor 2 · l1 · l2
    // would vanish, so the parent alone aims at the target, without compression.
    if (l1 < 1e-4f || l2 < 1e-4f) {
        ikOneBone(parent, targetWorld, false, stretch, uniform, alpha);
        return;
    }
    float tx = t.x - parent.ax, ty = t.y - parent.ay;
    float dd = std::sqrt(tx * tx + ty * ty);
    if (softness > 0 && dd > 0) {
        // Ease into full reach over 2 × softness instead of snapping straight.
        softness *= s * (std::fabs(child.ascaleX) + 1) / 2;
        // How far the target has entered the soft zone, which begins softness short of full reach.
        // With both lengths 50 and softness 10, a target at 100 gives sd = 10, q = -0.5, and is
        // pulled in to 97.5; one at 110 is pulled in to exactly 100, where the arm is straight.
        const float sd = dd - l1 - l2 + softness;
        if (sd > 0) {
            float q = std::min(1.0f, sd / (softness * 2)) - 1;
            q = (sd - softness * (1 - q * q)) / dd;
            tx -= q * tx;
            ty -= q * ty;
            dd = std::sqrt(tx * tx + ty * ty);
        }
    }
    float psxNew = psx, psyNew = psy;
    // Uses the eased distance, so a soft target starts stretching only after the softness is used
    // up.
    if (stretch && dd > l1 + l2) {
        const float k = (dd / (l1 + l2) - 1) * alpha + 1;
        psxNew *= k;
        if (uniform) psyNew *= k;
    }
    // Tested after stretching, since a stretch that is not uniform changes psxNew alone and can
    // make an even scale uneven.
    if (std::fabs(std::fabs(psxNew) - std::fabs(psyNew)) >
        1e-4f * std::max(std::fabs(psxNew), std::fabs(psyNew))) {
        ikTwoBonesStretched(parent, child, tx, ty, psxNew, psyNew, bend, alpha);
        return;
    }
    // The law of cosines for the bend at the joint. Two segments of 100 with the target at 141.4
    // give a cosine of 0, so beta is 90 and gamma 45.
    float cosBeta = (dd * dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
    // A target too far away gives a value above 1 and one too close a value below -1. Clamping
    // turns these into a straight or fully folded arm; acos would return NaN.
    cosBeta = std::clamp(cosBeta, -1.0f, 1.0f);
    const float beta = std::acos(cosBeta) * float(bend);
    const float gamma = std::atan2(l2 * std::sin(beta), l1 + l2 * std::cos(beta));
    const float tau = std::atan2(ty, tx);
    // The joint need not lie on the parent's x axis. This is the angle between the two, taken off
    // when the parent's own rotation is derived.
    const float alpha0 = std::atan2(uy, ux);
    // Angle of the parent's x axis, then of the child's tip direction, in the parent's parent's space.
    const float theta = (tau - gamma - alpha0) * kRadDeg;
    // The direction of the child's segment in the space of the parent's parent. If the child has a
    // negative x scale, its axis points the opposite way.
    float psi = (tau - gamma + beta) * kRadDeg;
    if (child.ascaleX < 0) psi -= 180;
    const float wantParent = theta - parent.ashearX;
    // The child's rotation is measured inside the parent, so the parent's turn comes off first and
    // then the effect of its signed scale.
    const float wantChild = throughScaleInverse(psi - theta, psx, psy) - child.ashearX;
    const float parentRot = parent.arotation + wrapDeg(wantParent - parent.arotation) * alpha;
    const float childRot = child.arotation + wrapDeg(wantChild - child.arotation) * alpha;
    // Parent first, because the child's world matrix is built from it.
    parent.updateWorldTransform(parent.ax, parent.ay, parentRot, psxNew, psyNew, parent.ashearX,
                                parent.ashearY);
    child.updateWorldTransform(child.ax, child.ay, childRot, child.ascaleX, child.ascaleY, child.ashearX,
                               child.ashearY);
}

} // namespace

// Aims at the origin of the target bone, whose world matrix must be current; updateCache puts the
// target and the constrained bones ahead of this step. One bone only aims, and otherwise the first
// two entries of bones form the arm.
void IkConstraint::apply() {
    if (mix == 0 || !target) return;
    const Vec2 t{target->world.tx, target->world.ty};
    if (bones.size() == 1)
        ikOneBone(*bones[0], t, compress, stretch, data->uniform, mix);
    else
        ikTwoBones(*bones[0], *bones[1], t, bendDirection, stretch, data->uniform, softness, mix);
}

// ---- Transform constraints

void TransformConstraint::setToSetupPose() {
    mixRotate = data->mixRotate;
    mixX = data->mixX;
    mixY = data->mixY;
    mixScaleX = data->mixScaleX;
    mixScaleY = data->mixScaleY;
    mixShearY = data->mixShearY;
}

// Moves the bones toward the target's transform, with a separate mix for each part. Local mode
// blends applied values and rebuilds the world matrix through the parent. World mode edits the
// matrix in place as rotation, translation, scale and shear, then recovers the applied values.
void TransformConstraint::apply() {
    if (!target) return;
    const TransformConstraintData& d = *data;
    if (d.local) {
        for (Bone* bone : bones) {
            float rotation = bone->arotation, x = bone->ax, y = bone->ay, sx = bone->ascaleX,
                  sy = bone->ascaleY, shy = bone->ashearY;
            const Bone& t = *target;
            // Relative mode adds the target's own values to the bone instead of approaching them.
            // Scale is neutral at 1, so a target scale of 1.5 at mix 0.5 multiplies the bone's
            // scale by 1.25.
            if (d.relative) {
                rotation += (t.arotation + d.offsetRotation) * mixRotate;
                x += (t.ax + d.offsetX) * mixX;
                y += (t.ay + d.offsetY) * mixY;
                sx *= (t.ascaleX - 1 + d.offsetScaleX) * mixScaleX + 1;
                sy *= (t.ascaleY - 1 + d.offsetScaleY) * mixScaleY + 1;
                shy += (t.ashearY + d.offsetShearY) * mixShearY;
            } else {
                // Angles are wrapped so that the blend takes the short way round. At mix 1 with no
                // offset the bone takes over the target's value.
                rotation += wrapDeg(t.arotation - rotation + d.offsetRotation) * mixRotate;
                x += (t.ax - x + d.offsetX) * mixX;
                y += (t.ay - y + d.offsetY) * mixY;
                sx += (t.ascaleX - sx + d.offsetScaleX) * mixScaleX;
                sy += (t.ascaleY - sy + d.offsetScaleY) * mixScaleY;
                shy += wrapDeg(t.ashearY - shy + d.offsetShearY) * mixShearY;
            }
            bone->updateWorldTransform(x, y, rotation, sx, sy, bone->ashearX, shy);
        }
        return;
    }
    const M tm = fromAffine(target->world);
    // A mirrored target turns angles the other way, so the offset angles change sign with it.
    const float reflect = tm.a * tm.d - tm.b * tm.c > 0 ? kDegRad : -kDegRad;
    const float offRot = d.offsetRotation * reflect, offShearY = d.offsetShearY * reflect;
    // The offset is given in the target's own space, so it turns and scales with the target.
    const Vec2 tp = target->world.apply({d.offsetX, d.offsetY});
    const float tsx = std::sqrt(tm.a * tm.a + tm.c * tm.c), tsy = std::sqrt(tm.b * tm.b + tm.d * tm.d);
    const float pi = 3.14159265358979323846f;
    auto wrapRad = [pi](float r) { return r - 2 * pi * std::ceil(r / (2 * pi) - 0.5f); };
    for (Bone* bone : bones) {
        M m = fromAffine(bone->world);
        // Turns both axes about the bone's own origin, so the shear and the lengths survive.
        // Relative mode turns by the target's whole angle, and the other mode by the difference
        // between the two.
        if (mixRotate != 0) {
            float r = d.relative ? std::atan2(tm.c, tm.a) + offRot
                                 : std::atan2(tm.c, tm.a) - std::atan2(m.c, m.a) + offRot;
            r = wrapRad(r) * mixRotate;
            const float cr = std::cos(r), sr = std::sin(r);
            m = {cr * m.a - sr * m.c, cr * m.b - sr * m.d, sr * m.a + cr * m.c, sr * m.b + cr * m.d};
        }
        if (mixX != 0 || mixY != 0) {
            if (d.relative) {
                bone->world.tx += tp.x * mixX;
                bone->world.ty += tp.y * mixY;
            } else {
                bone->world.tx += (tp.x - bone->world.tx) * mixX;
                bone->world.ty += (tp.y - bone->world.ty) * mixY;
            }
        }
        // Rescales the x axis without turning it. A bone axis of length 2, a target axis of 4 and
        // a mix of 0.5 give (2 + 1) / 2 = 1.5, so the axis becomes 3 long. An axis of zero length
        // is not divided by and stays zero.
        if (mixScaleX != 0) {
            float s = std::sqrt(m.a * m.a + m.c * m.c);
            if (d.relative)
                s = (tsx - 1 + d.offsetScaleX) * mixScaleX + 1;
            else if (s > 0)
                s = (s + (tsx - s + d.offsetScaleX) * mixScaleX) / s;
            m.a *= s;
            m.c *= s;
        }
        if (mixScaleY != 0) {
            float s = std::sqrt(m.b * m.b + m.d * m.d);
            if (d.relative)
                s = (tsy - 1 + d.offsetScaleY) * mixScaleY + 1;
            else if (s > 0)
                s = (s + (tsy - s + d.offsetScaleY) * mixScaleY) / s;
            m.b *= s;
            m.d *= s;
        }
        if (mixShearY != 0) {
            // The angle from the x axis to the y axis, moved toward the target's.
            const float by = std::atan2(m.d, m.b), bx = std::atan2(m.c, m.a);
            float r;
            if (d.relative)
                r = by + (wrapRad(std::atan2(tm.d, tm.b) - std::atan2(tm.c, tm.a)) - pi / 2 + offShearY) *
                             mixShearY;
            else
                r = by + (wrapRad(std::atan2(tm.d, tm.b) - std::atan2(tm.c, tm.a) - (by - bx)) + offShearY) *
                             mixShearY;
            // Only the direction of the y axis changes; its length is measured here and put back.
            const float s = std::sqrt(m.b * m.b + m.d * m.d);
            m.b = std::cos(r) * s;
            m.d = std::sin(r) * s;
        }
        setLinear(bone->world, m);
        // The matrix was edited directly, so the applied values are stale until this call, and
        // children or later constraints would start from the old pose.
        bone->updateAppliedTransform();
    }
}

// ---- Path constraints

void PathConstraint::setToSetupPose() {
    position = data->position;
    spacing = data->spacing;
    mixRotate = data->mixRotate;
    mixX = data->mixX;
    mixY = data->mixY;
}

namespace {

constexpr float kEpsilon = 0.00001f;
constexpr float kPi = 3.14159265358979323846f;

// Along the first curve's start direction, back from its start.
void addBeforePosition(float p, const float* w, float* out) {
    // w starts with the first point, followed by its out-handle. p is negative here, so the point
    // lands behind the start. The result is x, y and an angle in radians.
    const float x1 = w[0], y1 = w[1], r = std::atan2(w[3] - y1, w[2] - x1);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// Along the last curve's end direction, on past its end; w: the last in-handle, then the last point.
void addAfterPosition(float p, const float* w, float* out) {
    // p is the distance past the end, and the line continues in the direction from the last
    // in-handle to the last point.
    const float x1 = w[2], y1 = w[3], r = std::atan2(y1 - w[1], x1 - w[0]);
    out[0] = x1 + p * std::cos(r);
    out[1] = y1 + p * std::sin(r);
    out[2] = r;
}

// The point at parameter p of the cubic, and (with tangents) its direction.
void addCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2,
                      float y2, float* out, bool tangents) {
    // At the very start the general tangent formula would compare two equal points, so the
    // direction of the first handle is used. A NaN parameter ends here as well and gives the start
    // point.
    if (p < kEpsilon || std::isnan(p)) {
        out[0] = x1;
        out[1] = y1;
        out[2] = std::atan2(cy1 - y1, cx1 - x1);
        return;
    }
    const float tt = p * p, ttt = tt * p, u = 1 - p, uu = u * u, uuu = uu * u;
    const float ut = u * p, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * p;
    const float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt,
                y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
    out[0] = x;
    out[1] = y;
    // The tangent is the direction from the point on the quadratic through the first three control
    // points to the point on the cubic, which is parallel to the derivative. For a tiny p the two
    // nearly coincide and rounding would dominate, so the handle direction is used again.
    if (tangents) {
        if (p < 0.001f)
            out[2] = std::atan2(cy1 - y1, cx1 - x1);
        else
            out[2] =
                std::atan2(y - (y1 * uu + cy1 * ut * 2 + cy2 * tt), x - (x1 * uu + cx1 * ut * 2 + cx2 * tt));
    }
}

} // namespace

// Fills positions_ with x, y and angle for each entry of spaces_, which apply must have set up
// first. The pointer returned goes into positions_, so the next call invalidates it. Null means
// that the path has no usable curves or length.
const float* PathConstraint::computeWorldPositions(const Skeleton& skeleton, const Attachment& path,
                                                   int spacesCount, bool tangents) {
    float pos = position;
    // The two extra floats matter in tangent mode, where there is one position per bone: apply
    // still reads the x and y of a following position for the last bone.
    positions_.assign(size_t(spacesCount) * 3 + 2, 0);
    float* out = positions_.data();
    const bool closed = path.closed;
    // Each knot takes three vertices (in-handle, point, out-handle), which is six floats. That is
    // why curve data starts at offset 2, past the first in-handle.
    int verticesLength = path.vertexCount * 2, curveCount = verticesLength / 6;
    // Every vertex in skeleton space, the slot's deform included.
    vertices_.resize(size_t(verticesLength));
    skeleton.computeWorldVertices(*target, path, vertices_.data());
    const std::vector<float>& all = vertices_;
    // Marks what world_ holds when it is not a curve, so that points in the same stretch do not
    // copy the control points again.
    enum { kNone = -1, kBefore = -2, kAfter = -3 };
    int prevCurve = kNone;

    if (!path.constantSpeed) {
        // Evenly in each curve's parameter, by the lengths the editor stored.
        curveCount -= closed ? 1 : 2;
        if (curveCount < 0 || size_t(curveCount) >= path.lengths.size()) return nullptr;
        const float* lengths = path.lengths.data();
        // The stored lengths are running totals, so the last curve's entry is the length of the
        // whole path.
        const float pathLength = lengths[curveCount];
        // Written as a negated comparison so that NaN is turned away along with zero and negative
        // lengths.
        if (!(pathLength > 0)) return nullptr;
        if (data->positionMode == PositionMode::Percent) pos *= pathLength;
        // Brings the entries of spaces_ to path units. For proportional spacing, the division by
        // spacesCount cancels the factor that apply multiplied in.
        const float multiplier = data->spacingMode == SpacingMode::Percent ? pathLength
                                 : data->spacingMode == SpacingMode::Proportional
                                     ? pathLength / float(spacesCount)
                                     : 1;
        world_.assign(8, 0);
        float* w = world_.data();
        auto copy = [&](int start, int count, int to) {
            std::copy(&all[size_t(start)], &all[size_t(start + count)], w + to);
        };
        for (int i = 0, o = 0, curve = 0; i < spacesCount; ++i, o += 3) {
            const float space = spaces_[size_t(i)] * multiplier;
            // Spacings add up: each position is measured from the one before it, and the first
            // entry of spaces_ is 0.
            pos += space;
            float p = pos;
            if (closed) {
                // fmod keeps the sign of its input, so a negative position needs one path length
                // added. On a path of 100, -30 becomes 70. The wrapped position may lie before the
                // last one, so the search restarts at the first curve.
                p = std::fmod(p, pathLength);
                if (p < 0) p += pathLength;
                curve = 0;
            } else if (p < 0) {
                if (prevCurve != kBefore) prevCurve = kBefore, copy(2, 4, 0);
                addBeforePosition(p, w, out + o);
                continue;
            } else if (p > pathLength) {
                if (prevCurve != kAfter) prevCurve = kAfter, copy(verticesLength - 6, 4, 0);
                addAfterPosition(p - pathLength, w, out + o);
                continue;
            }
            for (;; ++curve) {
                // Stops at the first curve whose running total reaches p, or at the last one. With
                // totals of 100 and 250, a position of 175 falls in the second curve at (175 -
                // 100) / 150 = 0.5. A curve of no length gives 0.
                const float length = lengths[curve];
                if (p > length && curve < curveCount) continue;
                if (curve == 0)
                    p = length > 0 ? p / length : 0;
                else {
                    const float prev = lengths[curve - 1];
                    p = length > prev ? (p - prev) / (length - prev) : 0;
                }
                break;
            }
            if (curve != prevCurve) {
                prevCurve = curve;
                // The closing curve runs over the end of the array: the last point and its
                // out-handle, then the first in-handle and the first point.
                if (closed && curve == curveCount) {
                    copy(verticesLength - 4, 4, 0);
                    copy(0, 4, 4);
                } else {
                    copy(curve * 6 + 2, 8, 0);
                }
            }
            // Where the spacing is almost zero, two positions coincide and the direction between
            // them is meaningless, so the tangent is computed for apply to use in its place.
            addCurvePosition(p, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], out + o,
                             tangents || (i > 0 && space < kEpsilon));
        }
        return out;
    }

    // Constant speed: distances measured along the curves.
    if (closed) {
        // Rotates the layout so that it begins at the first point: the first in-handle moves
        // behind the rest, and the first point is repeated to close the loop. Eighteen floats
        // become twenty, which is three curves of six plus the starting point.
        verticesLength += 2;
        world_.assign(size_t(verticesLength), 0);
        std::copy(all.begin() + 2, all.end(), world_.begin());
        world_[size_t(verticesLength) - 4] = all[0];
        world_[size_t(verticesLength) - 3] = all[1];
        world_[size_t(verticesLength) - 2] = world_[0];
        world_[size_t(verticesLength) - 1] = world_[1];
    } else {
        // An open path uses neither its first in-handle nor its last out-handle. One cubic needs
        // four points, hence the minimum of eight floats.
        --curveCount;
        verticesLength -= 4;
        if (verticesLength < 8) return nullptr;
        world_.assign(all.begin() + 2, all.begin() + 2 + verticesLength);
    }
    if (curveCount < 1) return nullptr;
    const float* w = world_.data();
    curves_.assign(size_t(curveCount), 0);
    float pathLength = 0;
    float x1 = w[0], y1 = w[1], cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0, x2 = 0, y2 = 0;
    float tmpx, tmpy, dddfx, dddfy, ddfx, ddfy, dfx, dfy;
    for (int i = 0, k = 2; i < curveCount; ++i, k += 6) {
        // Each chord comes from the previous one by addition, without evaluating the cubic again.
        // For a step h of 1/4 the factors are 3h = 0.75, 3h² = 0.1875 and 6h³ = 0.09375, so they
        // must change together with the number of steps.
        cx1 = w[k], cy1 = w[k + 1], cx2 = w[k + 2], cy2 = w[k + 3], x2 = w[k + 4], y2 = w[k + 5];
        // Four steps of forward differences.
        tmpx = (x1 - cx1 * 2 + cx2) * 0.1875f;
        tmpy = (y1 - cy1 * 2 + cy2) * 0.1875f;
        dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.09375f;
        dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.09375f;
        ddfx = tmpx * 2 + dddfx;
        ddfy = tmpy * 2 + dddfy;
        dfx = (cx1 - x1) * 0.75f + tmpx + dddfx * 0.16666667f;
        dfy = (cy1 - y1) * 0.75f + tmpy + dddfy * 0.16666667f;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx, dfy += ddfy, ddfx += dddfx, ddfy += dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        // The second difference is not advanced at this step, so the last step adds ddfx and dddfx
        // together.
        dfx += ddfx, dfy += ddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx + dddfx, dfy += ddfy + dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        // A running total, so the search below can compare a position with it directly.
        curves_[size_t(i)] = pathLength;
        x1 = x2, y1 = y2;
    }
    if (!(pathLength > 0)) return nullptr;
    if (data->positionMode == PositionMode::Percent) pos *= pathLength;
    const float multiplier = data->spacingMode == SpacingMode::Percent ? pathLength
                             : data->spacingMode == SpacingMode::Proportional
                                 ? pathLength / float(spacesCount)
                                 : 1;
    float curveLength = 0;
    for (int i = 0, o = 0, curve = 0, segment = 0; i < spacesCount; ++i, o += 3) {
        const float space = spaces_[size_t(i)] * multiplier;
        pos += space;
        float p = pos;
        if (closed) {
            p = std::fmod(p, pathLength);
            if (p < 0) p += pathLength;
            curve = 0;
        } else if (p < 0) {
            addBeforePosition(p, w, out + o);
            continue;
        } else if (p > pathLength) {
            // The last four floats are the final in-handle and the final point, the order
            // addAfterPosition expects.
            addAfterPosition(p - pathLength, w + verticesLength - 4, out + o);
            continue;
        }
        for (;; ++curve) {
            const float length = curves_[size_t(curve)];
            if (p > length && curve + 1 < curveCount) continue;
            if (curve == 0)
                p = length > 0 ? p / length : 0;
            else {
                const float prev = curves_[size_t(curve) - 1];
                p = length > prev ? (p - prev) / (length - prev) : 0;
            }
            break;
        }
        // The table belongs to one curve and is reused while successive positions stay on it. The
        // same differences are used as above with a step of 1/10, so the factors are 0.3, 0.03 and
        // 0.006.
        if (curve != prevCurve) {
            // The curve's length in ten steps, to find the position by distance within it.
            prevCurve = curve;
            const int k = curve * 6;
            x1 = w[k], y1 = w[k + 1], cx1 = w[k + 2], cy1 = w[k + 3], cx2 = w[k + 4], cy2 = w[k + 5],
            x2 = w[k + 6], y2 = w[k + 7];
            tmpx = (x1 - cx1 * 2 + cx2) * 0.03f;
            tmpy = (y1 - cy1 * 2 + cy2) * 0.03f;
            dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.006f;
            dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.006f;
            ddfx = tmpx * 2 + dddfx;
            ddfy = tmpy * 2 + dddfy;
            dfx = (cx1 - x1) * 0.3f + tmpx + dddfx * 0.16666667f;
            dfy = (cy1 - y1) * 0.3f + tmpy + dddfy * 0.16666667f;
            curveLength = std::sqrt(dfx * dfx + dfy * dfy);
            segments_[0] = curveLength;
            for (int ii = 1; ii < 8; ++ii) {
                dfx += ddfx, dfy += ddfy, ddfx += dddfx, ddfy += dddfy;
                curveLength += std::sqrt(dfx * dfx + dfy * dfy);
                segments_[ii] = curveLength;
            }
            dfx += ddfx, dfy += ddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments_[8] = curveLength;
            dfx += ddfx + dddfx, dfy += ddfy + dddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments_[9] = curveLength;
            segment = 0;
        }
        // Turns the fraction of the curve into a distance along the ten chords, so that the
        // segment search works in the same unit as the table.
        p *= curveLength;
        for (;; ++segment) {
            const float length = segments_[segment];
            if (p > length && segment < 9) continue;
            if (segment == 0)
                p = length > 0 ? p / length : 0;
            else {
                const float prev = segments_[segment - 1];
                // Gives the segment number plus the fraction within it, from 0 to 10. With running
                // totals of 10 and 30, a distance of 20 gives 1.5, and the factor 0.1 below makes
                // that the curve parameter 0.15.
                p = length > prev ? float(segment) + (p - prev) / (length - prev) : float(segment);
            }
            break;
        }
        addCurvePosition(p * 0.1f, x1, y1, cx1, cy1, cx2, cy2, x2, y2, out + o,
                         tangents || (i > 0 && space < kEpsilon));
    }
    return out;
}

// Places a chain of bones along the path in the target slot. It first works out the spacing
// between the bones, then has computeWorldPositions turn it into points, then moves, scales and
// turns each bone. Nothing changes if the slot shows something other than a path, the path has
// under six vertices, or the three mixes are zero.
void PathConstraint::apply(const Skeleton& skeleton) {
    const Attachment* path = target ? target->attachment : nullptr;
    if (!path || path->type != AttachmentType::Path || path->vertexCount < 6) return;
    if (mixRotate == 0 && mixX == 0 && mixY == 0) return;
    const PathConstraintData& d = *data;
    const bool tangents = d.rotateMode == RotateMode::Tangent, scale = d.rotateMode == RotateMode::ChainScale;
    // Tangent mode needs one point per bone. The chain modes aim each bone at the next point, so
    // the last bone needs one more.
    const int boneCount = int(bones.size()), spacesCount = tangents ? boneCount : boneCount + 1;
    spaces_.assign(size_t(spacesCount), 0);
    lengths_.assign(scale ? size_t(boneCount) : 0, 0);
    // A bone's length in the world, along its x axis.
    auto worldLength = [](const Bone& b) {
        const float x = b.data->length * b.world.a, y = b.data->length * b.world.b;
        return std::sqrt(x * x + y * y);
    };
    switch (d.spacingMode) {
    case SpacingMode::Percent:
        if (scale)
            for (int i = 0; i < spacesCount - 1; ++i)
                lengths_[size_t(i)] =
                    bones[size_t(i)]->data->length < kEpsilon ? 0 : worldLength(*bones[size_t(i)]);
        // Entry 0 stays 0, so the first bone sits exactly at the constraint's position.
        std::fill(spaces_.begin() + 1, spaces_.end(), spacing);
        break;
    case SpacingMode::Proportional: {
        float sum = 0;
        for (int i = 0; i < spacesCount - 1;) {
            const Bone& bone = *bones[size_t(i)];
            if (bone.data->length < kEpsilon) {
                if (scale) lengths_[size_t(i)] = 0;
                spaces_[size_t(++i)] = spacing;
            } else {
                const float length = worldLength(bone);
                if (scale) lengths_[size_t(i)] = length;
                spaces_[size_t(++i)] = length;
                sum += length;
            }
        }
        if (sum > 0) {
            // Shares out the path by bone length. World lengths of 30 and 10 with spacing 1 on a
            // path of 200 end as gaps of 150 and 50, once computeWorldPositions has applied its
            // own multiplier.
            sum = float(spacesCount) / sum * spacing;
            for (int i = 1; i < spacesCount; ++i)
                spaces_[size_t(i)] *= sum;
        }
        break;
    }
    // The ratio of world to setup length carries the bone's current scale into the gap. A bone of
    // setup length 50 that measures 100 in the world, with spacing 10, gets 60 · 2 = 120 in Length
    // mode and 10 · 2 = 20 otherwise.
    default: {
        const bool lengthSpacing = d.spacingMode == SpacingMode::Length;
        for (int i = 0; i < spacesCount - 1;) {
            const Bone& bone = *bones[size_t(i)];
            const float setupLength = bone.data->length;
            // A bone of no length cannot be divided by, so the plain spacing is used for its gap.
            if (setupLength < kEpsilon) {
                if (scale) lengths_[size_t(i)] = 0;
                spaces_[size_t(++i)] = spacing;
            } else {
                const float length = worldLength(bone);
                if (scale) lengths_[size_t(i)] = length;
                spaces_[size_t(++i)] =
                    (lengthSpacing ? setupLength + spacing : spacing) * length / setupLength;
            }
        }
    }
    }
    const float* positions = computeWorldPositions(skeleton, *path, spacesCount, tangents);
    if (!positions) return;
    float boneX = positions[0], boneY = positions[1], offsetRotation = d.offsetRotation;
    bool tip;
    // Only Chain mode without an offset lets each bone start at the tip of the one before. With an
    // offset the bones no longer lie along the line between points, so they stay on the path
    // points.
    if (offsetRotation == 0) {
        tip = d.rotateMode == RotateMode::Chain;
    } else {
        tip = false;
        const AffineTransform& p = target->bone->world;
        // Converts to radians, reversed if the path's bone is mirrored so that the offset keeps
        // its sense.
        offsetRotation *= p.a * p.d - p.c * p.b > 0 ? kDegRad : -kDegRad;
    }
    // p is the index of the next position, so positions[p - 1] is the angle stored with the
    // current one.
    for (int i = 0, p = 3; i < boneCount; ++i, p += 3) {
        Bone& bone = *bones[size_t(i)];
        bone.world.tx += (boneX - bone.world.tx) * mixX;
        bone.world.ty += (boneY - bone.world.ty) * mixY;
        const float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
        M m = fromAffine(bone.world);
        if (scale) {
            const float length = lengths_[size_t(i)];
            if (length >= kEpsilon) {
                // Stretches the x axis so that the bone spans the gap to the next point. mixRotate
                // serves as the mix here, and bones of no length are passed over.
                const float s = (std::sqrt(dx * dx + dy * dy) / length - 1) * mixRotate + 1;
                m.a *= s;
                m.c *= s;
            }
        }
        boneX = x;
        boneY = y;
        if (mixRotate > 0) {
            float r;
            if (tangents)
                r = positions[p - 1];
            else if (spaces_[size_t(i) + 1] < kEpsilon)
                r = positions[p + 2];
            else
                r = std::atan2(dy, dx);
            r -= std::atan2(m.c, m.a);
            // Shifts the next bone's start from the path point toward this bone's real tip. At
            // mixRotate 1 the start is exactly the tip, so the chain stays joined even where the
            // bones cut across a bend. This uses the full turn r, so it comes before r is scaled
            // by the mix.
            if (tip) {
                const float cr = std::cos(r), sr = std::sin(r), length = bone.data->length;
                boneX += (length * (cr * m.a - sr * m.c) - dx) * mixRotate;
                boneY += (length * (sr * m.a + cr * m.c) - dy) * mixRotate;
            } else {
                r += offsetRotation;
            }
            // Brings the turn back by one revolution before mixing, so a partial mix goes the
            // short way.
            if (r > kPi)
                r -= 2 * kPi;
            else if (r < -kPi)
                r += 2 * kPi;
            r *= mixRotate;
            const float cr = std::cos(r), sr = std::sin(r);
            m = {cr * m.a - sr * m.c, cr * m.b - sr * m.d, sr * m.a + cr * m.c, sr * m.b + cr * m.d};
        }
        setLinear(bone.world, m);
        // Needed after writing the matrix by hand; the children are updated later from this bone's
        // new world transform.
        bone.updateAppliedTransform();
    }
}

// ---- Physics constraints

void PhysicsConstraint::setToSetupPose() {
    const PhysicsConstraintData& d = *data;
    inertia = d.inertia, strength = d.strength, damping = d.damping, mass = d.mass;
    wind = d.wind, gravity = d.gravity, mix = d.mix;
}

// Clears the motion and marks the state so that the next update records the pose without
// simulating. Taking the current time here keeps the interval before the reset out of the next
// step.
void PhysicsConstraint::reset(const Skeleton& skeleton) {
    remaining = 0;
    lastTime = skeleton.getTime();
    reset_ = true;
    xOffset = xVelocity = yOffset = yVelocity = 0;
    rotateOffset = rotateVelocity = scaleOffset = scaleVelocity = 0;
}

// Lets a bone lag, swing and stretch behind its animated pose. Update measures how far the pose
// has moved since the last call, adds part of that to the offsets, runs spring steps of fixed
// size, and applies the offsets to the world matrix. Reset does the same from a cleared state,
// Pose applies the stored offsets without advancing them, and None leaves the bone alone.
void PhysicsConstraint::apply(const Skeleton& skeleton, Physics physics) {
    if (mix == 0) return;
    const PhysicsConstraintData& d = *data;
    const bool moveX = d.x > 0, moveY = d.y > 0, rotateOrShearX = d.rotate > 0 || d.shearX > 0,
               scaleX = d.scaleX > 0;
    Bone& b = *bone;
    const float l = b.data->length;
    M m = fromAffine(b.world);
    switch (physics) {
    case Physics::None:
        return;
    case Physics::Reset:
        reset(skeleton);
        [[fallthrough]];
    case Physics::Update: {
        // A clock that goes backwards counts as no time passed.
        const float delta = std::max(skeleton.getTime() - lastTime, 0.0f);
        // After a long pause at most ten seconds of steps are caught up, so an update cannot run away.
        remaining = std::min(remaining + delta, 600 * d.step);
        lastTime = skeleton.getTime();
        const float bx = b.world.tx, by = b.world.ty;
        if (reset_) {
            // The first update after a reset only records the pose.
            reset_ = false;
            ux = bx, uy = by;
        } else {
            // dampen stays at -1 until it is needed, so both step loops share one pow call. a
            // counts down the time still to be simulated.
            float a = remaining, dampen = -1;
            const float i = inertia, t = d.step, f = skeleton.getData()->getReferenceScale();
            // A mass of zero or less gives 0, which removes wind, gravity and the spring from the
            // steps instead of dividing by zero.
            const float massInverse = mass > 0 ? 1 / mass : 0;
            // How far the pose may carry the bone in this update.
            const float qx = d.limit * delta, qy = qx;
            if (moveX || moveY) {
                if (moveX) {
                    // The offset takes up the part of the movement that the bone should lag
                    // behind. If the pose moves 10 to the right at inertia 0.5, the offset becomes
                    // -5 and the bone appears to hang back. The clamp limits what a sudden jump
                    // can add.
                    const float u = (ux - bx) * i;
                    xOffset += std::clamp(u, -qx, qx);
                    ux = bx;
                }
                if (moveY) {
                    const float u = (uy - by) * i;
                    yOffset += std::clamp(u, -qy, qy);
                    uy = by;
                }
                // Steps have a fixed size, so the motion does not depend on the frame rate. Time
                // short of a whole step is kept in remaining for the next update.
                if (a >= t) {
                    // Damping is given per sixtieth of a second. The exponent adapts it to the
                    // step: a step of 1/60 uses the value as it is, and 1/30 squares it.
                    dampen = std::pow(std::clamp(damping, 0.0f, 1.0f), 60 * t);
                    const float mt = massInverse * t, e = strength, w = wind * f, g = gravity * f;
                    do {
                        if (moveX) {
                            // The velocity is updated before the offset that uses it, which keeps
                            // the spring steadier than the reverse order. The spring term pulls
                            // the offset back to zero.
                            xVelocity += (w - xOffset * e) * mt;
                            xOffset += xVelocity * t;
                            xVelocity *= dampen;
                        }
                        if (moveY) {
                            yVelocity -= (g + yOffset * e) * mt;
                            yOffset += yVelocity * t;
                            yVelocity *= dampen;
                        }
                        a -= t;
                    } while (a >= t);
                }
                if (moveX) b.world.tx += xOffset * mix * d.x;
                if (moveY) b.world.ty += yOffset * mix * d.y;
            }
            if (rotateOrShearX || scaleX) {
                const float ca = std::atan2(m.c, m.a);
                float c, sn, mr = 0;
                // The distance from the bone's new origin back to where it ended the last update,
                // limited in the same way as the translation.
                const float dx = std::clamp(cx - b.world.tx, -qx, qx),
                            dy = std::clamp(cy - b.world.ty, -qy, qy);
                const float worldScaleX = std::sqrt(m.a * m.a + m.c * m.c);
                if (rotateOrShearX) {
                    mr = (d.rotate + d.shearX) * mix;
                    // The direction from the new origin to the old tip, compared with the pose's
                    // own angle plus the swing already present. What is left, wrapped to half a
                    // turn either way, is the new lag, and inertia decides how much of it is kept.
                    float r = std::atan2(dy + ty, dx + tx) - ca - rotateOffset * mr;
                    rotateOffset += (r - std::ceil(r / (2 * kPi) - 0.5f) * 2 * kPi) * i;
                    r = rotateOffset * mr + ca;
                    c = std::cos(r), sn = std::sin(r);
                    if (scaleX) {
                        const float len = l * worldScaleX;
                        // The movement along the bone's axis as a fraction of its length in the
                        // world. A bone of no length takes no part, which avoids dividing by zero.
                        if (len > 0) scaleOffset += (dx * c + dy * sn) * i / len;
                    }
                } else {
                    c = std::cos(ca), sn = std::sin(ca);
                    const float len = l * worldScaleX;
                    if (len > 0) scaleOffset += (dx * c + dy * sn) * i / len;
                }
                // Starts again from the full time, because the translation loop has already used
                // up its own copy. Both loops simulate the same span.
                a = remaining;
                if (a >= t) {
                    if (dampen == -1) dampen = std::pow(std::clamp(damping, 0.0f, 1.0f), 60 * t);
                    const float mt = massInverse * t, e = strength, w = wind, g = gravity,
                                h = f > 0 ? l / f : 0;
                    while (true) {
                        a -= t;
                        if (scaleX) {
                            // Only the part of wind and gravity that lies along the bone stretches
                            // it.
                            scaleVelocity += (w * c - g * sn - scaleOffset * e) * mt;
                            scaleOffset += scaleVelocity * t;
                            scaleVelocity *= dampen;
                        }
                        if (rotateOrShearX) {
                            // The part across the bone turns it, with the bone's length as the
                            // lever, in reference-scale units.
                            rotateVelocity -= ((w * sn + g * c) * h + rotateOffset * e) * mt;
                            rotateOffset += rotateVelocity * t;
                            rotateVelocity *= dampen;
                            // After the final step the direction is not needed again, so the loop
                            // ends before working it out.
                            if (a < t) break;
                            const float r = rotateOffset * mr + ca;
                            c = std::cos(r), sn = std::sin(r);
                        } else if (a < t) {
                            break;
                        }
                    }
                }
            }
            // Whatever is left is less than one step if the loops ran, and carries over to the
            // next update.
            remaining = a;
        }
        // Stored after the translation offset has been applied, so the next update measures the
        // swing from where the bone really was.
        cx = b.world.tx, cy = b.world.ty;
        break;
    }
    case Physics::Pose:
        if (moveX) b.world.tx += xOffset * mix * d.x;
        if (moveY) b.world.ty += yOffset * mix * d.y;
        break;
    }
    if (rotateOrShearX) {
        // Applies the swing to the axes. With shear, the y axis turns by the rotate share alone
        // and the x axis by both: an offset of 0.2 with rotate 1 and shearX 0.5 turns y by 0.2 and
        // x by 0.3 radians. Without shear, both turn together.
        float o = rotateOffset * mix;
        if (d.shearX > 0) {
            float r = 0;
            if (d.rotate > 0) {
                r = o * d.rotate;
                const float sn = std::sin(r), c = std::cos(r), a = m.b;
                m.b = c * a - sn * m.d;
                m.d = sn * a + c * m.d;
            }
            r += o * d.shearX;
            const float sn = std::sin(r), c = std::cos(r), a = m.a;
            m.a = c * a - sn * m.c;
            m.c = sn * a + c * m.c;
        } else {
            o *= d.rotate;
            const float sn = std::sin(o), c = std::cos(o);
            float a = m.a;
            m.a = c * a - sn * m.c;
            m.c = sn * a + c * m.c;
            a = m.b;
            m.b = c * a - sn * m.d;
            m.d = sn * a + c * m.d;
        }
    }
    if (scaleX) {
        const float sc = 1 + scaleOffset * mix * d.scaleX;
        m.a *= sc;
        m.c *= sc;
    }
    // The vector from origin to tip after swing and stretch, from which the next update finds the
    // old tip. Pose does not advance the simulation, so it leaves this unchanged.
    if (physics != Physics::Pose) tx = l * m.a, ty = l * m.c;
    setLinear(b.world, m);
    b.updateAppliedTransform();
}
// Each constraint of the file bound to this skeleton's bones and its target, at its setup pose.
template <class Constraint, class Data, class TargetOf>
static void bindConstraints(const std::vector<Data>& all, std::vector<Constraint>& out,
                            std::vector<Bone>& bones, TargetOf targetOf) {
    // The constraints keep raw pointers into the data and into the bones, so neither vector may be
    // reallocated afterwards. The bones have to be at their final size before this call.
    for (const Data& d : all) {
        Constraint c;
        c.data = &d;
        for (int b : d.bones)
            c.bones.push_back(&bones[size_t(b)]);
        c.target = targetOf(d);
        c.setToSetupPose();
        out.push_back(std::move(c));
    }
}

// ---- Skeleton

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    const auto& boneData = data_->getBones();
    // Sized once, before any address is taken. Parents, children, slots and constraints all point
    // into this vector.
    bones_.resize(boneData.size());
    for (size_t i = 0; i < boneData.size(); ++i) {
        bones_[i].data = &boneData[i];
        if (boneData[i].parent >= 0) {
            bones_[i].parent = &bones_[size_t(boneData[i].parent)];
            bones_[i].parent->children.push_back(&bones_[i]);
        }
    }
    const auto& slotData = data_->getSlots();
    slots_.resize(slotData.size());
    for (size_t i = 0; i < slotData.size(); ++i) {
        slots_[i].data = &slotData[i];
        slots_[i].bone = &bones_[size_t(slotData[i].bone)];
    }
    bindConstraints(data_->getIkConstraints(), ik_, bones_,
                    [this](const auto& d) { return &bones_[size_t(d.target)]; });
    bindConstraints(data_->getTransformConstraints(), transform_, bones_,
                    [this](const auto& d) { return &bones_[size_t(d.target)]; });
    bindConstraints(data_->getPathConstraints(), path_, bones_,
                    [this](const auto& d) { return &slots_[size_t(d.target)]; });
    for (const PhysicsConstraintData& d : data_->getPhysicsConstraints()) {
        PhysicsConstraint c;
        c.data = &d;
        c.bone = &bones_[size_t(d.bone)];
        c.setToSetupPose();
        physics_.push_back(std::move(c));
    }
    // The order matters: the setup pose looks up attachments in the skin, the update list depends
    // on the skin and the slots' attachments, and the world transforms are computed by walking
    // that list.
    skin_ = data_->getDefaultSkin();
    setToSetupPose();
    updateCache();
    updateWorldTransform();
}

// Null for an unknown name. The pointer goes into the skeleton's own storage and is not for the
// caller to free.
Bone* Skeleton::findBone(const std::string& name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

// The constraint of that name, or null.
template <class Constraint>
static Constraint* findNamed(std::vector<Constraint>& all, const std::string& name) {
    // A linear search that returns the first match.
    for (Constraint& c : all)
        if (c.data->name == name) return &c;
    return nullptr;
}

IkConstraint* Skeleton::findIkConstraint(const std::string& name) { return findNamed(ik_, name); }

TransformConstraint* Skeleton::findTransformConstraint(const std::string& name) {
    return findNamed(transform_, name);
}

PathConstraint* Skeleton::findPathConstraint(const std::string& name) { return findNamed(path_, name); }

PhysicsConstraint* Skeleton::findPhysicsConstraint(const std::string& name) {
    return findNamed(physics_, name);
}

void Skeleton::resetPhysics() {
    for (PhysicsConstraint& c : physics_)
        c.reset(*this);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Restores the inputs of the next update, including the constraints' mixes. World matrices are not
// recomputed, and the offsets and velocities of physics are kept; resetPhysics clears those.
void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_)
        b.setToSetupPose();
    for (IkConstraint& c : ik_)
        c.setToSetupPose();
    for (TransformConstraint& c : transform_)
        c.setToSetupPose();
    for (PathConstraint& c : path_)
        c.setToSetupPose();
    for (PhysicsConstraint& c : physics_)
        c.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Rebuilds the draw order from the slots' own order, one entry per slot, which beginPose
    // relies on when it writes by index.
    drawOrder_.clear();
    for (Slot& s : slots_) {
        drawOrder_.push_back(&s);
        s.color = s.data->color;
        s.dark = s.data->dark;
        s.colorKeyed_ = 0;
        s.attachmentHeld_ = false;
        // -1 stands for no attachment, so -2 differs from every valid state and setSlotAttachment
        // does not return early.
        s.attachmentName = -2; // forces the lookup
        setSlotAttachment(s, s.data->attachmentName);
    }
}

// Prepares the skeleton for a new frame of animation. Unlike setSlotsToSetupPose, it restores only
// the colour channels flagged in colorKeyed_ and leaves held attachments in place, so values set
// by hand last from frame to frame.
void Skeleton::beginPose() {
    setBonesToSetupPose();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = &s;
        s.deform.clear();
        // One bit per channel: 1, 2, 4 and 8 for red, green, blue and alpha of the colour, and 16,
        // 32 and 64 for red, green and blue of the dark colour. The flags are cleared once the
        // channels are restored.
        if (s.colorKeyed_) {
            const Color4F& setup = s.data->color;
            if (s.colorKeyed_ & 1) s.color.r = setup.r;
            if (s.colorKeyed_ & 2) s.color.g = setup.g;
            if (s.colorKeyed_ & 4) s.color.b = setup.b;
            if (s.colorKeyed_ & 8) s.color.a = setup.a;
            const Color4F& dark = s.data->dark;
            if (s.colorKeyed_ & 16) s.dark.r = dark.r;
            if (s.colorKeyed_ & 32) s.dark.g = dark.g;
            if (s.colorKeyed_ & 64) s.dark.b = dark.b;
            s.colorKeyed_ = 0;
        }
        if (!s.attachmentHeld_) setSlotAttachment(s, s.data->attachmentName);
    }
}

// An unknown name returns false and changes nothing. The world transforms stay as they are until
// the next updateWorldTransform.
bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) return false;
    skin_ = skin;
    for (Slot& s : slots_) {
        // The name stays the same while the attachment behind it may differ in the new skin, so
        // the -2 makes the lookup run again.
        const int current = s.attachmentName;
        s.attachmentName = -2;
        setSlotAttachment(s, current);
    }
    // Bones and constraints can be limited to certain skins, and a path constraint depends on the
    // attachments of the skin, so the old order may no longer hold.
    updateCache();
    return true;
}

// Looks in the current skin first, so it overrides the default skin entry by entry. A negative id
// means no attachment.
const Attachment* Skeleton::getAttachment(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    const uint64_t key = Skin::key(slot, nameId);
    for (const Skin* skin : {skin_, data_->getDefaultSkin()}) {
        if (!skin) continue;
        auto it = skin->attachments.find(key);
        if (it != skin->attachments.end()) return &data_->getAttachments()[size_t(it->second)];
    }
    return nullptr;
}

// Setting the same name again is a no-op, so the deform and the sequence frame survive. A real
// change resets the frame to the attachment's own setup frame, which is what -1 selects in
// currentRegion.
void Skeleton::setSlotAttachment(Slot& slot, int nameId) {
    if (slot.attachmentName == nameId) return;
    const Attachment* before = slot.attachment;
    slot.attachmentName = nameId;
    slot.attachment = getAttachment(slot.data->index, nameId);
    // Deform keys of the old mesh do not fit another one.
    if (!before || !slot.attachment || before->deformSource() != slot.attachment->deformSource())
        slot.deform.clear();
    slot.sequenceIndex = -1;
}

// Sets an attachment by name and holds it against beginPose; setSlotsToSetupPose releases it. An
// empty name hides the slot and is held as well. An unknown slot or a name without an attachment
// in the skins returns false and leaves the slot as it was.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        setSlotAttachment(*slot, -1);
        slot->attachmentHeld_ = true;
        return true;
    }
    const int id = data_->findAttachmentName(attachmentName);
    if (id < 0 || !getAttachment(slot->data->index, id)) return false;
    setSlotAttachment(*slot, id);
    slot->attachmentHeld_ = true;
    return true;
}

// Adds the bone after its ancestors, once, until sortReset clears its mark. Inactive bones are
// left out of the list, so their world matrices are not refreshed.
void Skeleton::sortBone(Bone* bone) {
    if (!bone || sorted_[size_t(bone->data->index)]) return;
    sortBone(bone->parent);
    if (!bone->active) return;
    cache_.push_back({0, bone});
    sorted_[size_t(bone->data->index)] = 1;
}

// Clears the marks on the bones below a constrained one, so the next sortBone adds them again and
// they follow the changed parent. Descent stops at a bone that is not marked.
void Skeleton::sortReset(std::vector<Bone*>& bones) {
    for (Bone* b : bones) {
        if (!b->active) continue;
        if (sorted_[size_t(b->data->index)]) sortReset(b->children);
        sorted_[size_t(b->data->index)] = 0;
    }
}

// Makes sure the bones that shape a path come before the constraint that reads it. The list holds
// a count and then that many bone indices for each vertex: 2, 5, 7, 1, 5 means one vertex on bones
// 5 and 7 and one on bone 5. An empty list means the slot's bone carries the whole path.
void Skeleton::sortPathAttachment(const Attachment* attachment, Bone* slotBone) {
    if (!attachment || attachment->type != AttachmentType::Path) return;
    if (attachment->bones.empty()) {
        sortBone(slotBone);
        return;
    }
    for (size_t i = 0; i < attachment->bones.size();) {
        const int n = attachment->bones[i++];
        for (int k = 0; k < n && i < attachment->bones.size(); ++k)
            sortBone(&bones_[size_t(attachment->bones[i++])]);
    }
}

void Skeleton::updateCache() {
    auto listed = [this](const std::vector<int> Skin::*list, int index) {
        return skin_ &&
               std::find((skin_->*list).begin(), (skin_->*list).end(), index) != (skin_->*list).end();
    };
    // Reads the parent's flag in the same pass, so parents must come before their children in
    // bones_. An inactive parent switches off everything below it.
    for (Bone& b : bones_)
        b.active =
            (!b.parent || b.parent->active) && (!b.data->skinRequired || listed(&Skin::bones, b.data->index));
    cache_.clear();
    sorted_.assign(bones_.size(), 0);

    // Constraints in their order, each after the bones it reads; the bones it moves are updated again
    // after it (except those it poses itself).
    struct Pending {
        int order;
        uint8_t kind;
        size_t index;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < ik_.size(); ++i)
        pending.push_back({ik_[i].data->order, 1, i});
    for (size_t i = 0; i < transform_.size(); ++i)
        pending.push_back({transform_[i].data->order, 2, i});
    for (size_t i = 0; i < path_.size(); ++i)
        pending.push_back({path_[i].data->order, 3, i});
    for (size_t i = 0; i < physics_.size(); ++i)
        pending.push_back({physics_[i].data->order, 4, i});
    // Stable, so constraints that share an order value run as IK, transform, path, physics, the
    // sequence in which they were added.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (const Pending& p : pending) {
        if (p.kind == 1) {
            IkConstraint& c = ik_[p.index];
            c.active = c.target->active &&
                       std::all_of(c.bones.begin(), c.bones.end(), [](Bone* b) { return b->active; }) &&
                       (!c.data->skinRequired || listed(&Skin::ik, c.data->index));
            if (!c.active) continue;
            sortBone(c.target);
            Bone* parent = c.bones[0];
            sortBone(parent);
            // The child is updated before the constraint too, so that at mix 0 it sits where its
            // parent's unconstrained pose puts it.
            Bone* child = c.bones.back();
            if (child != parent) sortBone(child);
            cache_.push_back({1, &c});
            // Everything below the parent must be updated again after the IK has moved it, except
            // the child, which the constraint poses itself and which is therefore marked as done.
            // With a single bone, child and parent are the same.
            sortReset(parent->children);
            sorted_[size_t(child->data->index)] = 1;
        } else if (p.kind == 4) {
            PhysicsConstraint& c = physics_[p.index];
            c.active = c.bone->active && (!c.data->skinRequired || listed(&Skin::physics, c.data->index));
            if (!c.active) continue;
            sortBone(c.bone);
            cache_.push_back({4, &c});
            sortReset(c.bone->children);
            sorted_[size_t(c.bone->data->index)] = 1;
        } else if (p.kind == 3) {
            PathConstraint& c = path_[p.index];
            Bone* slotBone = c.target->bone;
            c.active = slotBone->active && (!c.data->skinRequired || listed(&Skin::path, c.data->index));
            if (!c.active) continue;
            // The bones the path's vertices hang on, for every path the slot may show.
            const int slot = c.target->data->index;
            const Skin* defaultSkin = data_->getDefaultSkin();
            for (const Skin* skin : {skin_, defaultSkin != skin_ ? defaultSkin : nullptr}) {
                if (!skin) continue;
                for (const auto& [key, index] : skin->attachments)
                    if (int(key >> 32) == slot)
                        sortPathAttachment(&data_->getAttachments()[size_t(index)], slotBone);
            }
            sortPathAttachment(c.target->attachment, slotBone);
            for (Bone* b : c.bones)
                sortBone(b);
            cache_.push_back({3, &c});
            // Two separate loops, because one constrained bone may lie below another. Marking
            // while still resetting could have a later reset clear the mark, and the plain bone
            // update would then overwrite what the constraint did.
            for (Bone* b : c.bones)
                sortReset(b->children);
            for (Bone* b : c.bones)
                sorted_[size_t(b->data->index)] = 1;
        } else {
            TransformConstraint& c = transform_[p.index];
            c.active = c.target->active &&
                       std::all_of(c.bones.begin(), c.bones.end(), [](Bone* b) { return b->active; }) &&
                       (!c.data->skinRequired || listed(&Skin::transform, c.data->index));
            if (!c.active) continue;
            sortBone(c.target);
            for (Bone* b : c.bones)
                sortBone(c.data->local ? b->parent : b);
            if (c.data->local)
                for (Bone* b : c.bones)
                    sortBone(b);
            cache_.push_back({2, &c});
            for (Bone* b : c.bones)
                sortReset(b->children);
            for (Bone* b : c.bones)
                sorted_[size_t(b->data->index)] = 1;
        }
    }
    // Adds the bones that no constraint asked for, and those that were unmarked since they must
    // follow a constraint. A bone can therefore stand in the list more than once.
    for (Bone& b : bones_)
        sortBone(&b);
}

// Starts afresh from the local pose, so constraint results from the last call do not pile up. The
// pointers in cache_ are cast by kind: 0 is a bone, 1 IK, 2 transform, 3 path and 4 physics, the
// numbers updateCache stores.
void Skeleton::updateWorldTransform(Physics physics) {
    for (Bone& b : bones_) {
        b.ax = b.x, b.ay = b.y, b.arotation = b.rotation, b.ascaleX = b.scaleX, b.ascaleY = b.scaleY;
        b.ashearX = b.shearX, b.ashearY = b.shearY;
    }
    for (const CacheItem& item : cache_) {
        switch (item.kind) {
        case 0: {
            Bone& b = *static_cast<Bone*>(item.item);
            b.updateWorldTransform(b.ax, b.ay, b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
            break;
        }
        case 1:
            static_cast<IkConstraint*>(item.item)->apply();
            break;
        case 3:
            static_cast<PathConstraint*>(item.item)->apply(*this);
            break;
        case 4:
            static_cast<PhysicsConstraint*>(item.item)->apply(*this, physics);
            break;
        default:
            static_cast<TransformConstraint*>(item.item)->apply();
            break;
        }
    }
}

// Null if the slot shows nothing or its attachment has no regions, in which case frame is not
// written. An index outside the sequence is clamped to its first or last frame.
const AtlasRegion* Skeleton::currentRegion(const Slot& slot, int* frame) {
    const Attachment* a = slot.attachment;
    if (!a || a->regions.empty()) return nullptr;
    int i = slot.sequenceIndex < 0 ? a->sequenceSetup : slot.sequenceIndex;
    i = std::clamp(i, 0, int(a->regions.size()) - 1);
    if (frame) *frame = i;
    return a->regions[size_t(i)];
}

// The slot must have an attachment, as it is read without a test. Frames can have corners of their
// own; otherwise the attachment's single set is used.
void Skeleton::computeQuad(const Slot& slot, Vec2 out[4]) {
    const AffineTransform& w = slot.bone->world;
    int frame = 0;
    currentRegion(slot, &frame);
    const Attachment& a = *slot.attachment;
    const Vec2* corners = a.frameCorners.empty() ? a.corners : a.frameCorners[size_t(frame)].data();
    for (int i = 0; i < 4; ++i)
        out[i] = w.apply(corners[i]);
}

// Writes two floats per vertex, so out needs room for twice vertexCount. A deform replaces the
// stored positions instead of adding to them, and one whose size does not fit this attachment is
// ignored.
void Skeleton::computeWorldVertices(const Slot& slot, const Attachment& a, float* out) const {
    const bool deformed = !slot.deform.empty() && slot.deform.size() == a.deformLength();
    if (a.bones.empty()) {
        const float* v = deformed ? slot.deform.data() : a.vertices.data();
        const AffineTransform& w = slot.bone->world;
        for (int i = 0; i < a.vertexCount; ++i) {
            const Vec2 p = w.apply({v[i * 2], v[i * 2 + 1]});
            out[i * 2] = p.x;
            out[i * 2 + 1] = p.y;
        }
        return;
    }
    // Weighted: each vertex is the weighted sum of its bones' transforms of its bind positions.
    size_t b = 0, f = 0, def = 0;
    // Three cursors run side by side: b over the bone list, f over x, y, weight triples and def
    // over the deform's x, y pairs. Two influences that put a vertex at x = 0 with weight 0.25 and
    // at x = 40 with 0.75 give x = 30.
    for (int i = 0; i < a.vertexCount; ++i) {
        const int n = a.bones[b++];
        float x = 0, y = 0;
        for (int k = 0; k < n; ++k, ++b, f += 3, def += 2) {
            const AffineTransform& w = bones_[size_t(a.bones[b])].world;
            float bx = a.vertices[f], by = a.vertices[f + 1];
            if (deformed) bx = slot.deform[def], by = slot.deform[def + 1];
            const float weight = a.vertices[f + 2];
            x += (w.a * bx + w.c * by + w.tx) * weight;
            y += (w.b * bx + w.d * by + w.ty) * weight;
        }
        out[i * 2] = x;
        out[i * 2 + 1] = y;
    }
}

// Covers the slots that have a region to draw on an active bone, using the current world matrices,
// so updateWorldTransform has to run first after a change of pose. With nothing to draw the result
// is a default Rect.
Rect Skeleton::getBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto add = [&](float x, float y) {
        // The first point sets all four limits. Starting from zero instead would pull the origin
        // into the bounds of a skeleton that lies elsewhere.
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    std::vector<float> world;
    for (const Slot* s : drawOrder_) {
        if (!s->attachment || !s->bone->active || !currentRegion(*s)) continue;
        if (s->attachment->type == AttachmentType::Region) {
            Vec2 q[4];
            computeQuad(*s, q);
            for (const Vec2& p : q)
                add(p.x, p.y);
        } else {
            world.resize(size_t(s->attachment->vertexCount) * 2);
            computeWorldVertices(*s, *s->attachment, world.data());
            for (size_t i = 0; i + 1 < world.size(); i += 2)
                add(world[i], world[i + 1]);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

} // namespace engine::skeleton
