/*
 * Reads an atlas text in one pass, line by line, into pages and regions whose texture coordinates
 * are ready to use. A blank line ends a page's block, a line without a colon names a page or a
 * region, and a line with one sets a property of the region or page that is open. A region's
 * rectangle and uvs are settled only when the region closes, since its properties may come in any
 * order. The first fault stops the parse with a null result and a reason, and loading from a file
 * adds the path lookup and the logging.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <cerrno>
#include <cstdlib>

namespace engine::skeleton {

namespace {

// Line ends are cut at '\n' by the parser, so dropping '\r' here makes files with Windows line
// ends read the same. A string of blanks alone gives an empty one.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// The result has at least one element, even for an empty value, so callers may read the first part
// unchecked. Empty parts are kept: "1,,2" gives three, and the middle one then fails as a number.
std::vector<std::string> splitValues(const std::string& value) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        out.push_back(
            trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // errno catches values beyond long, and the end pointer rejects trailing text such as "12px".
    // The limit of a million keeps later sums such as x + width well inside int.
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads exactly `count` comma separated integers.
bool parseInts(const std::string& value, int count, int* out) {
    const std::vector<std::string> parts = splitValues(value);
    // Too many values fail just like too few. When a later value is bad, out already holds the
    // earlier ones, so callers must drop it on false.
    if (static_cast<int>(parts.size()) != count) return false;
    for (int i = 0; i < count; ++i)
        if (!parseInt(parts[static_cast<size_t>(i)], out[i])) return false;
    return true;
}

// What the open region has stated so far, and the line of its name, which errors found at its
// closing refer to. It is reset for each new region.
struct RegionFields {
    bool hasPosition = false, hasSize = false, hasOrig = false;
    int line = 0;
};

// Computes the region's uvs and checks that it lies inside its page.
bool finishRegion(AtlasRegion& r, const RegionFields& f, const AtlasPage& page, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(f.line) + ": region '" + r.name + "' " + why;
        return false;
    };
    if (!f.hasPosition || !f.hasSize) return fail("has no position and size");
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0) return fail("has a negative or empty rectangle");
    // Without a stated original size nothing counts as stripped, so the packed size stands in for
    // it.
    if (!f.hasOrig) {
        r.originalWidth = static_cast<float>(r.width);
        r.originalHeight = static_cast<float>(r.height);
    }
    if (r.originalWidth <= 0 || r.originalHeight <= 0) return fail("has an empty original size");
    // A quarter turn swaps the sides on the page: a 30x10 picture at 90 degrees covers 10 pixels
    // across and 30 down.
    const bool turned = r.degrees == 90 || r.degrees == 270;
    const int footW = turned ? r.height : r.width;
    const int footH = turned ? r.width : r.height;
    // Touching the edge is allowed: x 54 with a footprint 10 wide just fits a page 64 wide.
    if (r.x + footW > page.width || r.y + footH > page.height)
        return fail("lies outside its page '" + page.name + "' (" + std::to_string(page.width) + "x" +
                    std::to_string(page.height) + ")");
    // The divisors are above zero, because the parser refuses a region that comes before its
    // page's size.
    const float u = static_cast<float>(r.x) / page.width, v = static_cast<float>(r.y) / page.height;
    const float u2 = static_cast<float>(r.x + footW) / page.width;
    const float v2 = static_cast<float>(r.y + footH) / page.height;
    // Page rectangle corners counter-clockwise from bottom-left; a picture turned k quarter turns
    // counter-clockwise has its own bottom-left at page corner k.
    const float pageCorner[4][2] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
    const int k = r.degrees / 90;
    // Maps the uvs order to the counter-clockwise numbering of pageCorner, where top-right is 2
    // and top-left is 3. At 90 degrees k is 1: the picture's bottom-left takes page corner 1 (u2,
    // v2), bottom-right corner 2 (u2, v), top-left wraps to corner 0 (u, v2) and top-right takes
    // corner 3 (u, v).
    const int pictureCorner[4] = {0, 1, 3, 2}; // bottom-left, bottom-right, top-left, top-right
    for (int i = 0; i < 4; ++i) {
        const float* c = pageCorner[(pictureCorner[i] + k) % 4];
        r.uvs[i * 2] = c[0];
        r.uvs[i * 2 + 1] = c[1];
    }
    return true;
}

} // namespace

std::shared_ptr<Atlas> Atlas::parse(const std::string& text, std::string* error) {
    auto atlas = std::make_shared<Atlas>();
    bool expectPage = true;
    bool inRegion = false;
    RegionFields fields;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    // Does nothing when no region is open, so each place that may end a region can call it. The
    // reason for a failure is written by finishRegion, with the line of the region's name.
    auto closeRegion = [&]() -> bool {
        if (!inRegion) return true;
        inRegion = false;
        AtlasRegion& r = atlas->regions_.back();
        return finishRegion(r, fields, atlas->pages_[static_cast<size_t>(r.page)], error);
    };
    // Runs when the next page starts and at the end of the text, as a page's size may stand
    // anywhere among its properties.
    auto closePage = [&]() -> bool {
        if (!atlas->pages_.empty() && (atlas->pages_.back().width <= 0 || atlas->pages_.back().height <= 0)) {
            if (error) *error = "page '" + atlas->pages_.back().name + "' has no size";
            return false;
        }
        return true;
    };

    size_t pos = 0;
    // The <= lets an empty text count as one blank line. For "a\nb" pos goes 0, 2, 4: a last line
    // without a newline moves pos past the size, which ends the loop.
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        const std::string line = trim(raw);
        // Several blank lines in a row do no harm. The page itself is not checked until the next
        // one begins or the text ends.
        if (line.empty()) {
            if (!closeRegion()) return nullptr;
            expectPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (!closeRegion()) return nullptr;
            if (expectPage) {
                if (!closePage()) return nullptr;
                AtlasPage page;
                page.name = line;
                atlas->pages_.push_back(page);
                expectPage = false;
                continue;
            }
            // expectPage turns false only after a page was added, so back() is valid here.
            if (atlas->pages_.back().width <= 0) return fail("region '" + line + "' before its page's size");
            AtlasRegion region;
            region.name = line;
            region.page = static_cast<int>(atlas->pages_.size()) - 1;
            atlas->regions_.push_back(region);
            inRegion = true;
            fields = RegionFields{};
            fields.line = lineNo;
            continue;
        }
        if (atlas->pages_.empty() || expectPage) return fail("property before any page name");
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        int v[4];
        // Keys not handled below are skipped, for pages and regions alike, so an atlas with
        // further properties still loads.
        if (!inRegion) {
            AtlasPage& page = atlas->pages_.back();
            if (key == "size") {
                if (!parseInts(value, 2, v) || v[0] <= 0 || v[1] <= 0)
                    return fail("bad page size '" + value + "'");
                page.width = v[0];
                page.height = v[1];
            } else if (key == "format") {
                page.format = value;
            } else if (key == "filter") {
                // A single name serves both filters; "Linear,Nearest" sets min to Linear and mag
                // to Nearest.
                const std::vector<std::string> parts = splitValues(value);
                page.minFilter = parts[0];
                page.magFilter = parts.size() > 1 ? parts[1] : parts[0];
            } else if (key == "repeat") {
                page.repeat = value;
            } else if (key == "pma") {
                page.premultipliedAlpha = value == "true";
            }
            continue;
        }
        AtlasRegion& r = atlas->regions_.back();
        if (key == "rotate") {
            if (value == "true")
                r.degrees = 90;
            else if (value == "false")
                r.degrees = 0;
            else if (!parseInt(value, r.degrees) ||
                     (r.degrees != 0 && r.degrees != 90 && r.degrees != 180 && r.degrees != 270))
                return fail("bad rotate '" + value + "'");
        } else if (key == "xy") {
            if (!parseInts(value, 2, v)) return fail("bad xy '" + value + "'");
            r.x = v[0];
            r.y = v[1];
            fields.hasPosition = true;
        } else if (key == "size") {
            if (!parseInts(value, 2, v)) return fail("bad size '" + value + "'");
            r.width = v[0];
            r.height = v[1];
            fields.hasSize = true;
        } else if (key == "bounds") {
            if (!parseInts(value, 4, v)) return fail("bad bounds '" + value + "'");
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
            // Both flags are set, so this one key satisfies finishRegion just as xy and size do
            // together.
            fields.hasPosition = fields.hasSize = true;
        } else if (key == "orig") {
            if (!parseInts(value, 2, v)) return fail("bad orig '" + value + "'");
            r.originalWidth = static_cast<float>(v[0]);
            r.originalHeight = static_cast<float>(v[1]);
            fields.hasOrig = true;
        } else if (key == "offset") {
            if (!parseInts(value, 2, v)) return fail("bad offset '" + value + "'");
            r.offsetX = static_cast<float>(v[0]);
            r.offsetY = static_cast<float>(v[1]);
        } else if (key == "offsets") {
            // Offset first, then original size: "2,3,40,50" places the picture at 2,3 inside a
            // 40x50 original.
            if (!parseInts(value, 4, v)) return fail("bad offsets '" + value + "'");
            r.offsetX = static_cast<float>(v[0]);
            r.offsetY = static_cast<float>(v[1]);
            r.originalWidth = static_cast<float>(v[2]);
            r.originalHeight = static_cast<float>(v[3]);
            fields.hasOrig = true;
        } else if (key == "index") {
            if (!parseInt(value, r.index)) return fail("bad index '" + value + "'");
        }
    }
    // The text may end without a blank line, so the last region and page are still open to checks
    // here.
    if (!closeRegion() || !closePage()) return nullptr;
    // A text of blank lines alone gets this far without an error.
    if (atlas->pages_.empty()) {
        if (error) *error = "no pages";
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    // A name that resolves to no path skips the read and ends in the same log line as a failed
    // read.
    const auto text = path.empty() ? std::nullopt : FileUtils::instance().getString(path);
    if (!text) {
        log("skeleton atlas %s: file not found", file.c_str());
        return nullptr;
    }
    std::string error;
    auto atlas = parse(*text, &error);
    if (!atlas) {
        log("skeleton atlas %s: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    atlas->path_ = path;
    return atlas;
}

// Scans in file order, so the cost grows with the number of regions. The pointer leads into the
// atlas's own vector and must not outlive the atlas.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

} // namespace engine::skeleton
