// Reader of the skeleton editor's JSON export (3.x and 4.x). Every field's type is checked before use;
// the first fault found ends the read with a message naming the element and the fault.
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"

#include <nlohmann/json.hpp>

namespace engine::skeleton {

using Json = nlohmann::ordered_json; // keeps animations in file order

namespace {

constexpr Json::size_type kMaxElements = 1 << 20;

bool hexDigit(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// "RRGGBBAA" or, with digits 6, "RRGGBB" (alpha left as it is).
bool parseHexColor(const std::string& s, size_t digits, Color4F& out) {
    if (s.size() != digits) return false;
    float c[4] = {out.r, out.g, out.b, out.a};
    for (size_t i = 0; i < digits; i += 2) {
        int hi, lo;
        if (!hexDigit(s[i], hi) || !hexDigit(s[i + 1], lo)) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

float cubic(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

// How the key's curve was written, before the next key's value is known.
struct RawCurve {
    CurveType type = CurveType::Linear;
    bool normalised = true; // older files: control points as fractions of the interval
    float c[4][4] = {};     // per channel: cx1, cy1, cx2, cy2
};

} // namespace

class SkeletonJsonReader {
public:
    SkeletonJsonReader(float scale, std::string* error) : scale_(scale), error_(error) {}

    std::shared_ptr<SkeletonData> read(const std::string& text, std::shared_ptr<const Atlas> atlas) {
        if (!atlas) return fail("no atlas"), nullptr;
        const Json root = Json::parse(text, nullptr, false);
        if (root.is_discarded()) return fail("not valid JSON (malformed or truncated)"), nullptr;
        if (!root.is_object()) return fail("top level is not an object"), nullptr;
        data_ = std::make_shared<SkeletonData>();
        data_->atlas_ = atlas;
        atlas_ = atlas.get();
        if (!readHeader(root) || !readBones(root) || !readSlots(root) || !readSkins(root) ||
            !checkSetupAttachments() || !readAnimations(root))
            return nullptr;
        return data_;
    }

private:
    float scale_;
    std::string* error_;
    std::shared_ptr<SkeletonData> data_;
    const Atlas* atlas_ = nullptr;
    int major_ = 4;

    bool fail(const std::string& why) {
        if (error_ && error_->empty()) *error_ = why;
        return false;
    }

    // Optional number: absent gives def; present but not a finite number is a fault.
    bool num(const Json& obj, const char* key, float def, float& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_number()) return fail(where + ": '" + key + "' is not a number");
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return fail(where + ": '" + key + "' is out of range");
        out = static_cast<float>(v);
        return true;
    }

    // Optional string: absent leaves out untouched and present false.
    bool str(const Json& obj, const char* key, std::string& out, bool& present, const std::string& where) {
        present = false;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return true;
        if (!it->is_string()) return fail(where + ": '" + key + "' is not a string");
        out = it->get<std::string>();
        present = true;
        return true;
    }

    bool color(const Json& obj, const char* key, size_t digits, Color4F& out, const std::string& where) {
        std::string s;
        bool present;
        if (!str(obj, key, s, present, where)) return false;
        if (present && !parseHexColor(s, digits, out))
            return fail(where + ": '" + key + "' is not a " + std::to_string(digits) + "-digit hex colour");
        return true;
    }

    int intern(const std::string& name) {
        auto [it, added] = data_->attachmentNameIds_.emplace(name, int(data_->attachmentNames_.size()));
        if (added) data_->attachmentNames_.push_back(name);
        return it->second;
    }

    bool inAnySkin(int slot, int nameId) const {
        for (const Skin& skin : data_->skins_)
            if (skin.attachments.count(Skin::key(slot, nameId))) return true;
        return false;
    }

    bool readHeader(const Json& root) {
        auto it = root.find("skeleton");
        if (it == root.end()) return true;
        if (!it->is_object()) return fail("'skeleton' is not an object");
        bool present;
        if (!str(*it, "spine", data_->version_, present, "skeleton") ||
            !str(*it, "hash", data_->hash_, present, "skeleton") ||
            !num(*it, "x", 0, data_->x_, "skeleton") || !num(*it, "y", 0, data_->y_, "skeleton") ||
            !num(*it, "width", 0, data_->width_, "skeleton") ||
            !num(*it, "height", 0, data_->height_, "skeleton"))
            return false;
        if (!data_->version_.empty() && data_->version_[0] >= '0' && data_->version_[0] <= '9')
            major_ = std::atoi(data_->version_.c_str());
        return true;
    }

    bool readBones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end() || !it->is_array() || it->empty()) return fail("no 'bones' array");
        if (it->size() > kMaxElements) return fail("too many bones");
        for (const Json& b : *it) {
            const std::string where = "bone #" + std::to_string(data_->bones_.size());
            if (!b.is_object()) return fail(where + " is not an object");
            BoneData bone;
            bool present;
            if (!str(b, "name", bone.name, present, where)) return false;
            if (!present || bone.name.empty()) return fail(where + " has no name");
            const std::string w = "bone '" + bone.name + "'";
            if (data_->findBone(bone.name) >= 0) return fail(w + " is defined twice");
            std::string parent;
            if (!str(b, "parent", parent, present, w)) return false;
            if (present) {
                bone.parent = data_->findBone(parent);
                if (bone.parent < 0)
                    return fail(w + " names parent '" + parent + "', which is not defined before it");
            }
            if (!num(b, "length", 0, bone.length, w) || !num(b, "x", 0, bone.x, w) ||
                !num(b, "y", 0, bone.y, w) || !num(b, "rotation", 0, bone.rotation, w) ||
                !num(b, "scaleX", 1, bone.scaleX, w) || !num(b, "scaleY", 1, bone.scaleY, w) ||
                !num(b, "shearX", 0, bone.shearX, w) || !num(b, "shearY", 0, bone.shearY, w))
                return false;
            bone.length *= scale_;
            bone.x *= scale_;
            bone.y *= scale_;
            std::string inherit = "normal";
            if (!str(b, "transform", inherit, present, w) || !str(b, "inherit", inherit, present, w))
                return false;
            if (inherit == "normal")
                bone.inherit = Inherit::Normal;
            else if (inherit == "onlyTranslation")
                bone.inherit = Inherit::OnlyTranslation;
            else if (inherit == "noRotationOrReflection")
                bone.inherit = Inherit::NoRotationOrReflection;
            else if (inherit == "noScale")
                bone.inherit = Inherit::NoScale;
            else if (inherit == "noScaleOrReflection")
                bone.inherit = Inherit::NoScaleOrReflection;
            else
                return fail(w + ": unknown inheritance '" + inherit + "'");
            bone.index = static_cast<int>(data_->bones_.size());
            data_->boneIds_.emplace(bone.name, bone.index);
            data_->bones_.push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(const Json& root) {
        auto it = root.find("slots");
        if (it == root.end()) return true;
        if (!it->is_array()) return fail("'slots' is not an array");
        if (it->size() > kMaxElements) return fail("too many slots");
        for (const Json& s : *it) {
            const std::string where = "slot #" + std::to_string(data_->slots_.size());
            if (!s.is_object()) return fail(where + " is not an object");
            SlotData slot;
            bool present;
            if (!str(s, "name", slot.name, present, where)) return false;
            if (!present || slot.name.empty()) return fail(where + " has no name");
            const std::string w = "slot '" + slot.name + "'";
            if (data_->findSlot(slot.name) >= 0) return fail(w + " is defined twice");
            std::string bone;
            if (!str(s, "bone", bone, present, w)) return false;
            slot.bone = present ? data_->findBone(bone) : -1;
            if (slot.bone < 0) return fail(w + " names missing bone '" + bone + "'");
            if (!color(s, "color", 8, slot.color, w)) return false;
            std::string attachment;
            if (!str(s, "attachment", attachment, present, w)) return false;
            if (present) slot.attachmentName = intern(attachment);
            std::string blend = "normal";
            if (!str(s, "blend", blend, present, w)) return false;
            if (blend == "normal")
                slot.blend = BlendMode::Alpha;
            else if (blend == "additive")
                slot.blend = BlendMode::Additive;
            else if (blend == "multiply")
                slot.blend = BlendMode::Multiply;
            else if (blend == "screen")
                slot.blend = BlendMode::Screen;
            else
                return fail(w + ": unknown blend '" + blend + "'");
            slot.index = static_cast<int>(data_->slots_.size());
            data_->slotIds_.emplace(slot.name, slot.index);
            data_->slots_.push_back(std::move(slot));
        }
        return true;
    }

    bool readSkins(const Json& root) {
        auto it = root.find("skins");
        if (it == root.end()) return true;
        if (it->is_array()) {
            for (const Json& s : *it) {
                const std::string where = "skin #" + std::to_string(data_->skins_.size());
                if (!s.is_object()) return fail(where + " is not an object");
                std::string name;
                bool present;
                if (!str(s, "name", name, present, where)) return false;
                if (!present) return fail(where + " has no name");
                auto att = s.find("attachments");
                static const Json kEmpty = Json::object();
                if (!readSkin(name, att == s.end() ? kEmpty : *att)) return false;
            }
        } else if (it->is_object()) {
            for (auto& [name, body] : it->items())
                if (!readSkin(name, body)) return false;
        } else {
            return fail("'skins' is neither an array nor an object");
        }
        for (size_t i = 0; i < data_->skins_.size(); ++i)
            if (data_->skins_[i].name == "default") data_->defaultSkin_ = static_cast<int>(i);
        if (data_->defaultSkin_ < 0 && !data_->skins_.empty()) data_->defaultSkin_ = 0;
        return true;
    }

    bool readSkin(const std::string& name, const Json& body) {
        const std::string where = "skin '" + name + "'";
        if (!body.is_object()) return fail(where + ": attachments are not an object");
        Skin skin;
        skin.name = name;
        for (auto& [slotName, attachments] : body.items()) {
            const int slot = data_->findSlot(slotName);
            if (slot < 0) return fail(where + " names missing slot '" + slotName + "'");
            if (!attachments.is_object()) return fail(where + ": slot '" + slotName + "' is not an object");
            for (auto& [attName, a] : attachments.items()) {
                const std::string w = where + ", attachment '" + attName + "' of slot '" + slotName + "'";
                if (!a.is_object()) return fail(w + " is not an object");
                if (data_->attachments_.size() >= kMaxElements) return fail("too many attachments");
                RegionAttachment ra;
                if (!readAttachment(a, attName, ra, w)) return false;
                skin.attachments[Skin::key(slot, intern(attName))] =
                    static_cast<int>(data_->attachments_.size());
                data_->attachments_.push_back(std::move(ra));
            }
        }
        data_->skins_.push_back(std::move(skin));
        return true;
    }

    bool readAttachment(const Json& a, const std::string& key, RegionAttachment& ra, const std::string& w) {
        bool present;
        std::string type = "region";
        if (!str(a, "type", type, present, w)) return false;
        ra.name = key;
        if (!str(a, "name", ra.name, present, w)) return false;
        ra.path = ra.name;
        if (!str(a, "path", ra.path, present, w)) return false;
        if (type != "region") return true; // kept by name, not drawn
        ra.region = atlas_->findRegion(ra.path);
        if (!ra.region) return fail(w + " names missing region '" + ra.path + "'");
        if (!num(a, "x", 0, ra.x, w) || !num(a, "y", 0, ra.y, w) || !num(a, "rotation", 0, ra.rotation, w) ||
            !num(a, "scaleX", 1, ra.scaleX, w) || !num(a, "scaleY", 1, ra.scaleY, w) ||
            !num(a, "width", ra.region->originalWidth, ra.width, w) ||
            !num(a, "height", ra.region->originalHeight, ra.height, w) || !color(a, "color", 8, ra.color, w))
            return false;
        ra.x *= scale_;
        ra.y *= scale_;
        ra.width *= scale_;
        ra.height *= scale_;
        // The packed part of the picture inside its original rectangle, centred on the offset.
        const AtlasRegion& r = *ra.region;
        const float sx = ra.width / r.originalWidth, sy = ra.height / r.originalHeight;
        const float left = -ra.width / 2 + r.offsetX * sx, bottom = -ra.height / 2 + r.offsetY * sy;
        const float right = left + r.width * sx, top = bottom + r.height * sy;
        const AffineTransform t = AffineTransform::translation(ra.x, ra.y) * [&] {
            const float rad = degToRad(ra.rotation), c = std::cos(rad), s = std::sin(rad);
            return AffineTransform{c * ra.scaleX, s * ra.scaleX, -s * ra.scaleY, c * ra.scaleY, 0, 0};
        }();
        ra.corners[0] = t.apply({left, bottom});
        ra.corners[1] = t.apply({right, bottom});
        ra.corners[2] = t.apply({left, top});
        ra.corners[3] = t.apply({right, top});
        return true;
    }

    bool checkSetupAttachments() {
        for (const SlotData& s : data_->slots_)
            if (s.attachmentName >= 0 && !inAnySkin(s.index, s.attachmentName))
                return fail("slot '" + s.name + "' shows attachment '" +
                            data_->attachmentNames_[size_t(s.attachmentName)] + "', which no skin has");
        return true;
    }

    bool readAnimations(const Json& root) {
        auto it = root.find("animations");
        if (it == root.end()) return true;
        if (!it->is_object()) return fail("'animations' is not an object");
        for (auto& [name, body] : it->items()) {
            Animation anim;
            anim.name_ = name;
            if (!readAnimation(body, anim)) return false;
            data_->animations_.push_back(std::move(anim));
        }
        return true;
    }

    // Reads one timeline's keys into `channels` curve timelines. readValues fills one value per channel.
    template <typename ReadValues>
    bool readCurveKeys(const Json& keys, int channels, const TimelineProperty* props, int target,
                       float valueScale, bool unwrapRotation, const std::string& w, Animation& anim,
                       ReadValues readValues) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        if (keys.empty()) return true;
        if (keys.size() > kMaxElements) return fail(w + " has too many keys");
        std::vector<CurveTimeline> tls(static_cast<size_t>(channels));
        std::vector<RawCurve> raw;
        raw.reserve(keys.size());
        for (int c = 0; c < channels; ++c) {
            tls[size_t(c)].property = props[c];
            tls[size_t(c)].target = target;
        }
        float lastTime = 0;
        for (const Json& key : keys) {
            const std::string kw = w + " key " + std::to_string(raw.size());
            if (!key.is_object()) return fail(kw + " is not an object");
            float time, v[4];
            if (!num(key, "time", 0, time, kw)) return false;
            if (time < 0 || (!raw.empty() && time < lastTime))
                return fail(kw + ": keys are not in time order");
            lastTime = time;
            if (!readValues(key, v, kw)) return false;
            RawCurve rc;
            if (!readCurve(key, channels, rc, kw)) return false;
            for (int c = 0; c < channels; ++c) {
                tls[size_t(c)].times.push_back(time);
                tls[size_t(c)].values.push_back(v[c] * valueScale);
                tls[size_t(c)].curves.push_back(rc.type);
            }
            raw.push_back(rc);
        }
        for (int c = 0; c < channels; ++c) {
            CurveTimeline& tl = tls[size_t(c)];
            if (unwrapRotation)
                for (size_t k = 1; k < tl.values.size(); ++k)
                    tl.values[k] = tl.values[k - 1] + std::remainder(tl.values[k] - tl.values[k - 1], 360.0f);
            tl.bezierStart.assign(tl.times.size(), -1);
            for (size_t k = 0; k + 1 < tl.times.size(); ++k) {
                if (tl.curves[k] != CurveType::Bezier) continue;
                const float t0 = tl.times[k], t1 = tl.times[k + 1], v0 = tl.values[k], v1 = tl.values[k + 1];
                const float* cc = raw[k].c[raw[k].normalised ? 0 : c];
                float cx1 = cc[0], cy1 = cc[1], cx2 = cc[2], cy2 = cc[3];
                if (raw[k].normalised) {
                    cx1 = t0 + cx1 * (t1 - t0);
                    cx2 = t0 + cx2 * (t1 - t0);
                    cy1 = v0 + cy1 * (v1 - v0);
                    cy2 = v0 + cy2 * (v1 - v0);
                } else {
                    cy1 *= valueScale;
                    cy2 *= valueScale;
                }
                // Control times inside the interval keep time monotonic along the curve.
                cx1 = std::clamp(cx1, t0, t1);
                cx2 = std::clamp(cx2, t0, t1);
                tl.bezierStart[k] = static_cast<int>(tl.bezierSamples.size());
                for (int j = 0; j <= CurveTimeline::kBezierSegments; ++j) {
                    const float s = float(j) / CurveTimeline::kBezierSegments;
                    tl.bezierSamples.push_back(cubic(t0, cx1, cx2, t1, s));
                    tl.bezierSamples.push_back(cubic(v0, cy1, cy2, v1, s));
                }
            }
            anim.duration_ = std::max(anim.duration_, tl.times.back());
            anim.curves_.push_back(std::move(tl));
        }
        return true;
    }

    bool readCurve(const Json& key, int channels, RawCurve& rc, const std::string& kw) {
        auto it = key.find("curve");
        if (it == key.end()) return true;
        if (it->is_string()) {
            const std::string s = it->get<std::string>();
            if (s == "stepped")
                rc.type = CurveType::Stepped;
            else if (s != "linear")
                return fail(kw + ": unknown curve '" + s + "'");
            return true;
        }
        rc.type = CurveType::Bezier;
        if (it->is_number()) { // older single-number form: curve, c2, c3, c4
            if (!num(key, "curve", 0, rc.c[0][0], kw) || !num(key, "c2", 0, rc.c[0][1], kw) ||
                !num(key, "c3", 1, rc.c[0][2], kw) || !num(key, "c4", 1, rc.c[0][3], kw))
                return false;
            return true;
        }
        if (!it->is_array()) return fail(kw + ": 'curve' is not a string, number or array");
        rc.normalised = major_ < 4;
        const size_t need = rc.normalised ? 4 : size_t(4 * channels);
        if (it->size() != need)
            return fail(kw + ": 'curve' has " + std::to_string(it->size()) + " numbers, expected " +
                        std::to_string(need));
        for (size_t i = 0; i < need; ++i) {
            const Json& n = (*it)[i];
            if (!n.is_number() || !std::isfinite(n.get<double>()))
                return fail(kw + ": 'curve' holds a non-number");
            rc.c[i / 4][i % 4] = static_cast<float>(n.get<double>());
        }
        return true;
    }

    bool readBoneTimelines(const Json& bones, Animation& anim, const std::string& aw) {
        if (!bones.is_object()) return fail(aw + ": 'bones' is not an object");
        using P = TimelineProperty;
        for (auto& [boneName, timelines] : bones.items()) {
            const int bone = data_->findBone(boneName);
            if (bone < 0) return fail(aw + " names missing bone '" + boneName + "'");
            if (!timelines.is_object()) return fail(aw + ": bone '" + boneName + "' is not an object");
            for (auto& [type, keys] : timelines.items()) {
                const std::string w = aw + ", bone '" + boneName + "' " + type;
                auto two = [&](P px, P py, float def, float scale) {
                    const P props[2] = {px, py};
                    return readCurveKeys(keys, 2, props, bone, scale, false, w, anim,
                                         [&](const Json& k, float* v, const std::string& kw) {
                                             return num(k, "x", def, v[0], kw) && num(k, "y", def, v[1], kw);
                                         });
                };
                auto one = [&](P p, float def, float scale, bool unwrap, const char* field) {
                    return readCurveKeys(keys, 1, &p, bone, scale, unwrap, w, anim,
                                         [&](const Json& k, float* v, const std::string& kw) {
                                             return num(k, k.contains(field) ? field : "value", def, v[0],
                                                        kw);
                                         });
                };
                bool ok = true;
                if (type == "rotate")
                    ok = one(P::Rotate, 0, 1, major_ < 4, "angle");
                else if (type == "translate")
                    ok = two(P::TranslateX, P::TranslateY, 0, scale_);
                else if (type == "translatex")
                    ok = one(P::TranslateX, 0, scale_, false, "value");
                else if (type == "translatey")
                    ok = one(P::TranslateY, 0, scale_, false, "value");
                else if (type == "scale")
                    ok = two(P::ScaleX, P::ScaleY, 1, 1);
                else if (type == "scalex")
                    ok = one(P::ScaleX, 1, 1, false, "value");
                else if (type == "scaley")
                    ok = one(P::ScaleY, 1, 1, false, "value");
                else if (type == "shear")
                    ok = two(P::ShearX, P::ShearY, 0, 1);
                else if (type == "shearx")
                    ok = one(P::ShearX, 0, 1, false, "value");
                else if (type == "sheary")
                    ok = one(P::ShearY, 0, 1, false, "value");
                if (!ok) return false;
            }
        }
        return true;
    }

    bool readSlotTimelines(const Json& slots, Animation& anim, const std::string& aw) {
        if (!slots.is_object()) return fail(aw + ": 'slots' is not an object");
        using P = TimelineProperty;
        static const P kRgba[4] = {P::ColorR, P::ColorG, P::ColorB, P::ColorA};
        for (auto& [slotName, timelines] : slots.items()) {
            const int slot = data_->findSlot(slotName);
            if (slot < 0) return fail(aw + " names missing slot '" + slotName + "'");
            if (!timelines.is_object()) return fail(aw + ": slot '" + slotName + "' is not an object");
            for (auto& [type, keys] : timelines.items()) {
                const std::string w = aw + ", slot '" + slotName + "' " + type;
                auto hex = [&](const char* field, size_t digits, int channels) {
                    return readCurveKeys(keys, channels, kRgba, slot, 1, false, w, anim,
                                         [&, field, digits](const Json& k, float* v, const std::string& kw) {
                                             Color4F c;
                                             if (!color(k, field, digits, c, kw)) return false;
                                             v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                                             return true;
                                         });
                };
                bool ok = true;
                if (type == "attachment")
                    ok = readAttachmentKeys(keys, slot, w, anim);
                else if (type == "color")
                    ok = hex("color", 8, 4);
                else if (type == "rgba")
                    ok = hex("rgba", 8, 4);
                else if (type == "rgb")
                    ok = hex("rgb", 6, 3);
                else if (type == "alpha")
                    ok = readCurveKeys(keys, 1, &kRgba[3], slot, 1, false, w, anim,
                                       [&](const Json& k, float* v, const std::string& kw) {
                                           return num(k, "value", 1, v[0], kw);
                                       });
                if (!ok) return false;
            }
        }
        return true;
    }

    bool readAttachmentKeys(const Json& keys, int slot, const std::string& w, Animation& anim) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        if (keys.empty()) return true;
        AttachmentTimeline tl;
        tl.slot = slot;
        for (const Json& key : keys) {
            const std::string kw = w + " key " + std::to_string(tl.times.size());
            if (!key.is_object()) return fail(kw + " is not an object");
            float time;
            if (!num(key, "time", 0, time, kw)) return false;
            if (time < 0 || (!tl.times.empty() && time < tl.times.back()))
                return fail(kw + ": keys are not in time order");
            std::string name;
            bool present;
            if (!str(key, "name", name, present, kw)) return false;
            int id = -1;
            if (present) {
                id = intern(name);
                if (!inAnySkin(slot, id))
                    return fail(kw + " shows attachment '" + name + "', which no skin has");
            }
            tl.times.push_back(time);
            tl.names.push_back(id);
        }
        anim.duration_ = std::max(anim.duration_, tl.times.back());
        anim.attachments_.push_back(std::move(tl));
        return true;
    }

    // Draw order and event keys only lengthen the animation.
    bool readKeyTimes(const Json& keys, Animation& anim, const std::string& w) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        for (const Json& key : keys) {
            if (!key.is_object()) return fail(w + ": a key is not an object");
            float time;
            if (!num(key, "time", 0, time, w)) return false;
            anim.duration_ = std::max(anim.duration_, time);
        }
        return true;
    }

