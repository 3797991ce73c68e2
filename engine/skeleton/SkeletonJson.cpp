// Reader of the skeleton editor's JSON export (3.x and 4.x). Every field's type is checked before use;
// the first fault found ends the read with a message naming the element and the fault. Features the
// runtime does not play are read past and listed, never a reason to refuse the file.
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"

#include "engine/skeleton/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_set>

namespace engine::skeleton {

// Read in one pass into a tree that keeps the file's key order (animations are listed in it).
using Json = JsonValue;

namespace {

// This is 1,048,576. It caps the bones, the slots, the attachments of all skins together, the
// length of a number array and the keys of a curve or deform timeline. The draw order reader
// allows four times as much, counted over the whole file.
constexpr size_t kMaxElements = 1 << 20;
// Limit on the magnitude of a number read by narrow(), tested before the import scale is applied.
// 1e9 is exact as a float, so a value of exactly 1e9 still passes.
constexpr double kMaxValue = 1e9;

// Gives the digit's value in v, with both letter cases accepted. On any other character v is left
// unset, so a caller must test the result before using it, as parseHexColor does.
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
    // The exact length is tested first, so the pairwise loop below never reads past the string. It
    // relies on digits being even and at most 8; the callers pass 6 or 8.
    if (s.size() != digits) return false;
    // Starting from the colour already in out is what keeps alpha alone with six digits: the loop
    // then fills c[0] to c[2], and c[3] goes back as it came.
    float c[4] = {out.r, out.g, out.b, out.a};
    for (size_t i = 0; i < digits; i += 2) {
        int hi, lo;
        if (!hexDigit(s[i], hi) || !hexDigit(s[i + 1], lo)) return false;
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        // "ff" gives exactly 1.
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after all digits have been accepted, so a malformed string leaves the caller's
    // colour as it was.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Narrowed to float and checked after narrowing: a double that is finite may not be as a float.
bool narrow(const Json& n, float& out) {
    // Shared by num() and the array readers, so single values and list entries meet the same
    // limits. On failure out is not touched and no message is set; the caller words the fault,
    // because it knows the field's name.
    if (!n.is_number()) return false;
    const float f = static_cast<float>(n.get<double>());
    if (!std::isfinite(f) || std::fabs(f) > float(kMaxValue)) return false;
    out = f;
    return true;
}

float cubic(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

// Sizes both RawCurve::c and the value buffer in readCurveKeys, which are indexed by channel
// without a further check. It must stay at least as large as the widest timeline; the two-colour
// keys with alpha use 7 channels.
constexpr int kMaxCurveGroups = 8;

// How the key's curve was written, before the next key's value is known.
struct RawCurve {
    // A key without a "curve" entry keeps this default, so it runs linearly to the next key.
    CurveType type = CurveType::Linear;
    bool normalised = true; // older files: control points as fractions of the interval
    // One row per group, in the order time 1, value 1, time 2, value 2 of the two control points.
    // Normalised curves use row 0 for all channels.
    float c[kMaxCurveGroups][4] = {};
};

// Where a value sits, for error messages: its text is put together only when a fault is reported.
// Parts are views of strings that outlive it (literals, names held by the caller, the parsed tree).
class Where {
public:
    // Not explicit on purpose of use: the readers below take a Where, and literals and strings are
    // passed straight to them. A temporary string passed this way lives until the call returns,
    // which is as long as its view is needed.
    Where(const char* text) : parts_{text}, count_(1) {}
    Where(const std::string& text) : parts_{text}, count_(1) {}
    // Extends a parent place with more text and, if index is not negative, a trailing number. The
    // parent is kept by address, so it must stay alive as long as the child; here both are locals
    // of nested calls.
    Where(const Where* parent, std::initializer_list<std::string_view> parts, long long index = -1)
        : parent_(parent), index_(index) {
        // Parts beyond the eighth are dropped without a sign. The longest list in use is the seven
        // parts put together in forAttachments, so a longer wording needs kParts raised.
        for (std::string_view p : parts)
            if (count_ < kParts) parts_[count_++] = p;
    }
    // Walks up to the outermost place first, then appends its own parts. A rotation key of the
    // bone arm thus reads "animation 'walk', bone 'arm' rotate key 3", built from three linked
    // objects.
    std::string str() const {
        std::string s = parent_ ? parent_->str() : std::string();
        for (int i = 0; i < count_; ++i)
            s.append(parts_[i]);
        if (index_ >= 0) s += std::to_string(index_);
        return s;
    }

private:
    static constexpr int kParts = 8;
    const Where* parent_ = nullptr;
    std::string_view parts_[kParts];
    int count_ = 0;
    long long index_ = -1;
};
// Lets the error lines write where + ": text" whether where is a string or a Where. Since those
// lines sit on the failing branch, a good file costs no string building per key.
std::string operator+(const Where& w, std::string_view s) {
    std::string r = w.str();
    r.append(s);
    return r;
}

} // namespace

// Turns the parsed tree into a SkeletonData by a fixed series of section readers. Names are
// resolved to indices as they are met, so each section must come after those it refers to. The
// readers return false on the first fault, having left its message through fail(), and the failure
// travels up unchanged to read(). An object serves one read: the id maps, pending links and
// counters are not reset between calls.
class SkeletonJsonReader {
public:
    // error may be null, in which case messages are dropped. If given, the string should start out
    // empty, because fail() writes only into an empty one.
    SkeletonJsonReader(float scale, std::string* error) : scale_(scale), error_(error) {}

    // Returns the finished skeleton, or null after a fault. The JsonDocument is a local of this
    // call, and the views and pointers into its tree that the readers keep are used only while it
    // lives.
    std::shared_ptr<SkeletonData> read(const std::string& text, std::shared_ptr<const Atlas> atlas) {
        // The comma expression records the message and then yields nullptr, so that a line can
        // report and return at once.
        if (!atlas) return fail("no atlas"), nullptr;
        JsonDocument doc;
        if (!doc.parse(text)) return fail("not valid JSON (malformed or truncated)"), nullptr;
        const Json& root = doc.root();
        if (!root.is_object()) return fail("top level is not an object"), nullptr;
        data_ = std::make_shared<SkeletonData>();
        // The attachments store plain pointers to the regions found in this atlas, so the skeleton
        // shares ownership of the atlas for as long as it holds them.
        data_->atlas_ = atlas;
        atlas_ = atlas.get();
        // The order carries the dependencies. The header comes first because the major version
        // decides field names and curve layout. Bones precede slots and constraints, which name
        // them, and constraints precede skins, which list them. Linked meshes need every skin
        // read, since a parent may sit in a later one; the setup attachment check needs the full
        // set of skin entries. Animations come last, as their keys name nearly everything else.
        if (!readHeader(root) || !readBones(root) || !readSlots(root) || !readIk(root) ||
            !readTransform(root) || !readPath(root) || !readPhysics(root) || !readSkins(root) ||
            !resolveLinkedMeshes() || !checkSetupAttachments() || !readEvents(root) || !readAnimations(root))
            return nullptr;
        // The counts become readable lines: a feature met once is listed plainly, one met three
        // times gets " (3)" after it. This runs only when the whole file was accepted.
        for (const auto& [what, count] : unsupported_)
            data_->unsupported_.push_back(count > 1 ? what + " (" + std::to_string(count) + ")" : what);
        return data_;
    }

private:
    float scale_;
    std::string* error_;
    std::shared_ptr<SkeletonData> data_;
    const Atlas* atlas_ = nullptr;
    // Decides between the older and newer field names and curve layouts. A file without a header
    // or without a numeric version is read as 4.x.
    int major_ = 4;
    // Name to index for each constraint kind. They serve two ends: a failed insert reveals a
    // duplicate name, and the animation readers look up their targets here. A name needs to be
    // unique only within its own kind.
    std::unordered_map<std::string, int> ikIds_, transformIds_, pathIds_, physicsIds_;
    // Running total of slot places stored for draw order keys, over all animations of the file, so
    // that many keys times many slots cannot grow without bound.
    size_t drawOrderEntries_ = 0;
    // A sorted map, so the list of skipped features comes out in name order whatever their order
    // in the file, and repeats are counted instead of listed again.
    std::map<std::string, int> unsupported_;
    // What is needed to finish a linked mesh after all skins have been read: where it is, which
    // slot, skin and key lead to its parent, and whether it follows the parent's timelines.
    struct PendingLink {
        // Index into attachments_, not a pointer, because that vector is still growing when the
        // link is recorded.
        size_t attachment;
        int slot;
        std::string parent, skin;
        bool timelines;
        // A finished string and not a Where, since the names a Where would view are gone by the
        // time the link is resolved.
        std::string where;
    };
    std::vector<PendingLink> links_;

    // Records the first message only, so a later fail() on the way out cannot hide the real cause.
    // It returns false in every case, which lets a reader report and return in one statement.
    bool fail(const std::string& why) {
        if (error_ && error_->empty()) *error_ = why;
        return false;
    }
    void unsupported(const std::string& what) { ++unsupported_[what]; }

    // Optional number: absent gives def; present but not a number in range (as a float) is a fault.
    bool num(const Json& obj, const char* key, float def, float& out, const Where& where) {
        // The default is handed out as given, neither scaled nor checked, so a caller that scales
        // the result scales the default too. A JSON null is present and not a number, hence a
        // fault here, unlike in str().
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_number()) return fail(where + ": '" + key + "' is not a number");
        if (!narrow(*it, out)) return fail(where + ": '" + key + "' is out of range");
        return true;
    }

    // Accepts 3 and 3.0 alike and refuses 3.5, which differs from its floor. The bound of 1e8
    // keeps the cast within the range of int. On failure out is left as it was.
    bool integer(const Json& obj, const char* key, int def, int& out, const Where& where) {
        float f;
        if (!num(obj, key, float(def), f, where)) return false;
        if (f != std::floor(f) || std::fabs(f) > 1e8f)
            return fail(where + ": '" + key + "' is not an integer");
        out = int(f);
        return true;
    }

    // Strict about the type: 0, 1 and "true" are all refused, only a JSON boolean passes.
    bool boolean(const Json& obj, const char* key, bool def, bool& out, const Where& where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            out = def;
            return true;
        }
        if (!it->is_boolean()) return fail(where + ": '" + key + "' is not true or false");
        out = it->get<bool>();
        return true;
    }

    // Optional string: absent leaves out untouched and present false.
    bool str(const Json& obj, const char* key, std::string& out, bool& present, const Where& where) {
        present = false;
        auto it = obj.find(key);
        // An explicit null counts as absent. Attachment keys depend on this: a name of null, like
        // a missing name, is how a key hides the slot's attachment.
        if (it == obj.end() || it->is_null()) return true;
        if (!it->is_string()) return fail(where + ": '" + key + "' is not a string");
        out = it->get<std::string>();
        present = true;
        return true;
    }

    // An absent colour leaves out as the caller prepared it, so the default is whatever out held
    // before. With 6 digits the alpha also stays as it was, and the caller must set it if it
    // matters.
    bool color(const Json& obj, const char* key, size_t digits, Color4F& out, const Where& where) {
        std::string s;
        bool present;
        if (!str(obj, key, s, present, where)) return false;
        if (present && !parseHexColor(s, digits, out))
            return fail(where + ": '" + key + "' is not a " + std::to_string(digits) + "-digit hex colour");
        return true;
    }

    // Replaces the contents of out with the array. A failure part way leaves out at full length
    // with only the first entries filled, which is harmless because the callers give up at once.
    bool floats(const Json& arr, std::vector<float>& out, const Where& where, const char* what) {
        if (!arr.is_array()) return fail(where + ": '" + what + "' is not an array");
        // Tested before the resize, so that an oversized array is refused without allocating for
        // it first.
        if (arr.size() > kMaxElements) return fail(where + ": '" + what + "' is too long");
        out.resize(arr.size());
        for (size_t i = 0; i < arr.size(); ++i)
            if (!narrow(arr[i], out[i]))
                return fail(where + ": '" + what + "' holds a non-number or a huge one");
        return true;
    }

    // Appends to out the index of each named bone. An absent key is accepted and adds nothing;
    // whether an empty list is allowed is for the caller to decide, and constraintHeader refuses
    // it.
    bool boneList(const Json& obj, const char* key, std::vector<int>& out, const Where& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_array()) return fail(where + ": '" + key + "' is not an array");
        for (const Json& n : *it) {
            // An entry that is not a string is treated like an unknown name, so both end in the
            // same message. findBone works here because all bones have been read.
            const int b = n.is_string() ? data_->findBone(n.get<std::string>()) : -1;
            if (b < 0) return fail(where + " names a missing bone in '" + key + "'");
            out.push_back(b);
        }
        return true;
    }

    // Gives each distinct attachment name a small number equal to its place in attachmentNames_.
    // If "sword" comes first it gets 0, "shield" then gets 1, and "sword" again returns 0. The id
    // offered to emplace is the next free one, and the name is appended only if the insert took
    // place, which keeps the map and the list in step.
    int intern(const std::string& name) {
        auto [it, added] = data_->attachmentNameIds_.emplace(name, int(data_->attachmentNames_.size()));
        if (added) data_->attachmentNames_.push_back(name);
        return it->second;
    }

    // Filled by readSkin and consulted afterwards by checkSetupAttachments and readAttachmentKeys.
    // It answers whether a name can be shown on a slot at all without searching each skin.
    std::unordered_set<uint64_t> anySkin_; // every (slot, attachment name) some skin has
    bool inAnySkin(int slot, int nameId) const { return anySkin_.count(Skin::key(slot, nameId)) > 0; }

    // The whole section is optional. Its position and size are kept in file units, while the
    // reference scale is brought to the import scale.
    bool readHeader(const Json& root) {
        auto it = root.find("skeleton");
        if (it == root.end()) return true;
        if (!it->is_object()) return fail("'skeleton' is not an object");
        bool present;
        if (!str(*it, "spine", data_->version_, present, "skeleton") ||
            !str(*it, "hash", data_->hash_, present, "skeleton") ||
            !num(*it, "x", 0, data_->x_, "skeleton") || !num(*it, "y", 0, data_->y_, "skeleton") ||
            !num(*it, "width", 0, data_->width_, "skeleton") ||
            !num(*it, "height", 0, data_->height_, "skeleton") ||
            !num(*it, "referenceScale", 100, data_->referenceScale_, "skeleton"))
            return false;
        // The default goes through the same step: with no "referenceScale" and an import scale of
        // 0.5 the result is 50.
        data_->referenceScale_ *= scale_;
        // Only a text that starts with a digit is converted. atoi stops at the first dot, so "3.8"
        // yields 3; anything else keeps the preset 4.
        if (!data_->version_.empty() && data_->version_[0] >= '0' && data_->version_[0] <= '9')
            major_ = std::atoi(data_->version_.c_str());
        return true;
    }