    bool readAnimation(const Json& body, Animation& anim) {
        const std::string aw = "animation '" + anim.name_ + "'";
        if (!body.is_object()) return fail(aw + " is not an object");
        for (auto& [part, value] : body.items()) {
            bool ok = true;
            if (part == "bones")
                ok = readBoneTimelines(value, anim, aw);
            else if (part == "slots")
                ok = readSlotTimelines(value, anim, aw);
            else if (part == "drawOrder" || part == "draworder" || part == "events")
                ok = readKeyTimes(value, anim, aw + " " + part);
            if (!ok) return false;
        }
        return true;
    }
};

std::shared_ptr<SkeletonData> SkeletonData::parseJson(const std::string& text,
                                                      std::shared_ptr<const Atlas> atlas, float scale,
                                                      std::string* error) {
    std::string why;
    auto data = SkeletonJsonReader(scale, &why).read(text, std::move(atlas));
    if (!data && error) *error = why.empty() ? "unreadable" : why;
    return data;
}

std::shared_ptr<SkeletonData> SkeletonData::createFromFiles(const std::string& jsonFile,
                                                            const std::string& atlasFile, float scale) {
    auto atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(jsonFile);
    const auto text = path.empty() ? std::nullopt : FileUtils::instance().getString(path);
    if (!text) {
        log("skeleton %s: file not found", jsonFile.c_str());
        return nullptr;
    }
    if (!(scale > 0) || scale > 1e4f) {
        log("skeleton %s: bad scale %f", jsonFile.c_str(), static_cast<double>(scale));
        return nullptr;
    }
    std::string error;
    auto data = parseJson(*text, atlas, scale, &error);
    if (!data) log("skeleton %s: %s", jsonFile.c_str(), error.c_str());
    return data;
}

int SkeletonData::findBone(const std::string& name) const {
    auto it = boneIds_.find(name);
    return it == boneIds_.end() ? -1 : it->second;
}

int SkeletonData::findSlot(const std::string& name) const {
    auto it = slotIds_.find(name);
    return it == slotIds_.end() ? -1 : it->second;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& a : animations_)
        if (a.getName() == name) return &a;
    return nullptr;
}

int SkeletonData::findAttachmentName(const std::string& name) const {
    auto it = attachmentNameIds_.find(name);
    return it == attachmentNameIds_.end() ? -1 : it->second;
}

const std::string& SkeletonData::getAttachmentName(int id) const {
    static const std::string kNone;
    return id >= 0 && size_t(id) < attachmentNames_.size() ? attachmentNames_[size_t(id)] : kNone;
}

} // namespace engine::skeleton