    // Fills bones_ in file order. A bone may name only a parent that was read before it, so a
    // parent's index is below its child's, and neither a cycle nor a bone that is its own parent
    // can arise.
    bool readBones(const Json& root) {
        auto it = root.find("bones");
        if (it == root.end() || !it->is_array() || it->empty()) return fail("no 'bones' array");
        if (it->size() > kMaxElements) return fail("too many bones");
        for (const Json& b : *it) {
            // Faults are reported by number until the bone's name is known, and by name from then
            // on.
            const std::string where = "bone #" + std::to_string(data_->bones_.size());
            if (!b.is_object()) return fail(where + " is not an object");
            BoneData bone;
            bool present;
            if (!str(b, "name", bone.name, present, where)) return false;
            if (!present || bone.name.empty()) return fail(where + " has no name");
            const std::string w = "bone '" + bone.name + "'";
            // Works as a duplicate test because boneIds_ gains each bone as soon as it is read.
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
                !num(b, "shearX", 0, bone.shearX, w) || !num(b, "shearY", 0, bone.shearY, w) ||
                !boolean(b, "skin", false, bone.skinRequired, w))
                return false;
            // Only distances take the import scale. Rotation, shear and the scale factors are
            // independent of the unit and stay as read.
            bone.length *= scale_;
            bone.x *= scale_;
            bone.y *= scale_;
            // The field exists under two names. Both are read into the same string, "inherit"
            // last, so it wins if a bone has both; with neither, the preset "normal" remains.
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
                unsupported("inheritance '" + inherit + "'"); // played as normal
            // The index is the place the bone is about to take. The id must be registered before
            // the push, because moving the bone into the list empties the name used as the key.
            bone.index = static_cast<int>(data_->bones_.size());
            data_->boneIds_.emplace(bone.name, bone.index);
            data_->bones_.push_back(std::move(bone));
        }
        return true;
    }

    // A skeleton without slots is accepted. The file order of the slots becomes their index, and
    // the draw order keys later treat that index as the slot's setup place.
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
            // A missing "bone" entry ends in the same fault as an unknown one, since a slot cannot
            // exist without a bone.
            slot.bone = present ? data_->findBone(bone) : -1;
            if (slot.bone < 0) return fail(w + " names missing bone '" + bone + "'");
            if (!color(s, "color", 8, slot.color, w)) return false;
            slot.hasDark = s.contains("dark");
            if (!color(s, "dark", 6, slot.dark, w)) return false;
            // Six digits carry no alpha and the colour reader leaves it alone, so it is fixed at 1
            // here.
            slot.dark.a = 1;
            // The dark colour is still stored and may be read back; the note tells the user that
            // it has no effect on the picture.
            if (slot.hasDark) unsupported("drawing of dark tint colours");
            std::string attachment;
            if (!str(s, "attachment", attachment, present, w)) return false;
            // Only the name's id can be stored at this point, as the skins are read later.
            // checkSetupAttachments then makes sure that some skin has this name for this slot.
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
                unsupported("blend '" + blend + "'"); // drawn as normal
            // As with bones, the id is registered while the name is still intact, before the slot
            // is moved into the list.
            slot.index = static_cast<int>(data_->slots_.size());
            data_->slotIds_.emplace(slot.name, slot.index);
            data_->slots_.push_back(std::move(slot));
        }
        return true;
    }

    // Reads what ik, transform and path constraints have in common and leaves in w the text for
    // the caller's own error messages, so w is an output too. The target is looked up among the
    // slots if slotTarget is set and among the bones otherwise. On success bones is not empty and
    // target is a valid index.
    bool constraintHeader(const Json& c, const char* kind, size_t index, std::string& name, int& order,
                          bool& skin, std::vector<int>& bones, int& target, std::string& w,
                          bool slotTarget = false) {
        w = std::string(kind) + " constraint #" + std::to_string(index);
        if (!c.is_object()) return fail(w + " is not an object");
        bool present;
        if (!str(c, "name", name, present, w)) return false;
        if (!present) return fail(w + " has no name");
        w = std::string(kind) + " constraint '" + name + "'";
        std::string targetName;
        if (!integer(c, "order", 0, order, w) || !boolean(c, "skin", false, skin, w) ||
            !boneList(c, "bones", bones, w) || !str(c, "target", targetName, present, w))
            return false;
        if (bones.empty()) return fail(w + " moves no bones");
        // An absent target becomes -1 just as an unknown name does, so the one test below covers
        // both.
        target = !present ? -1 : slotTarget ? data_->findSlot(targetName) : data_->findBone(targetName);
        if (target < 0) return fail(w + " names missing target '" + targetName + "'");
        return true;
    }

    // Fills ik_, each constraint having one or two bones. The index is stored in the constraint
    // and in ikIds_, through which the animations find it again.
    bool readIk(const Json& root) {
        auto it = root.find("ik");
        if (it == root.end()) return true;
        if (!it->is_array()) return fail("'ik' is not an array");
        for (const Json& c : *it) {
            IkConstraintData d;
            std::string w;
            if (!constraintHeader(c, "ik", data_->ik_.size(), d.name, d.order, d.skinRequired, d.bones,
                                  d.target, w))
                return false;
            if (d.bones.size() > 2) return fail(w + " moves more than two bones");
            // For a pair, the order in the file matters: the first entry must be the direct parent
            // of the second. With bones upper and lower listed as [lower, upper] the file is
            // refused.
            if (d.bones.size() == 2 && data_->bones_[size_t(d.bones[1])].parent != d.bones[0])
                return fail(w + ": its second bone is not a child of its first");
            bool bendPositive;
            if (!num(c, "mix", 1, d.mix, w) || !num(c, "softness", 0, d.softness, w) ||
                !boolean(c, "bendPositive", true, bendPositive, w) ||
                !boolean(c, "compress", false, d.compress, w) ||
                !boolean(c, "stretch", false, d.stretch, w) || !boolean(c, "uniform", false, d.uniform, w))
                return false;
            // Softness is a distance, so it follows the import scale; the mix is a fraction and
            // does not.
            d.softness *= scale_;
            // The flag becomes a sign: true gives 1 and false gives -1. The ik keys are converted
            // in the same way in readIkTimelines.
            d.bendDirection = bendPositive ? 1 : -1;
            d.index = int(data_->ik_.size());
            // emplace does not overwrite, and its second member is false if the name was already
            // there, so registering and checking for a duplicate are one step.
            if (!ikIds_.emplace(d.name, d.index).second) return fail(w + " is defined twice");
            data_->ik_.push_back(std::move(d));
        }
        return true;
    }

    // Mixes of a transform constraint or of its keys, under both generations of names.
    bool transformMixes(const Json& c, float out[6], const Where& w) {
        // Fills out in the fixed order rotate, x, y, scale x, scale y, shear y. readTransform
        // unpacks it by position and readTransformTimelines pairs it with a list of properties, so
        // all three must change together. Files before 4 have one value for both translation axes
        // and one for both scale axes, which is copied to each.
        if (major_ < 4) {
            float translate, scale;
            if (!num(c, "rotateMix", 1, out[0], w) || !num(c, "translateMix", 1, translate, w) ||
                !num(c, "scaleMix", 1, scale, w) || !num(c, "shearMix", 1, out[5], w))
                return false;
            out[1] = out[2] = translate;
            out[3] = out[4] = scale;
            return true;
        }
        // The chain must run from left to right, because the x value just read is the default for
        // y. With "mixX" 0.5 and no "mixY" both become 0.5, and the scale pair works the same way.
        return num(c, "mixRotate", 1, out[0], w) && num(c, "mixX", 1, out[1], w) &&
               num(c, "mixY", out[1], out[2], w) && num(c, "mixScaleX", 1, out[3], w) &&
               num(c, "mixScaleY", out[3], out[4], w) && num(c, "mixShearY", 1, out[5], w);
    }

    // Fills transform_. The constraint's own mixes come through the same helper as those of its
    // keys, so both obey the same version rules and defaults.
    bool readTransform(const Json& root) {
        auto it = root.find("transform");
        if (it == root.end()) return true;
        if (!it->is_array()) return fail("'transform' is not an array");
        for (const Json& c : *it) {
            TransformConstraintData d;
            std::string w;
            if (!constraintHeader(c, "transform", data_->transform_.size(), d.name, d.order, d.skinRequired,
                                  d.bones, d.target, w))
                return false;
            float mixes[6];
            if (!num(c, "rotation", 0, d.offsetRotation, w) || !num(c, "x", 0, d.offsetX, w) ||
                !num(c, "y", 0, d.offsetY, w) || !num(c, "scaleX", 0, d.offsetScaleX, w) ||
                !num(c, "scaleY", 0, d.offsetScaleY, w) || !num(c, "shearY", 0, d.offsetShearY, w) ||
                !boolean(c, "local", false, d.local, w) || !boolean(c, "relative", false, d.relative, w) ||
                !transformMixes(c, mixes, w))
                return false;
            // Only the two translation offsets are distances. The rotation, scale and shear
            // offsets are added in their own units and are not scaled.
            d.offsetX *= scale_;
            d.offsetY *= scale_;
            d.mixRotate = mixes[0], d.mixX = mixes[1], d.mixY = mixes[2];
            d.mixScaleX = mixes[3], d.mixScaleY = mixes[4], d.mixShearY = mixes[5];
            d.index = int(data_->transform_.size());
            if (!transformIds_.emplace(d.name, d.index).second) return fail(w + " is defined twice");
            data_->transform_.push_back(std::move(d));
        }
        return true;
    }

    // Matches a string against a table of names and sets out to the value beside it. An absent or
    // unknown string leaves out at the default the caller's structure has; the unknown one is also
    // listed, but neither stops the read. The table is taken by reference so that its length is
    // known without a separate argument.
    template <typename Enum, size_t N>
    bool choice(const Json& c, const char* key, const std::pair<const char*, Enum> (&names)[N], Enum& out,
                const Where& w) {
        std::string value;
        bool present;
        if (!str(c, key, value, present, w)) return false;
        if (!present) return true;
        for (const auto& [n, e] : names)
            if (value == n) return out = e, true;
        unsupported(std::string(key) + " '" + value + "'"); // the default is used
        return true;
    }

    // Fills path_. Unlike the other kinds, a path constraint follows a slot and not a bone, which
    // is what the final true passed to constraintHeader asks for.
    bool readPath(const Json& root) {
        auto it = root.find("path");
        if (it == root.end()) return true;
        if (!it->is_array()) return fail("'path' is not an array");
        static const std::pair<const char*, PositionMode> kPosition[] = {{"fixed", PositionMode::Fixed},
                                                                         {"percent", PositionMode::Percent}};
        static const std::pair<const char*, SpacingMode> kSpacing[] = {
            {"length", SpacingMode::Length},
            {"fixed", SpacingMode::Fixed},
            {"percent", SpacingMode::Percent},
            {"proportional", SpacingMode::Proportional}};
        static const std::pair<const char*, RotateMode> kRotate[] = {{"tangent", RotateMode::Tangent},
                                                                     {"chain", RotateMode::Chain},
                                                                     {"chainScale", RotateMode::ChainScale}};
        for (const Json& c : *it) {
            PathConstraintData d;
            std::string w;
            if (!constraintHeader(c, "path", data_->path_.size(), d.name, d.order, d.skinRequired, d.bones,
                                  d.target, w, true))
                return false;
            if (!choice(c, "positionMode", kPosition, d.positionMode, w) ||
                !choice(c, "spacingMode", kSpacing, d.spacingMode, w) ||
                !choice(c, "rotateMode", kRotate, d.rotateMode, w) ||
                !num(c, "rotation", 0, d.offsetRotation, w) || !num(c, "position", 0, d.position, w) ||
                !num(c, "spacing", 0, d.spacing, w) || !pathMixes(c, d.mixRotate, d.mixX, d.mixY, w))
                return false;
            // The modes must be known before this point, because they decide the unit. At an
            // import scale of 0.5 a fixed position of 200 becomes 100, while a percent position of
            // 0.25 is a fraction and stays 0.25.
            if (d.positionMode == PositionMode::Fixed) d.position *= scale_;
            // Length and fixed spacing are distances; percent and proportional are not and are
            // left alone. readPathTimelines repeats this choice for the keys, so the two must
            // agree.
            if (d.spacingMode == SpacingMode::Length || d.spacingMode == SpacingMode::Fixed)
                d.spacing *= scale_;
            d.index = int(data_->path_.size());
            if (!pathIds_.emplace(d.name, d.index).second) return fail(w + " is defined twice");
            data_->path_.push_back(std::move(d));
        }
        return true;
    }

    // A path constraint's mixes or those of its keys, under both generations of names.
    bool pathMixes(const Json& c, float& rotate, float& x, float& y, const Where& w) {
        // The older form has a single translation mix for both axes. In the newer form y falls
        // back on the x value read just before it, so the order of the calls matters.
        if (major_ < 4) {
            if (!num(c, "rotateMix", 1, rotate, w) || !num(c, "translateMix", 1, x, w)) return false;
            y = x;
            return true;
        }
        return num(c, "mixRotate", 1, rotate, w) && num(c, "mixX", 1, x, w) && num(c, "mixY", x, y, w);
    }

    // Reads its own header instead of using constraintHeader, since a physics constraint has one
    // "bone" and neither a bone list nor a target. Names and duplicates are treated as for the
    // other kinds.
    bool readPhysics(const Json& root) {
        auto it = root.find("physics");
        if (it == root.end()) return true;
        if (!it->is_array()) return fail("'physics' is not an array");
        for (const Json& c : *it) {
            PhysicsConstraintData d;
            std::string w = "physics constraint #" + std::to_string(data_->physics_.size());
            if (!c.is_object()) return fail(w + " is not an object");
            bool present;
            if (!str(c, "name", d.name, present, w)) return false;
            if (!present) return fail(w + " has no name");
            w = "physics constraint '" + d.name + "'";
            std::string bone;
            // Held only until it is turned into the step time below. 60 gives 1/60 of a second; 0
            // or a negative rate is raised to 1 and gives a step of one second.
            float fps;
            if (!integer(c, "order", 0, d.order, w) || !boolean(c, "skin", false, d.skinRequired, w) ||
                !str(c, "bone", bone, present, w))
                return false;
            d.bone = present ? data_->findBone(bone) : -1;
            if (d.bone < 0) return fail(w + " names missing bone '" + bone + "'");
            if (!num(c, "x", 0, d.x, w) || !num(c, "y", 0, d.y, w) || !num(c, "rotate", 0, d.rotate, w) ||
                !num(c, "scaleX", 0, d.scaleX, w) || !num(c, "shearX", 0, d.shearX, w) ||
                !num(c, "limit", 5000, d.limit, w) || !num(c, "fps", 60, fps, w) ||
                !num(c, "inertia", 1, d.inertia, w) || !num(c, "strength", 100, d.strength, w) ||
                !num(c, "damping", 1, d.damping, w) || !num(c, "mass", 1, d.mass, w) ||
                !num(c, "wind", 0, d.wind, w) || !num(c, "gravity", 0, d.gravity, w) ||
                !num(c, "mix", 1, d.mix, w))
                return false;
            // Steps of at least a millisecond, so that a long frame cannot take forever.
            d.step = 1 / std::clamp(fps, 1.0f, 1000.0f);
            // The default is scaled as well: without a "limit", an import scale of 0.5 gives 5000
            // * 0.5 = 2500.
            d.limit *= scale_;
            d.index = int(data_->physics_.size());
            if (!physicsIds_.emplace(d.name, d.index).second) return fail(w + " is defined twice");
            data_->physics_.push_back(std::move(d));
        }
        return true;
    }

    // Accepts two layouts. An array holds objects with a name, attachments and lists of bones and
    // constraints; an object maps each skin name directly to its attachments and has no such
    // lists. Both end in readSkin.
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
                // Stands in for a missing "attachments" entry, so a skin that only lists bones or
                // constraints is read as one with no attachments.
                static const Json& kEmpty = Json::emptyObject();
                if (!readSkin(name, att == s.end() ? kEmpty : *att, &s)) return false;
            }
        } else if (it->is_object()) {
            for (const auto& item : it->items())
                if (!readSkin(item.key(), item.value(), nullptr)) return false;
        } else {
            return fail("'skins' is neither an array nor an object");
        }
        // The skin named "default" is used without regard to its place in the list. If there is
        // none, the first skin takes the role, and with no skins at all the index stays negative.
        for (size_t i = 0; i < data_->skins_.size(); ++i)
            if (data_->skins_[i].name == "default") data_->defaultSkin_ = static_cast<int>(i);
        if (data_->defaultSkin_ < 0 && !data_->skins_.empty()) data_->defaultSkin_ = 0;
        return true;
    }

    // Resolves a list of names through the lookup passed in, which must return -1 for a name it
    // does not know. An absent list adds nothing, while an unknown or non-string entry is a fault.
    bool skinList(const Json& s, const char* key, std::vector<int>& out, const Where& where,
                  const std::function<int(const std::string&)>& find) {
        auto it = s.find(key);
        if (it == s.end()) return true;
        if (!it->is_array()) return fail(where + ": '" + key + "' is not an array");
        for (const Json& n : *it) {
            const int i = n.is_string() ? find(n.get<std::string>()) : -1;
            if (i < 0) return fail(where + " lists an unknown entry in '" + key + "'");
            out.push_back(i);
        }
        return true;
    }

    // Reads one skin and appends its attachments to the list shared by all skins; the skin itself
    // holds only indices into it. skinObject is null for the object layout, and the bone and
    // constraint lists are then skipped.
    bool readSkin(const std::string& name, const Json& body, const Json* skinObject) {
        const std::string where = "skin '" + name + "'";
        if (!body.is_object()) return fail(where + ": attachments are not an object");
        Skin skin;
        skin.name = name;
        if (skinObject) {
            // Builds a lookup for one constraint list by scanning it for the name. The returned
            // function holds the list by reference, which is sound because it is used only within
            // the call below and the list does not change meanwhile.
            auto byName = [](const auto& list) {
                return [&list](const std::string& n) {
                    for (const auto& e : list)
                        if (e.name == n) return e.index;
                    return -1;
                };
            };
            if (!skinList(*skinObject, "bones", skin.bones, where,
                          [this](const std::string& n) { return data_->findBone(n); }) ||
                !skinList(*skinObject, "ik", skin.ik, where, byName(data_->ik_)) ||
                !skinList(*skinObject, "transform", skin.transform, where, byName(data_->transform_)) ||
                !skinList(*skinObject, "path", skin.path, where, byName(data_->path_)) ||
                !skinList(*skinObject, "physics", skin.physics, where, byName(data_->physics_)))
                return false;
        }
        for (const auto& slotItem : body.items()) {
            const std::string& slotName = slotItem.key();
            const Json& attachments = slotItem.value();
            const int slot = data_->findSlot(slotName);
            if (slot < 0) return fail(where + " names missing slot '" + slotName + "'");
            if (!attachments.is_object()) return fail(where + ": slot '" + slotName + "' is not an object");
            for (const auto& attItem : attachments.items()) {
                const std::string& attName = attItem.key();
                const Json& a = attItem.value();
                const std::string w = where + ", attachment '" + attName + "' of slot '" + slotName + "'";
                if (!a.is_object()) return fail(w + " is not an object");
                // Counted over all skins together, since they share the one list.
                if (data_->attachments_.size() >= kMaxElements) return fail("too many attachments");
                Attachment att;
                // A linked mesh records the current size of attachments_ as its own index during
                // this call. Nothing may be appended to that list between here and the push below,
                // or the link would point at the wrong entry.
                if (!readAttachment(a, attName, slot, att, w)) return false;
                // The skin files the attachment under its key in the JSON, not under the "name"
                // inside the body, which may differ. Slot and name id are packed into one number,
                // so the same name on two slots gives two entries.
                const uint64_t key = Skin::key(slot, intern(attName));
                // The size before the push is the index the attachment will get. If a skin holds
                // the same slot and name twice, the later index replaces the earlier one.
                skin.attachments[key] = static_cast<int>(data_->attachments_.size());
                anySkin_.insert(key);
                data_->attachments_.push_back(std::move(att));
            }
        }
        data_->skinIds_.emplace(name, int(data_->skins_.size()));
        data_->skins_.push_back(std::move(skin));
        return true;
    }

    // Fills att.regions with the pictures of the attachment: one for a plain attachment, or one
    // per frame for a sequence. Afterwards regions[sequenceSetup] is the setup picture. att.type
    // and att.path must be set before the call.
    bool readSequence(const Json& a, Attachment& att, const Where& w) {
        auto it = a.find("sequence");
        if (it == a.end()) {
            // Left empty here on purpose for resolveLinkedMeshes, which treats an empty list as a
            // sign that the single region still has to be found. A linked mesh that has a sequence
            // gets its frames below like any other.
            if (att.type == AttachmentType::LinkedMesh) return true; // its region is found once linked
            const AtlasRegion* r = atlas_->findRegion(att.path);
            if (!r) return fail(w + " names missing region '" + att.path + "'");
            att.regions.push_back(r);
            return true;
        }
        if (!it->is_object()) return fail(w + ": 'sequence' is not an object");
        int count, start, digits, setup;
        if (!integer(*it, "count", 0, count, w) || !integer(*it, "start", 1, start, w) ||
            !integer(*it, "digits", 0, digits, w) || !integer(*it, "setup", 0, setup, w))
            return false;
        if (count < 1 || count > 10000) return fail(w + ": sequence count out of range");
        if (digits < 0 || digits > 9) return fail(w + ": sequence digits out of range");
        // Makes the later access regions[sequenceSetup] valid: with a count of 3 the setup frame
        // may be 0, 1 or 2.
        if (setup < 0 || setup >= count) return fail(w + ": sequence setup frame out of range");
        // A frame's region is the path followed by its number, padded with zeros. Path "run_",
        // start 1, digits 2 and count 3 give run_01, run_02 and run_03.
        for (int i = 0; i < count; ++i) {
            std::string frame = std::to_string(start + i);
            // Padding only lengthens: with 2 digits, frame 7 becomes "07" and frame 100 stays
            // "100".
            if (int(frame.size()) < digits) frame.insert(0, size_t(digits) - frame.size(), '0');
            const AtlasRegion* r = atlas_->findRegion(att.path + frame);
            if (!r) return fail(w + " names missing region '" + att.path + frame + "'");
            att.regions.push_back(r);
        }
        att.sequenceSetup = setup;
        return true;
    }

    // vertexCount vertices, plain (x, y each) or weighted.
    bool readVertices(const Json& a, int vertexCount, Attachment& att, const Where& w) {
        // Leaves att with vertexCount set and vertices scaled. For plain data vertices holds x, y
        // pairs and bones stays empty; for weighted data bones holds the influence lists and
        // vertices holds x, y, weight triples. Other code tells the two apart by whether bones is
        // empty.
        auto it = a.find("vertices");
        if (it == a.end()) return fail(w + " has no 'vertices'");
        std::vector<float> raw;
        if (!floats(*it, raw, w, "vertices")) return false;
        att.vertexCount = vertexCount;
        // The length alone tells the layouts apart, because a weighted vertex takes at least 5
        // numbers. Four vertices are 8 numbers when plain and no fewer than 20 when weighted.
        if (raw.size() == size_t(vertexCount) * 2) {
            att.vertices = std::move(raw);
            for (float& v : att.vertices)
                v *= scale_;
            return true;
        }
        // Each weighted vertex is a bone count followed by bone, x, y, weight for each bone. The
        // run 2, 0, 10, 0, 0.5, 3, 4, 2, 0.5 adds 2, 0, 3 to bones and, at scale 1, the triples
        // 10, 0, 0.5 and 4, 2, 0.5 to vertices.
        size_t i = 0;
        for (int v = 0; v < vertexCount; ++v) {
            if (i >= raw.size()) return fail(w + ": weighted vertices end early");
            const float n = raw[i++];
            // The count arrives as a float, so it must be shown to be whole and in range before it
            // is cast and used as a loop limit.
            if (n < 1 || n > 64 || n != std::floor(n))
                return fail(w + ": bad bone count in weighted vertices");
            att.bones.push_back(int(n));
            for (int k = 0; k < int(n); ++k, i += 4) {
                // The loop moves on four numbers at a time, so a full group of four has to remain
                // before any of them is read.
                if (i + 4 > raw.size()) return fail(w + ": weighted vertices end early");
                const float b = raw[i];
                // The sign is tested first, since converting a negative float to size_t is not
                // defined. After this, the stored indices can be used on bones_ without another
                // check.
                if (b < 0 || b != std::floor(b) || size_t(b) >= data_->bones_.size())
                    return fail(w + ": weighted vertex names a missing bone");
                att.bones.push_back(int(b));
                // The position is relative to the bone and takes the import scale; the weight is a
                // fraction and does not.
                att.vertices.push_back(raw[i + 1] * scale_);
                att.vertices.push_back(raw[i + 2] * scale_);
                att.vertices.push_back(raw[i + 3]);
            }
        }
        // Numbers left over mean that the count of vertices and the data disagree, so the file is
        // refused instead of being read partly.
        if (i != raw.size())
            return fail(w + ": 'vertices' has " + std::to_string(raw.size() - i) + " numbers too many");
        return true;
    }

    // Page coordinates of a mesh's uvs for each frame; the uvs span the picture before the packer
    // stripped its blank border.
    static void meshUvs(Attachment& att) {
        // Needs uvs and regions in place and makes one list per region, so a frame number indexes
        // frameUvs and regions alike.
        att.frameUvs.clear();
        for (const AtlasRegion* r : att.regions) {
            std::vector<float> out(att.uvs.size());
            // Eight numbers, x and y for each corner in the order named. c[4] and c[5] are
            // therefore the top left corner, c[6] and c[7] the top right, c[0] and c[1] the bottom
            // left.
            const float* c = r->uvs; // bl, br, tl, tr
            const float ow = std::max(r->originalWidth, 1.0f), oh = std::max(r->originalHeight, 1.0f);
            // Distance from the top of the original picture to the top of the packed part. offsetY
            // is measured from the bottom, while v runs down from the top. For an original height
            // of 100, a packed height of 60 and an offsetY of 10 this is 30.
            const float top = oh - r->offsetY - float(r->height);
            for (size_t i = 0; i + 1 < att.uvs.size(); i += 2) {
                // Converts a uv over the original picture into a fraction of the packed part. With
                // an original width of 200, an offset of 40 and a packed width of 120, u = 0.5 is
                // pixel 100 and gives (100 - 40) / 120 = 0.5. A point in the stripped border falls
                // below 0 or above 1 and is not clamped.
                const float fu = (att.uvs[i] * ow - r->offsetX) / std::max(r->width, 1);
                const float fv = (att.uvs[i + 1] * oh - top) / std::max(r->height, 1);
                // Starts at the top left corner and moves fu along the top edge and fv down the
                // left edge. Because both edges are taken from the region's corners, a region that
                // was turned when packed is handled by the same two lines.
                out[i] = c[4] + fu * (c[6] - c[4]) + fv * (c[0] - c[4]);
                out[i + 1] = c[5] + fu * (c[7] - c[5]) + fv * (c[1] - c[5]);
            }
            att.frameUvs.push_back(std::move(out));
        }
    }

    // Works out the four corners of each frame's quad in the bone's space. Position and size must
    // already have the import scale, since the corners are derived from them, and regions must not
    // be empty.
    void regionCorners(Attachment& ra) {
        ra.frameCorners.clear();
        // The point is scaled first, then rotated, then moved to the attachment's position. The
        // bracketed part is the combined rotation and scale matrix without translation.
        const AffineTransform t = AffineTransform::translation(ra.x, ra.y) * [&] {
            const float rad = degToRad(ra.rotation), c = std::cos(rad), s = std::sin(rad);
            return AffineTransform{c * ra.scaleX, s * ra.scaleX, -s * ra.scaleY, c * ra.scaleY, 0, 0};
        }();
        for (const AtlasRegion* region : ra.regions) {
            // The packed part of the picture inside its original rectangle, centred on the offset.
            const AtlasRegion& r = *region;
            // Units per pixel of the original picture. An attachment 50 wide showing a picture
            // originally 100 wide has sx = 0.5.
            const float sx = ra.width / std::max(r.originalWidth, 1.0f),
                        sy = ra.height / std::max(r.originalHeight, 1.0f);
            // The full picture is centred on the origin and the packed part sits inside it.
            // Continuing with width 50 and sx 0.5, an offsetX of 10 puts the left edge at -25 + 5
            // = -20, and a packed width of 60 puts the right edge at -20 + 30 = 10.
            const float left = -ra.width / 2 + r.offsetX * sx, bottom = -ra.height / 2 + r.offsetY * sy;
            const float right = left + r.width * sx, top = bottom + r.height * sy;
            ra.frameCorners.push_back({t.apply({left, bottom}), t.apply({right, bottom}),
                                       t.apply({left, top}), t.apply({right, top})});
        }
        // The setup frame's corners are also kept on their own, for use without a frame number.
        for (int i = 0; i < 4; ++i)
            ra.corners[i] = ra.frameCorners[size_t(ra.sequenceSetup)][size_t(i)];
    }

    // Fills att from one JSON body, with a branch for each type. Names come first because the
    // region lookup depends on them, then each branch reads its fields in the order they need one
    // another. The caller stores att; here only links_ and the list of skipped features gain
    // entries.
    bool readAttachment(const Json& a, const std::string& key, int slot, Attachment& att, const Where& w) {
        bool present;
        std::string type = "region";
        if (!str(a, "type", type, present, w)) return false;
        // Names fall back in a chain: the JSON key is the default for "name", and that is the
        // default for "path". A key "head" with the name "faces/a" and no path looks for the
        // region "faces/a".
        att.name = key;
        if (!str(a, "name", att.name, present, w)) return false;
        att.path = att.name;
        if (!str(a, "path", att.path, present, w)) return false;
        if (!color(a, "color", 8, att.color, w)) return false;
        if (type == "region") {
            att.type = AttachmentType::Region;
            if (!readSequence(a, att, w)) return false;
            // Has to be set before the size is read, as the region's original width and height are
            // the defaults for it. The default is in file units and is scaled below along with a
            // size given in the file.
            att.region = att.regions[size_t(att.sequenceSetup)];
            if (!num(a, "x", 0, att.x, w) || !num(a, "y", 0, att.y, w) ||
                !num(a, "rotation", 0, att.rotation, w) || !num(a, "scaleX", 1, att.scaleX, w) ||
                !num(a, "scaleY", 1, att.scaleY, w) ||
                !num(a, "width", att.region->originalWidth, att.width, w) ||
                !num(a, "height", att.region->originalHeight, att.height, w))
                return false;
            att.x *= scale_;
            att.y *= scale_;
            att.width *= scale_;
            att.height *= scale_;
            regionCorners(att);
            return true;
        }
        if (type == "mesh") {
            att.type = AttachmentType::Mesh;
            if (!readSequence(a, att, w)) return false;
            att.region = att.regions[size_t(att.sequenceSetup)];
            auto uvs = a.find("uvs");
            auto tris = a.find("triangles");
            if (uvs == a.end() || tris == a.end()) return fail(w + " has no 'uvs' or 'triangles'");
            if (!floats(*uvs, att.uvs, w, "uvs")) return false;
            // Six numbers are three vertices, the least that can form a triangle. The count of
            // pairs becomes the vertex count, so positions and uvs match one to one.
            if (att.uvs.size() % 2 || att.uvs.size() < 6)
                return fail(w + ": 'uvs' is not a list of 3 or more pairs");
            if (!readVertices(a, int(att.uvs.size() / 2), att, w)) return false;
            // Indices are read as floats by the common array reader and then checked one by one.
            // readVertices must have run, because it sets the vertexCount they are compared with.
            std::vector<float> t;
            if (!floats(*tris, t, w, "triangles")) return false;
            if (t.size() % 3) return fail(w + ": 'triangles' is not a list of triples");
            for (float i : t) {
                if (i < 0 || i >= float(att.vertexCount) || i != std::floor(i))
                    return fail(w + ": a triangle names a missing vertex");
                att.triangles.push_back(int(i));
            }
            if (!integer(a, "hull", 0, att.hull, w) || !num(a, "width", 0, att.width, w) ||
                !num(a, "height", 0, att.height, w))
                return false;
            // Last, because it needs both the uvs and the regions of the sequence.
            meshUvs(att);
            return true;
        }
        if (type == "linkedmesh") {
            att.type = AttachmentType::LinkedMesh;
            // Without a "skin" entry the parent mesh is sought in the skin named "default".
            std::string parent, skin = "default";
            if (!str(a, "parent", parent, present, w)) return false;
            if (!present) return fail(w + " names no parent mesh");
            if (!str(a, "skin", skin, present, w)) return false;
            bool timelines = true;
            // Two names for one setting. The value read from "deform" is passed on as the default
            // for "timelines", so the newer name wins if both are there, and true holds if neither
            // is.
            if (!boolean(a, "deform", true, timelines, w) ||
                !boolean(a, "timelines", timelines, timelines, w))
                return false;
            if (!readSequence(a, att, w)) return false;
            // The parent may not have been read yet, so the link is only noted. The size of
            // attachments_ is the index this attachment takes when readSkin appends it straight
            // after.
            links_.push_back({data_->attachments_.size(), slot, parent, skin, timelines, w.str()});
            return true;
        }
        if (type == "clipping") {
            att.type = AttachmentType::Clipping;
            // An end slot of -1 means that the file names none. A name that is given has to exist.
            int count, end = -1;
            std::string endName;
            if (!integer(a, "vertexCount", 0, count, w) || !str(a, "end", endName, present, w)) return false;
            if (present) {
                end = data_->findSlot(endName);
                if (end < 0) return fail(w + " ends at missing slot '" + endName + "'");
            }
            // A clipping area needs at least three corners. The upper limit holds vertexCount down
            // before readVertices multiplies it and loops over it.
            if (count < 3 || count > 100000) return fail(w + ": 'vertexCount' out of range");
            att.endSlot = end;
            return readVertices(a, count, att, w);
        }
        if (type == "boundingbox") {
            att.type = AttachmentType::BoundingBox;
            int count;
            if (!integer(a, "vertexCount", 0, count, w)) return false;
            if (count < 0 || count > 100000) return fail(w + ": 'vertexCount' out of range");
            return readVertices(a, count, att, w);
        }
        // A point has a position and an angle but no vertices or regions, so deform and sequence
        // keys on it are refused later.
        if (type == "point") {
            att.type = AttachmentType::Point;
            if (!num(a, "x", 0, att.x, w) || !num(a, "y", 0, att.y, w) ||
                !num(a, "rotation", 0, att.rotation, w))
                return false;
            att.x *= scale_;
            att.y *= scale_;
            return true;
        }
        if (type == "path") {
            // Three vertices per point (in-handle, point, out-handle), deformable like a mesh's.
            att.type = AttachmentType::Path;
            int count;
            if (!integer(a, "vertexCount", 0, count, w) || !boolean(a, "closed", false, att.closed, w) ||
                !boolean(a, "constantSpeed", true, att.constantSpeed, w))
                return false;
            if (count < 0 || count > 100000) return fail(w + ": 'vertexCount' out of range");
            auto lengths = a.find("lengths");
            // The lengths are distances along the curve and must be scaled like the vertices, or
            // the two would no longer match.
            if (lengths != a.end()) {
                if (!floats(*lengths, att.lengths, w, "lengths")) return false;
                for (float& l : att.lengths)
                    l *= scale_;
            }
            return readVertices(a, count, att, w);
        }
        // A kind this runtime does not know: kept by name so keys may show it, never drawn.
        att.type = AttachmentType::Point;
        unsupported("'" + type + "' attachments");
        return true;
    }

    // Looks up an attachment by skin name, slot and name, and gives null if any of them is
    // unknown. The pointer leads into attachments_, so it may be kept only because the list has
    // stopped growing once all skins are read.
    const Attachment* findInSkin(const std::string& skinName, int slot, const std::string& name) const {
        const Skin* skin = data_->findSkin(skinName);
        const int id = data_->findAttachmentName(name);
        if (!skin || id < 0) return nullptr;
        auto it = skin->attachments.find(Skin::key(slot, id));
        return it == skin->attachments.end() ? nullptr : &data_->attachments_[size_t(it->second)];
    }

    bool resolveLinkedMeshes() {
        // Parents first: a linked mesh may name another linked mesh only once that one is resolved.
        std::vector<bool> done(links_.size(), false);
        // Repeats over the links until a pass resolves nothing. A pass that goes on has resolved
        // at least one, so the limit is enough for any chain. If A is a mesh, B links to A and C
        // to B, with C listed first, the first pass resolves B and the second C.
        for (size_t pass = 0; pass <= links_.size(); ++pass) {
            bool progress = false;
            for (size_t i = 0; i < links_.size(); ++i) {
                if (done[i]) continue;
                const PendingLink& l = links_[i];
                const Attachment* parent = findInSkin(l.skin, l.slot, l.parent);
                if (!parent) return fail(l.where + " names missing parent mesh '" + l.parent + "'");
                // No vertices means that this parent is itself a link still waiting, so it is left
                // for a later pass. A resolved mesh has at least three, because the uvs were
                // required to have three pairs.
                if (parent->type == AttachmentType::LinkedMesh && parent->vertexCount == 0) continue;
                if (parent->type != AttachmentType::Mesh && parent->type != AttachmentType::LinkedMesh)
                    return fail(l.where + ": parent '" + l.parent + "' is not a mesh");
                // A reference into the same list that parent points into. Nothing is appended
                // during this function, so both stay valid.
                Attachment& att = data_->attachments_[l.attachment];
                // The shape is copied, so each linked mesh owns its vertices, uvs and triangles
                // and can be drawn without going back to the parent. The picture is its own and is
                // not copied.
                att.vertices = parent->vertices;
                att.bones = parent->bones;
                att.vertexCount = parent->vertexCount;
                att.uvs = parent->uvs;
                att.triangles = parent->triangles;
                att.hull = parent->hull;
                att.width = parent->width;
                att.height = parent->height;
                // Empty means that the link had no sequence, so its single region is looked up by
                // its own path now.
                if (att.regions.empty()) {
                    const AtlasRegion* r = atlas_->findRegion(att.path);
                    if (!r) return fail(l.where + " names missing region '" + att.path + "'");
                    att.regions.push_back(r);
                }
                att.region = att.regions[size_t(att.sequenceSetup)];
                // The uvs are the parent's, but they must be mapped onto this mesh's own regions,
                // which may be packed elsewhere and at another size.
                meshUvs(att);
                // Index now, pointer once the list stops growing.
                att.timelineAttachment = nullptr;
                // Notes whose timelines the mesh plays: the parent's index if it follows the
                // parent, else its own index, which the last loop recognises as no redirection.
                timelineParents_.push_back(
                    {l.attachment, l.timelines ? size_t(parent - data_->attachments_.data()) : l.attachment});
                done[i] = progress = true;
            }
            // A pass without progress means that the links still open wait for one another, and
            // the check below reports the first of them.
            if (!progress) break;
        }
        for (size_t i = 0; i < links_.size(); ++i)
            if (!done[i]) return fail(links_[i].where + ": linked meshes name each other in a circle");
        // Linked meshes draw as meshes.
        for (const PendingLink& l : links_)
            data_->attachments_[l.attachment].type = AttachmentType::Mesh;
        // Runs after all types are final and follows the order in which links were resolved, so a
        // parent's pointer is set before its children look at it. If C follows B and B follows A,
        // both end up pointing at A. If B keeps its own timelines, its pointer stays null and C
        // points at B.
        for (const auto& [child, parent] : timelineParents_) {
            size_t p = parent;
            while (data_->attachments_[p].timelineAttachment) // a chain ends at the first mesh
                p = size_t(data_->attachments_[p].timelineAttachment - data_->attachments_.data());
            if (p != child) data_->attachments_[child].timelineAttachment = &data_->attachments_[p];
        }
        return true;
    }
    // Pairs of indices, child first, then the one whose timelines it plays or the child itself.
    // Filled and used within resolveLinkedMeshes.
    std::vector<std::pair<size_t, size_t>> timelineParents_;

    // Catches a slot whose setup picture could never be shown. It asks whether any skin has the
    // name, not whether the default skin does, since another skin may supply it.
    bool checkSetupAttachments() {
        for (const SlotData& s : data_->slots_)
            if (s.attachmentName >= 0 && !inAnySkin(s.index, s.attachmentName))
                return fail("slot '" + s.name + "' shows attachment '" +
                            data_->attachmentNames_[size_t(s.attachmentName)] + "', which no skin has");
        return true;
    }

    // Reads the values each event has unless a key overrides them. readEventKeys uses these
    // records as its defaults and keeps pointers to them, so the list must be complete before the
    // animations are read.
    bool readEvents(const Json& root) {
        auto it = root.find("events");
        if (it == root.end()) return true;
        if (!it->is_object()) return fail("'events' is not an object");
        for (const auto& item : it->items()) {
            const std::string w = "event '" + item.key() + "'";
            const Json& e = item.value();
            if (!e.is_object()) return fail(w + " is not an object");
            EventData d;
            d.name = item.key();
            bool present;
            if (!integer(e, "int", 0, d.intValue, w) || !num(e, "float", 0, d.floatValue, w) ||
                !str(e, "string", d.stringValue, present, w) || !str(e, "audio", d.audioPath, present, w) ||
                !num(e, "volume", 1, d.volume, w) || !num(e, "balance", 0, d.balance, w))
                return false;
            // The name is copied into the map before the record, name included, is moved away.
            data_->eventIds_.emplace(d.name, int(data_->events_.size()));
            data_->events_.push_back(std::move(d));
        }
        return true;
    }

    // Two passes over the same items: the first finds the body to use for each name, the second
    // reads them in order. With walk, run, walk in the file the result is walk, run, where walk
    // has the body given last.
    bool readAnimations(const Json& root) {
        auto it = root.find("animations");
        if (it == root.end()) return true;
        if (!it->is_object()) return fail("'animations' is not an object");
        // File order; a name given twice is read once, at its first place, with its last body.
        std::unordered_map<std::string_view, const Json*> last;
        // Later items overwrite earlier ones. The views and pointers refer to the parsed tree,
        // which outlives this function.
        for (const auto& item : it->items())
            last[item.keyView()] = &item;
        for (const auto& item : it->items()) {
            const std::string name = item.key();
            // The id is registered after the first reading, so a repeated name is passed over
            // here.
            if (data_->animationIds_.count(name)) continue;
            Animation anim;
            anim.name_ = name;
            if (!readAnimation(*last[item.keyView()], anim)) return false;
            // Called once all of the animation's timelines are in place and before it is moved
            // into the list.
            anim.finish();
            data_->animationIds_.emplace(name, int(data_->animations_.size()));
            data_->animations_.push_back(std::move(anim));
        }
        return true;
    }

    // Checks what all kinds of keys share: an object whose time is not negative and not before the
    // previous key's. Equal times are allowed. last is ignored for the first key, so the caller
    // may pass anything there.
    bool keyTime(const Json& key, float last, bool first, float& time, const Where& kw) {
        if (!key.is_object()) return fail(kw + " is not an object");
        if (!num(key, "time", 0, time, kw)) return false;
        if (time < 0 || (!first && time < last)) return fail(kw + ": keys are not in time order");
        return true;
    }

    // Bezier polyline of key k of tl from its raw control points (channel group g).
    void addBezier(CurveTimeline& tl, size_t k, const RawCurve& rc, int g, float valueScale, bool percent) {
        // Needs key k + 1 to exist and the values to be in final form, scaled and unwrapped, since
        // the end points are taken from them.
        const float t0 = tl.times[k], t1 = tl.times[k + 1], v0 = tl.values[k], v1 = tl.values[k + 1];
        // A normalised curve is one shape shared by all channels and lies in row 0; an absolute
        // one has a row for each channel.
        const float* cc = rc.c[rc.normalised ? 0 : g];
        float cx1 = cc[0], cy1 = cc[1], cx2 = cc[2], cy2 = cc[3];
        if (rc.normalised) {
            // Fractions of the interval become times: between keys at 1 and 3, a control time of
            // 0.25 becomes 1 + 0.25 * 2 = 1.5. Absolute curves already hold times.
            cx1 = t0 + cx1 * (t1 - t0);
            cx2 = t0 + cx2 * (t1 - t0);
        }
        // Here the control values are fractions of the way from v0 to v1. The percent case is for
        // deform keys, whose times may be absolute although their values are still fractions.
        if (rc.normalised || percent) {
            cy1 = v0 + cy1 * (v1 - v0);
            cy2 = v0 + cy2 * (v1 - v0);
        } else {
            // Absolute control values are in the same unit as the raw key values, so they take the
            // same scale that the keys received in readCurveKeys.
            cy1 *= valueScale;
            cy2 *= valueScale;
        }
        // Offset into the flat list of floats at which this key's samples begin. It must be taken
        // before any of them is pushed.
        tl.bezierStart[k] = static_cast<int>(tl.bezierSamples.size());
        // Samples lie strictly between the keys, at s = j / (N + 1) for N samples. Both end points
        // are left out because the keys themselves hold them. Each sample adds a time and then a
        // value.
        for (int j = 1; j <= CurveTimeline::kBezierSamples; ++j) {
            const float s = float(j) / (CurveTimeline::kBezierSamples + 1);
            tl.bezierSamples.push_back(cubic(t0, cx1, cx2, t1, s));
            tl.bezierSamples.push_back(cubic(v0, cy1, cy2, v1, s));
        }
    }

    // Reads one timeline's keys into `channels` curve timelines. readValues fills one value per channel;
    // a 4.x curve holds `groups` groups of four numbers, channel c using group c.
    template <typename ReadValues>
    bool readCurveKeys(const Json& keys, int channels, int groups, const TimelineProperty* props, int target,
                       float valueScale, bool unwrapRotation, const Where& w, Animation& anim,
                       ReadValues readValues) {
        // An empty key array is valid and adds no timeline, which also makes sure that
        // times.back() below has something to return. Work is done on local timelines, and they
        // reach anim only after all keys have been accepted.
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        if (keys.empty()) return true;
        if (keys.size() > kMaxElements) return fail(w + " has too many keys");
        // One timeline per channel. They share the same times and curve types and differ in
        // values, property and samples.
        std::vector<CurveTimeline> tls(static_cast<size_t>(channels));
        std::vector<RawCurve> raw;
        raw.reserve(keys.size());
        for (int c = 0; c < channels; ++c) {
            tls[size_t(c)].property = props[c];
            tls[size_t(c)].target = target;
        }
        // raw grows by one with each accepted key, so its size serves as the key's number in
        // messages and tells whether this is the first one.
        float lastTime = 0;
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(raw.size()));
            float time, v[kMaxCurveGroups] = {};
            if (!keyTime(key, lastTime, raw.empty(), time, kw)) return false;
            lastTime = time;
            // Must follow keyTime, which makes sure the key is an object; the value readers look
            // up fields in it without asking again.
            if (!readValues(key, v, kw)) return false;
            RawCurve rc;
            if (!readCurve(key, groups, rc, kw)) return false;
            for (int c = 0; c < channels; ++c) {
                tls[size_t(c)].times.push_back(time);
                tls[size_t(c)].values.push_back(v[c] * valueScale);
                tls[size_t(c)].curves.push_back(rc.type);
            }
            raw.push_back(rc);
        }
        // A second pass, because a curve runs to the next key's value, which was not known while
        // its own key was being read.
        for (int c = 0; c < channels; ++c) {
            CurveTimeline& tl = tls[size_t(c)];
            // Older rotation keys store plain angles, and the turn is meant to go the shorter way.
            // From 10 to 350 the difference of 340 has the remainder -20, so the second value
            // becomes -10. Each step builds on the value already unwrapped, and it must be done
            // before the curves are sampled from these values.
            if (unwrapRotation)
                for (size_t k = 1; k < tl.values.size(); ++k)
                    tl.values[k] = tl.values[k - 1] + std::remainder(tl.values[k] - tl.values[k - 1], 360.0f);
            // -1 marks a key without samples. The last key keeps it whatever its curve says, as
            // there is no next key to run to.
            tl.bezierStart.assign(tl.times.size(), -1);
            for (size_t k = 0; k + 1 < tl.times.size(); ++k)
                if (tl.curves[k] == CurveType::Bezier) addBezier(tl, k, raw[k], c, valueScale, false);
            anim.duration_ = std::max(anim.duration_, tl.times.back());
            anim.curves_.push_back(std::move(tl));
        }
        return true;
    }

    // Reads how a key leads to the next one and leaves the control points raw for addBezier. The
    // forms are a missing entry, a name, a single number and an array. groups is the number of
    // channels for most timelines and 1 for deform keys.
    bool readCurve(const Json& key, int groups, RawCurve& rc, const Where& kw) {
        auto it = key.find("curve");
        if (it == key.end()) return true;
        if (it->is_string()) {
            const std::string s = it->get<std::string>();
            if (s == "stepped")
                rc.type = CurveType::Stepped;
            else if (s != "linear")
                unsupported("curve '" + s + "'"); // played as linear
            return true;
        }
        rc.type = CurveType::Bezier;
        // The number is the first control time, and the others stand in fields of their own. Those
        // left out default to 0, 1 and 1. This form is fractional in any version, so normalised
        // keeps its preset true.
        if (it->is_number()) { // older single-number form: curve, c2, c3, c4
            return num(key, "curve", 0, rc.c[0][0], kw) && num(key, "c2", 0, rc.c[0][1], kw) &&
                   num(key, "c3", 1, rc.c[0][2], kw) && num(key, "c4", 1, rc.c[0][3], kw);
        }
        if (!it->is_array()) return fail(kw + ": 'curve' is not a string, number or array");
        // Older arrays hold four fractions for all channels; newer ones hold four absolute numbers
        // per channel. A translate key with x and y therefore needs 4 numbers before version 4 and
        // 8 from then on.
        rc.normalised = major_ < 4;
        const size_t need = rc.normalised ? 4 : size_t(4 * groups);
        if (it->size() != need)
            return fail(kw + ": 'curve' has " + std::to_string(it->size()) + " numbers, expected " +
                        std::to_string(need));
        // The flat index splits into row and column: number 6 goes to c[1][2], the second control
        // time of the second channel.
        for (size_t i = 0; i < need; ++i)
            if (!narrow((*it)[i], rc.c[i / 4][i % 4]))
                return fail(kw + ": 'curve' holds a non-number or a huge one");
        return true;
    }

    // Reads the timelines of each named bone. An unknown bone is a fault, while an unknown kind of
    // timeline is only listed, so a file with newer features still loads.
    bool readBoneTimelines(const Json& bones, Animation& anim, const Where& aw) {
        if (!bones.is_object()) return fail(aw + ": 'bones' is not an object");
        using P = TimelineProperty;
        for (const auto& boneItem : bones.items()) {
            const std::string& boneName = boneItem.key();
            const Json& timelines = boneItem.value();
            const int bone = data_->findBone(boneName);
            if (bone < 0) return fail(aw + " names missing bone '" + boneName + "'");
            if (!timelines.is_object()) return fail(aw + ": bone '" + boneName + "' is not an object");
            for (const auto& tlItem : timelines.items()) {
                const std::string& type = tlItem.key();
                const Json& keys = tlItem.value();
                const Where w(&aw, {", bone '", boneName, "' ", type});
                // For timelines with an x and a y. def is what a key means when it omits an axis:
                // 0 for translation and shear, 1 for scale. scale is the unit factor and is passed
                // as scale_ only for distances.
                auto two = [&](P px, P py, float def, float scale) {
                    const P props[2] = {px, py};
                    return readCurveKeys(keys, 2, 2, props, bone, scale, false, w, anim,
                                         [&](const Json& k, float* v, const Where& kw) {
                                             return num(k, "x", def, v[0], kw) && num(k, "y", def, v[1], kw);
                                         });
                };
                // For timelines with one number. The older field name is used if the key has it,
                // else "value"; of the callers, only rotate has an older name to offer.
                auto one = [&](P p, float def, float scale, bool unwrap, const char* field) {
                    return readCurveKeys(keys, 1, 1, &p, bone, scale, unwrap, w, anim,
                                         [&](const Json& k, float* v, const Where& kw) {
                                             return num(k, k.contains(field) ? field : "value", def, v[0],
                                                        kw);
                                         });
                };
                bool ok = true;
                // Only files before version 4 have their angles unwrapped. In newer ones the
                // numbers are kept as written, so a key may ask for more than half a turn.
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
                else
                    unsupported("bone '" + type + "' keys");
                if (!ok) return false;
            }
        }
        return true;
    }

    // Reads colour, alpha and attachment keys for each named slot. The colour kinds differ only in
    // digits, channels and the presence of a dark part, so one helper serves them all.
    bool readSlotTimelines(const Json& slots, Animation& anim, const Where& aw) {
        if (!slots.is_object()) return fail(aw + ": 'slots' is not an object");
        using P = TimelineProperty;
        // Also used for keys without alpha, which take the first three entries, and for alpha
        // keys, which take the fourth alone. The order must match the order in which the reader
        // fills v.
        static const P kRgba[4] = {P::ColorR, P::ColorG, P::ColorB, P::ColorA};
        // Two-colour keys: the light channels, then the dark red, green and blue.
        static const P kRgba2[7] = {P::ColorR, P::ColorG, P::ColorB, P::ColorA, P::DarkR, P::DarkG, P::DarkB};
        static const P kRgb2[6] = {P::ColorR, P::ColorG, P::ColorB, P::DarkR, P::DarkG, P::DarkB};
        for (const auto& slotItem : slots.items()) {
            const std::string& slotName = slotItem.key();
            const Json& timelines = slotItem.value();
            const int slot = data_->findSlot(slotName);
            if (slot < 0) return fail(aw + " names missing slot '" + slotName + "'");
            if (!timelines.is_object()) return fail(aw + ": slot '" + slotName + "' is not an object");
            for (const auto& tlItem : timelines.items()) {
                const std::string& type = tlItem.key();
                const Json& keys = tlItem.value();
                const Where w(&aw, {", slot '", slotName, "' ", type});
                // Light channels (r, g, b and, with 8 digits, a), then for two-colour keys the dark r, g, b.
                auto hex = [&](const char* field, size_t digits, int channels, int groups, bool dark) {
                    // The dark channels are read and stored nonetheless; the note records that
                    // they do not show.
                    if (dark) unsupported("drawing of dark tint colours");
                    const P* props = !dark ? kRgba : channels == 7 ? kRgba2 : kRgb2;
                    // How many light channels there are, and so the place in v where the dark ones
                    // begin: 4 with alpha, 3 without.
                    const int light = digits == 8 ? 4 : 3;
                    return readCurveKeys(keys, channels, groups, props, slot, 1, false, w, anim,
                                         [&](const Json& k, float* v, const Where& kw) {
                                             Color4F c, d{0, 0, 0, 1};
                                             if (!color(k, field, digits, c, kw)) return false;
                                             if (dark && !color(k, "dark", 6, d, kw)) return false;
                                             // Alpha is written in any case and the dark part must
                                             // come after it. With six light digits the dark red
                                             // belongs in v[3] and replaces it; with no dark part
                                             // and three channels, v[3] is simply not used.
                                             v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                                             if (dark) v[light] = d.r, v[light + 1] = d.g, v[light + 2] = d.b;
                                             return true;
                                         });
                };
                bool ok = true;
                // In a 4.x file a curve here has four numbers per channel, so an rgba key needs
                // 16, rgba2 needs 28 and rgb2 needs 24.
                if (type == "attachment")
                    ok = readAttachmentKeys(keys, slot, w, anim);
                else if (type == "color")
                    ok = hex("color", 8, 4, 4, false);
                else if (type == "rgba")
                    ok = hex("color", 8, 4, 4, false);
                else if (type == "rgb")
                    ok = hex("color", 6, 3, 3, false);
                else if (type == "twoColor")
                    ok = hex("light", 8, 7, 7, true);
                else if (type == "rgba2")
                    ok = hex("light", 8, 7, 7, true);
                else if (type == "rgb2")
                    ok = hex("light", 6, 6, 6, true);
                else if (type == "alpha")
                    ok = readCurveKeys(keys, 1, 1, &kRgba[3], slot, 1, false, w, anim,
                                       [&](const Json& k, float* v, const Where& kw) {
                                           return num(k, "value", 1, v[0], kw);
                                       });
                else
                    unsupported("slot '" + type + "' keys");
                if (!ok) return false;
            }
        }
        return true;
    }

    // Attachment changes have no curve, so this uses its own plain timeline. Each key stores a
    // name id, and which picture that means is left open until a skin is known.
    bool readAttachmentKeys(const Json& keys, int slot, const Where& w, Animation& anim) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        if (keys.empty()) return true;
        AttachmentTimeline tl;
        tl.slot = slot;
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(tl.times.size()));
            float time;
            if (!keyTime(key, tl.times.empty() ? 0 : tl.times.back(), tl.times.empty(), time, kw))
                return false;
            std::string name;
            bool present;
            if (!str(key, "name", name, present, kw)) return false;
            // -1 stands for showing nothing, and it is kept when the key has no name or a null
            // one.
            int id = -1;
            if (present) {
                id = intern(name);
                // One skin having the name for this slot is enough, since the keys are shared by
                // all skins.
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

    // Each constraint's keys are read twice. The first pass takes mix and softness, which are
    // interpolated; the second takes the bend, compress and stretch flags, which cannot be.
    bool readIkTimelines(const Json& all, Animation& anim, const Where& aw) {
        if (!all.is_object()) return fail(aw + ": 'ik' is not an object");
        using P = TimelineProperty;
        for (const auto& item : all.items()) {
            const std::string name = item.key();
            const Where w(&aw, {", ik '", name, "'"});
            auto found = ikIds_.find(item.key());
            const int index = found == ikIds_.end() ? -1 : found->second;
            if (index < 0) return fail(aw + " names missing ik constraint '" + item.key() + "'");
            const Json& keys = item.value();
            const P props[2] = {P::IkMix, P::IkSoftness};
            if (!readCurveKeys(keys, 2, 2, props, index, 1, false, w, anim,
                               [&](const Json& k, float* v, const Where& kw) {
                                   if (!num(k, "mix", 1, v[0], kw) || !num(k, "softness", 0, v[1], kw))
                                       return false;
                                   v[1] *= scale_;
                                   return true;
                               }))
                return false;
            IkSwitchTimeline sw;
            sw.constraint = index;
            // The pass above has already made sure that this is an array of objects in time order,
            // so the times are read here without checking the order again.
            for (const Json& k : keys) {
                bool bend, compress, stretch;
                float time;
                if (!num(k, "time", 0, time, w) || !boolean(k, "bendPositive", true, bend, w) ||
                    !boolean(k, "compress", false, compress, w) || !boolean(k, "stretch", false, stretch, w))
                    return false;
                sw.keys.push_back({time, bend ? 1 : -1, compress, stretch});
            }
            // An empty key array passes both loops and leaves no trace in the animation.
            if (!sw.keys.empty()) anim.ikSwitches_.push_back(std::move(sw));
        }
        return true;
    }

    // Reads the six mixes of each named transform constraint, through the same helper as the setup
    // values, so a mix missing from a key takes the same default.
    bool readTransformTimelines(const Json& all, Animation& anim, const Where& aw) {
        if (!all.is_object()) return fail(aw + ": 'transform' is not an object");
        using P = TimelineProperty;
        for (const auto& item : all.items()) {
            const std::string name = item.key();
            const Where w(&aw, {", transform '", name, "'"});
            auto found = transformIds_.find(item.key());
            const int index = found == transformIds_.end() ? -1 : found->second;
            if (index < 0) return fail(aw + " names missing transform constraint '" + item.key() + "'");
            // Must be in the order in which transformMixes fills its output, because channel c
            // takes property c.
            const P props[6] = {P::MixRotate, P::MixX, P::MixY, P::MixScaleX, P::MixScaleY, P::MixShearY};
            if (!readCurveKeys(
                    item.value(), 6, 6, props, index, 1, false, w, anim,
                    [&](const Json& k, float* v, const Where& kw) { return transformMixes(k, v, kw); }))
                return false;
        }
        return true;
    }

    // Each constraint holds an object of timelines, one level deeper than for ik and transform.
    // Constraints are looked up by the names readPath registered.
    bool readPathTimelines(const Json& all, Animation& anim, const Where& aw) {
        if (!all.is_object()) return fail(aw + ": 'path' is not an object");
        using P = TimelineProperty;
        for (const auto& item : all.items()) {
            const std::string name = item.key();
            auto found = pathIds_.find(name);
            if (found == pathIds_.end()) return fail(aw + " names missing path constraint '" + name + "'");
            const int index = found->second;
            // The constraint's modes decide whether position and spacing keys are distances, so
            // the setup data has to be at hand.
            const PathConstraintData& d = data_->path_[size_t(index)];
            if (!item.value().is_object()) return fail(aw + ": path '" + name + "' is not an object");
            for (const auto& tl : item.value().items()) {
                const std::string type = tl.key();
                const Where w(&aw, {", path '", name, "' ", type});
                // Older keys name the number after the timeline, newer ones call it "value";
                // whichever is present is read, and 0 is used if neither is.
                auto one = [&](P p, const char* older, float valueScale) {
                    return readCurveKeys(tl.value(), 1, 1, &p, index, valueScale, false, w, anim,
                                         [&](const Json& k, float* v, const Where& kw) {
                                             return num(k, k.contains(older) ? older : "value", 0, v[0], kw);
                                         });
                };
                // The unit factor follows the rule in readPath, so keys and setup value stay
                // comparable: a fixed position key is scaled, a percent one is not.
                bool ok = true;
                if (type == "position")
                    ok = one(P::PathPosition, "position", d.positionMode == PositionMode::Fixed ? scale_ : 1);
                else if (type == "spacing")
                    ok = one(P::PathSpacing, "spacing",
                             d.spacingMode == SpacingMode::Length || d.spacingMode == SpacingMode::Fixed
                                 ? scale_
                                 : 1);
                else if (type == "mix") {
                    const P props[3] = {P::PathMixRotate, P::PathMixX, P::PathMixY};
                    ok = readCurveKeys(tl.value(), 3, 3, props, index, 1, false, w, anim,
                                       [&](const Json& k, float* v, const Where& kw) {
                                           return pathMixes(k, v[0], v[1], v[2], kw);
                                       });
                } else
                    unsupported("path '" + type + "' keys");
                if (!ok) return false;
            }
        }
        return true;
    }

    // Reads value timelines and resets for physics constraints. The two treat the empty name
    // differently: a value timeline is written out for each constraint, while a reset stays one
    // timeline that carries -1.
    bool readPhysicsTimelines(const Json& all, Animation& anim, const Where& aw) {
        if (!all.is_object()) return fail(aw + ": 'physics' is not an object");
        using P = TimelineProperty;
        static const std::pair<const char*, P> kValues[] = {
            {"inertia", P::PhysicsInertia}, {"strength", P::PhysicsStrength}, {"damping", P::PhysicsDamping},
            {"mass", P::PhysicsMass},       {"wind", P::PhysicsWind},         {"gravity", P::PhysicsGravity},
            {"mix", P::PhysicsMix}};
        for (const auto& item : all.items()) {
            const std::string name = item.key();
            int index = -1; // the empty name: every constraint
            if (!name.empty()) {
                auto found = physicsIds_.find(name);
                if (found == physicsIds_.end())
                    return fail(aw + " names missing physics constraint '" + name + "'");
                index = found->second;
            }
            if (!item.value().is_object()) return fail(aw + ": physics '" + name + "' is not an object");
            for (const auto& tl : item.value().items()) {
                const std::string type = tl.key();
                const Where w(&aw, {", physics '", name, "' ", type});
                // Reset keys carry only a time and no curve, so they do not go through
                // readCurveKeys.
                if (type == "reset") {
                    if (!tl.value().is_array()) return fail(w + " is not an array of keys");
                    Animation::PhysicsResetTimeline reset;
                    reset.constraint = index;
                    for (const Json& key : tl.value()) {
                        const Where kw(&w, {" key "}, static_cast<long long>(reset.times.size()));
                        float time;
                        if (!keyTime(key, reset.times.empty() ? 0 : reset.times.back(), reset.times.empty(),
                                     time, kw))
                            return false;
                        reset.times.push_back(time);
                    }
                    if (reset.times.empty()) continue;
                    anim.duration_ = std::max(anim.duration_, reset.times.back());
                    anim.physicsResets_.push_back(std::move(reset));
                    continue;
                }
                bool known = false;
                // Looks the timeline's name up in the table of properties. A name that is not
                // there is listed after the loop and does not stop the read.
                for (const auto& [n, p] : kValues) {
                    if (type != n) continue;
                    known = true;
                    // A timeline for every constraint keys each one.
                    const int first = index < 0 ? 0 : index,
                              last = index < 0 ? int(data_->physics_.size()) : index + 1;
                    // The keys are read again for each constraint in the range. With three
                    // constraints the empty name gives three timelines with equal keys, a given
                    // name gives one, and with no constraints the empty name adds nothing.
                    for (int c = first; c < last; ++c)
                        if (!readCurveKeys(tl.value(), 1, 1, &p, c, 1, false, w, anim,
                                           [&](const Json& k, float* v, const Where& kw) {
                                               return num(k, "value", 0, v[0], kw);
                                           }))
                            return false;
                }
                if (!known) unsupported("physics '" + type + "' keys");
            }
        }
        return true;
    }

    // Reads the shapes of one attachment over time. Each key stores a whole set of positions, and
    // a single curve timeline moves from key to key, so easing is worked out once and not for each
    // vertex.
    bool readDeformKeys(const Json& keys, int slot, const Attachment& att, Animation& anim, const Where& w) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        if (keys.empty()) return true;
        if (keys.size() > kMaxElements) return fail(w + " has too many keys");
        // A linked mesh that does not follow its parent's keys may have its own.
        if (att.type != AttachmentType::Mesh && att.type != AttachmentType::LinkedMesh &&
            att.type != AttachmentType::Clipping && att.type != AttachmentType::BoundingBox &&
            att.type != AttachmentType::Path)
            return fail(w + ": the attachment has no vertices");
        DeformTimeline tl;
        tl.slot = slot;
        // A plain pointer into the finished attachment list; its index also serves as the target
        // of the position timeline.
        tl.attachment = &att;
        tl.position.property = TimelineProperty::Deform;
        tl.position.target = int(size_t(&att - data_->attachments_.data()));
        // The number of floats that keys may move: an x and a y per vertex, or per bone influence
        // if the mesh is weighted.
        const size_t n = att.deformLength();
        tl.setup.resize(n);
        // Collects the setup positions, leaving out the weights. In weighted data the entries are
        // triples, so i = 0, 1, 2, 3, 4 reads vertices 0, 1, 3, 4, 6 and passes over 2 and 5.
        for (size_t i = 0; i < n; ++i)
            tl.setup[i] = att.bones.empty() ? att.vertices[i] : att.vertices[i / 2 * 3 + i % 2];
        std::vector<RawCurve> raw;
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(raw.size()));
            float time;
            if (!keyTime(key, tl.position.times.empty() ? 0 : tl.position.times.back(), raw.empty(), time,
                         kw))
                return false;
            // Stays empty if the key has no "vertices", so the key stores no positions of its own.
            std::vector<float> v;
            auto vit = key.find("vertices");
            if (vit != key.end()) {
                int offset;
                std::vector<float> offsets;
                // A key lists only the stretch of numbers that changes, and offset says where it
                // starts. An offset of 4 with two numbers moves entries 4 and 5, the third x, y
                // pair.
                if (!integer(key, "offset", 0, offset, kw) || !floats(*vit, offsets, kw, "vertices"))
                    return false;
                // Makes the additions below stay inside v, whose length is n. The sign is tested
                // before the conversion to size_t, which would turn a negative offset into a huge
                // one.
                if (offset < 0 || size_t(offset) + offsets.size() > n)
                    return fail(kw + ": offsets run past the attachment's " + std::to_string(n) + " numbers");
                // The file gives differences from the setup shape. Adding them to a copy means
                // that the stored keys hold full positions, already in the import scale.
                v = tl.setup;
                for (size_t i = 0; i < offsets.size(); ++i)
                    v[size_t(offset) + i] += offsets[i] * scale_;
            }
            RawCurve rc;
            // One group is enough, since the curve describes progress between two shapes and not
            // any single coordinate.
            if (!readCurve(key, 1, rc, kw)) return false;
            tl.position.times.push_back(time);
            // The value of a key is its own number: 0, 1, 2 and so on. A position of 1.25 then
            // means a quarter of the way from key 1 to key 2, and curves are sampled over the same
            // numbers.
            tl.position.values.push_back(float(raw.size()));
            tl.position.curves.push_back(rc.type);
            tl.vertices.push_back(std::move(v));
            raw.push_back(rc);
        }
        // Done after the loop for the same reason as in readCurveKeys: the next key must be known.
        // The last key is left without samples.
        tl.position.bezierStart.assign(raw.size(), -1);
        for (size_t k = 0; k + 1 < raw.size(); ++k)
            if (raw[k].type == CurveType::Bezier) addBezier(tl.position, k, raw[k], 0, 1, true);
        anim.duration_ = std::max(anim.duration_, tl.position.times.back());
        anim.deforms_.push_back(std::move(tl));
        return true;
    }

    // Reads which frame of a picture sequence to start from, how to run through the frames and how
    // long each lasts. The keys are kept as written and no curve is involved.
    bool readSequenceKeys(const Json& keys, int slot, const Attachment& att, Animation& anim,
                          const Where& w) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        // Refuses attachments that hold no regions, such as points, clipping areas and paths.
        if (att.regions.size() < 1) return fail(w + ": the attachment has no pictures");
        SequenceTimeline tl;
        tl.slot = slot;
        tl.attachment = &att;
        static const std::pair<const char*, SequenceMode> kModes[] = {
            {"hold", SequenceMode::Hold},
            {"once", SequenceMode::Once},
            {"loop", SequenceMode::Loop},
            {"pingpong", SequenceMode::Pingpong},
            {"onceReverse", SequenceMode::OnceReverse},
            {"loopReverse", SequenceMode::LoopReverse},
            {"pingpongReverse", SequenceMode::PingpongReverse}};
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(tl.keys.size()));
            SequenceTimeline::Key k{};
            if (!keyTime(key, tl.keys.empty() ? 0 : tl.keys.back().time, tl.keys.empty(), k.time, kw))
                return false;
            // A key without a mode is read as "hold". The name is then looked up in the table like
            // any other, so the mode is set in one place.
            std::string mode = "hold";
            bool present;
            if (!str(key, "mode", mode, present, kw) || !integer(key, "index", 0, k.index, kw) ||
                !num(key, "delay", 0, k.delay, kw))
                return false;
            bool known = false;
            for (const auto& [n, m] : kModes)
                if (mode == n) k.mode = m, known = true;
            if (!known) unsupported("sequence mode '" + mode + "'"); // held
            if (k.index < 0) return fail(kw + ": negative sequence index");
            tl.keys.push_back(k);
        }
        // No keys means no timeline, and it keeps the line below from asking an empty list for its
        // last entry.
        if (tl.keys.empty()) return true;
        anim.duration_ = std::max(anim.duration_, tl.keys.back().time);
        anim.sequences_.push_back(std::move(tl));
        return true;
    }

    // SKIN -> SLOT -> ATTACHMENT -> body, calling each(slot, attachment, body, where).
    template <typename Each>
    bool forAttachments(const Json& bySkin, const Where& aw, const char* part, Each each) {
        // Walks the three levels of names and hands each attachment's body to the callback. Unlike
        // attachment keys, these belong to one skin's attachment, so the skin must exist and must
        // itself have the entry. A false from the callback ends the walk, and its message has been
        // set by then.
        if (!bySkin.is_object()) return fail(aw + ": '" + part + "' is not an object");
        for (const auto& skinItem : bySkin.items()) {
            if (!data_->findSkin(skinItem.key()))
                return fail(aw + " names missing skin '" + skinItem.key() + "'");
            if (!skinItem.value().is_object())
                return fail(aw + ": skin '" + skinItem.key() + "' is not an object");
            for (const auto& slotItem : skinItem.value().items()) {
                const int slot = data_->findSlot(slotItem.key());
                if (slot < 0) return fail(aw + " names missing slot '" + slotItem.key() + "'");
                if (!slotItem.value().is_object())
                    return fail(aw + ": slot '" + slotItem.key() + "' is not an object");
                for (const auto& attItem : slotItem.value().items()) {
                    const Where w(&aw, {", ", part, " of '", attItem.keyView(), "' on slot '",
                                        slotItem.keyView(), "'"});
                    // The attachment is passed on by reference, and the timelines keep its
                    // address. That holds because the list is final by the time animations are
                    // read.
                    const Attachment* att = findInSkin(skinItem.key(), slot, attItem.key());
                    if (!att) return fail(w + ": no such attachment in skin '" + skinItem.key() + "'");
                    if (!each(slot, *att, attItem.value(), w)) return false;
                }
            }
        }
        return true;
    }

    // Each key stores a complete order, where order[place] is the slot drawn at that place. A key
    // without "offsets" stores an empty list, which stands for the setup order. The animation's
    // own timeline is filled directly.
    bool readDrawOrder(const Json& keys, Animation& anim, const Where& w) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        DrawOrderTimeline& tl = anim.drawOrder_;
        const int n = int(data_->slots_.size());
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(tl.times.size()));
            float time;
            if (!keyTime(key, tl.times.empty() ? 0 : tl.times.back(), tl.times.empty(), time, kw))
                return false;
            std::vector<int> order;
            auto it = key.find("offsets");
            if (it != key.end() && !it->is_null()) {
                if (!it->is_array()) return fail(kw + ": 'offsets' is not an array");
                // Listed slots move from their setup place; the rest fill the free places in setup order.
                drawOrderEntries_ += size_t(n);
                // A key costs n places however few slots it lists, so the limit is on places and
                // not on keys. At 1000 slots the 4,194,304 places are enough for 4194 such keys in
                // the whole file.
                if (drawOrderEntries_ > 4 * kMaxElements)
                    return fail(kw + ": too many draw order keys for the slots");
                // -1 marks a place that is still free. The moved slots are placed first and the
                // rest fill the gaps at the end.
                order.assign(size_t(n), -1);
                std::vector<std::pair<int, int>> moves; // (slot, offset), sorted by slot
                for (const Json& o : *it) {
                    if (!o.is_object()) return fail(kw + ": an offset is not an object");
                    std::string slotName;
                    bool present;
                    int offset;
                    if (!str(o, "slot", slotName, present, kw) || !integer(o, "offset", 0, offset, kw))
                        return false;
                    const int slot = data_->findSlot(slotName);
                    if (slot < 0) return fail(kw + " names missing slot '" + slotName + "'");
                    moves.emplace_back(slot, offset);
                }
                // Sorting lets the loop below walk the slots once. It must be stable: entries for
                // the same slot then stay in file order, which is what makes the last one count.
                std::stable_sort(moves.begin(), moves.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                // Free places: the first at or after i is after[i] followed to its end (n: none), the last at
                // or before i is before[i + 1] followed likewise (0: none).
                std::vector<int> after(size_t(n) + 1), before(size_t(n) + 1);
                for (int i = 0; i <= n; ++i)
                    after[size_t(i)] = before[size_t(i)] = i;
                // Follows the links to the free place they lead to, then points the entries passed
                // on the way straight at it. Later searches over the same stretch are short, so
                // many slots aimed at one place do not make the search slow.
                auto follow = [](std::vector<int>& link, int i) {
                    int root = i;
                    while (link[size_t(root)] != root)
                        root = link[size_t(root)];
                    while (link[size_t(i)] != root) {
                        const int next = link[size_t(i)];
                        link[size_t(i)] = root;
                        i = next;
                    }
                    return root;
                };
                // Slots that are not moved, in ascending order. There are as many of them as there
                // will be free places.
                std::vector<int> unchanged;
                // The next slot not yet dealt with. It reaches each listed slot in turn, and those
                // it passes on the way are the unmoved ones.
                int original = 0;
                for (size_t m = 0; m < moves.size(); ++m) {
                    const int slot = moves[m].first;
                    if (m + 1 < moves.size() && moves[m + 1].first == slot)
                        continue; // listed twice: the last counts
                    while (original != slot)
                        unchanged.push_back(original++);
                    // A place past either end is the end itself; a place already taken gives way to the
                    // nearest free one after it, else before it.
                    const int place = std::clamp(original + moves[m].second, 0, n - 1);
                    // A result of n means that everything from place to the end is taken. The
                    // search then goes back, where an entry i + 1 stands for place i, hence the
                    // shift by one. One free place is certain, as there are no more distinct slots
                    // than places.
                    int free = follow(after, place);
                    if (free == n) free = follow(before, place + 1) - 1;
                    order[size_t(free)] = original++;
                    // Marks the place as taken in both directions, by linking it to its neighbour
                    // after and its neighbour before.
                    after[size_t(free)] = free + 1;
                    before[size_t(free) + 1] = free;
                }
                while (original < n)
                    unchanged.push_back(original++);
                // Filled from the back with the last unmoved slot first, which keeps their setup
                // order. With four slots and slot 3 moved by -2, slot 3 takes place 1, the unmoved
                // 0, 1, 2 fill the rest, and the order is 0, 3, 1, 2.
                for (int i = n - 1; i >= 0; --i)
                    if (order[size_t(i)] == -1) {
                        order[size_t(i)] = unchanged.back();
                        unchanged.pop_back();
                    }
            }
            tl.times.push_back(time);
            tl.orders.push_back(std::move(order));
        }
        if (!tl.times.empty()) anim.duration_ = std::max(anim.duration_, tl.times.back());
        return true;
    }

    // Appends the animation's events in time order. Several events at the same time are allowed
    // and keep their order in the file.
    bool readEventKeys(const Json& keys, Animation& anim, const Where& w) {
        if (!keys.is_array()) return fail(w + " is not an array of keys");
        std::vector<Event>& out = anim.events_.events;
        for (const Json& key : keys) {
            const Where kw(&w, {" key "}, static_cast<long long>(out.size()));
            Event e;
            if (!keyTime(key, out.empty() ? 0 : out.back().time, out.empty(), e.time, kw)) return false;
            std::string name;
            bool present;
            if (!str(key, "name", name, present, kw)) return false;
            // Points into the list built by readEvents, which no longer grows. A key without a
            // name is looked up under the empty name and is refused unless an event is called
            // that.
            e.data = data_->findEvent(name);
            if (!e.data) return fail(kw + " names missing event '" + name + "'");
            // Each field a key omits takes the event's own value. Strings need it set in advance,
            // because str() has no default argument and leaves its output alone when the field is
            // absent.
            e.stringValue = e.data->stringValue;
            if (!integer(key, "int", e.data->intValue, e.intValue, kw) ||
                !num(key, "float", e.data->floatValue, e.floatValue, kw) ||
                !str(key, "string", e.stringValue, present, kw) ||
                !num(key, "volume", e.data->volume, e.volume, kw) ||
                !num(key, "balance", e.data->balance, e.balance, kw))
                return false;
            out.push_back(std::move(e));
        }
        if (!out.empty()) anim.duration_ = std::max(anim.duration_, out.back().time);
        return true;
    }

    // Sends each part of an animation to its reader, in whatever order the file has them. Each
    // reader appends its timelines to anim and raises the duration to its last key. Parts with
    // unknown names are listed and skipped.
    bool readAnimation(const Json& body, Animation& anim) {
        // The Where objects made in the readers view this string, so it has to live as long as the
        // loop.
        const std::string aw = "animation '" + anim.name_ + "'";
        if (!body.is_object()) return fail(aw + " is not an object");
        for (const auto& item : body.items()) {
            const std::string& part = item.key();
            const Json& value = item.value();
            bool ok = true;
            if (part == "bones")
                ok = readBoneTimelines(value, anim, aw);
            else if (part == "slots")
                ok = readSlotTimelines(value, anim, aw);
            else if (part == "ik")
                ok = readIkTimelines(value, anim, aw);
            else if (part == "transform")
                ok = readTransformTimelines(value, anim, aw);
            else if (part == "deform")
                ok = forAttachments(value, aw, "deform",
                                    [&](int slot, const Attachment& att, const Json& keys, const Where& w) {
                                        return readDeformKeys(keys, slot, att, anim, w);
                                    });
            else if (part == "attachments")
                ok = forAttachments(
                    value, aw, "attachments",
                    [&](int slot, const Attachment& att, const Json& tls, const Where& w) {
                        // The newer layout groups timelines by attachment, with "deform" and
                        // "sequence" side by side. The older "deform" part above has the keys
                        // directly under the attachment. Both lead to the same deform reader.
                        if (!tls.is_object()) return fail(w + " is not an object");
                        for (const auto& tl : tls.items()) {
                            if (tl.key() == "deform") {
                                if (!readDeformKeys(tl.value(), slot, att, anim, w + " deform")) return false;
                            } else if (tl.key() == "sequence") {
                                if (!readSequenceKeys(tl.value(), slot, att, anim, w + " sequence"))
                                    return false;
                            } else {
                                unsupported("attachment '" + tl.key() + "' keys");
                            }
                        }
                        return true;
                    });
            else if (part == "drawOrder" || part == "draworder")
                ok = readDrawOrder(value, anim, aw + " " + part);
            else if (part == "events")
                ok = readEventKeys(value, anim, aw + " events");
            else if (part == "path")
                ok = readPathTimelines(value, anim, aw);
            else if (part == "physics")
                ok = readPhysicsTimelines(value, anim, aw);
            else
                unsupported("'" + part + "' keys");
            if (!ok) return false;
        }
        return true;
    }
};

std::shared_ptr<SkeletonData> SkeletonData::parseJson(const std::string& text,
                                                      std::shared_ptr<const Atlas> atlas, float scale,
                                                      std::string* error) {
    // Errors are gathered in a local string, so text that the caller's string already holds cannot
    // block the first message. The caller's string is written only on failure.
    std::string why;
    auto data = SkeletonJsonReader(scale, &why).read(text, std::move(atlas));
    // A failure always yields some text, even if no reader left a message.
    if (!data && error) *error = why.empty() ? "unreadable" : why;
    return data;
}

// Loads a skeleton and its atlas from files and returns null if any step fails. Problems with the
// JSON file, the scale or the contents are logged here with the file's name. Skipped features are
// logged too, but the skeleton is still returned.
std::shared_ptr<SkeletonData> SkeletonData::createFromFiles(const std::string& jsonFile,
                                                            const std::string& atlasFile, float scale) {
    auto atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    const std::string path = FileUtils::instance().fullPathForFilename(jsonFile);
    // An unresolved path and an unreadable file both become an empty optional, so one test reports
    // either.
    const auto text = path.empty() ? std::nullopt : FileUtils::instance().getString(path);
    if (!text) {
        log("skeleton %s: file not found", jsonFile.c_str());
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values,
    // as NaN > 0 is false. The upper limit keeps scaled values finite: 1e9 times 1e4 is 1e13, well
    // within a float.
    if (!(scale > 0) || scale > 1e4f) {
        log("skeleton %s: bad scale %f", jsonFile.c_str(), static_cast<double>(scale));
        return nullptr;
    }
    std::string error;
    auto data = parseJson(*text, atlas, scale, &error);
    if (!data) {
        log("skeleton %s: %s", jsonFile.c_str(), error.c_str());
        return nullptr;
    }
    // The skipped features go into one line, separated by commas, so a file that uses many of them
    // does not flood the log.
    if (!data->getUnsupported().empty()) {
        std::string list;
        for (const std::string& u : data->getUnsupported())
            list += (list.empty() ? "" : ", ") + u;
        log("skeleton %s: not played here, left out: %s", jsonFile.c_str(), list.c_str());
    }
    return data;
}

// Gives -1 for an unknown name. The reader relies on this while bones_ is still being filled, both
// to find parents and to spot duplicates, so an entry must be in the map as soon as its bone is
// added.
int SkeletonData::findBone(const std::string& name) const {
    auto it = boneIds_.find(name);
    return it == boneIds_.end() ? -1 : it->second;
}

// Same contract as findBone. The index is also the slot's place in the setup draw order.
int SkeletonData::findSlot(const std::string& name) const {
    auto it = slotIds_.find(name);
    return it == slotIds_.end() ? -1 : it->second;
}

// Null if there is no such skin. The map holds indices because the list may move its elements
// while it grows; a returned pointer is good only as long as the list is left unchanged.
const Skin* SkeletonData::findSkin(const std::string& name) const {
    auto it = skinIds_.find(name);
    return it == skinIds_.end() ? nullptr : &skins_[size_t(it->second)];
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    auto it = animationIds_.find(name);
    return it == animationIds_.end() ? nullptr : &animations_[size_t(it->second)];
}

// The reader stores the returned pointer in each event key, so events_ must not be altered once
// animations have been read.
const EventData* SkeletonData::findEvent(const std::string& name) const {
    auto it = eventIds_.find(name);
    return it == eventIds_.end() ? nullptr : &events_[size_t(it->second)];
}

// Only looks the name up and does not add it, unlike the reader's intern(). -1 therefore means
// that neither a slot, a skin nor an attachment key has used the name.
int SkeletonData::findAttachmentName(const std::string& name) const {
    auto it = attachmentNameIds_.find(name);
    return it == attachmentNameIds_.end() ? -1 : it->second;
}

// The inverse of findAttachmentName. An id out of range, including the -1 that stands for no
// attachment, gives an empty string. That string is static, so the returned reference stays valid
// in this case too.
const std::string& SkeletonData::getAttachmentName(int id) const {
    static const std::string kNone;
    return id >= 0 && size_t(id) < attachmentNames_.size() ? attachmentNames_[size_t(id)] : kNone;
}

} // namespace engine::skeleton
