/*
 * Keeps settings in memory as typed text entries and stores them in one XML file. The first access
 * loads the file; setters then change just the map and mark it dirty, and flush, the end of a
 * batch or the destructor writes it out. A save rewrites the whole file through
 * FileUtils::writeFileAtomically. A file that cannot be used is set aside under a ".damaged" name
 * and the store starts empty, while one with a few bad entries is copied and the rest is kept.
 * Getters parse the text on demand, so a value can be read as another type than it was set with.
 */
#include "engine/storage/UserDefault.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/storage/FileUtils.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <type_traits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kRoot = "UserDefault";
constexpr const char* kDefaultFile = "UserDefault.xml";

// The index is the numeric value of Type: load casts it to Type and save casts back, so the order
// here must follow that enum. There is no bounds check; callers pass 0 to 3.
const char* elementName(int type) {
    static constexpr const char* kNames[] = {"bool", "int", "float", "string"};
    return kNames[type];
}

// XML cannot carry a NUL character, so text holding one is stored as base64.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make four characters of six bits each, and a rest of one or two bytes is padded with
// '='. The single byte "A" (0x41) gives the values 16 and 16, so "QQ==".
std::string toBase64(const std::string& in) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
    }
    if (i + 1 == in.size()) {
        const unsigned v = uint8_t(in[i]) << 16;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
    }
    return out;
}

// Returns false on a character outside the alphabet or on data after '='. Missing padding is
// accepted, so "QQ" and "QQ==" both give "A". On failure `out` may hold part of the result.
bool fromBase64(const std::string& in, std::string& out) {
    out.clear();
    unsigned bits = 0;
    int count = 0;
    size_t padding = 0;
    for (char c : in) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        if (!at || padding) return false;
        bits = (bits << 6) | unsigned(at - kBase64);
        if (++count == 4) {
            out += {char(bits >> 16), char((bits >> 8) & 255), char(bits & 255)};
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries six bits, too few for a byte.
    if (count == 1 || padding > 2) return false;
    // Two characters hold 12 bits, of which the low 4 are filler: 16 and 16 make 1040, and 1040 >>
    // 4 is 65, "A". Three hold 18 bits with 2 of filler.
    if (count == 2) out += char(bits >> 4);
    if (count == 3) out += {char(bits >> 10), char((bits >> 2) & 255)};
    return true;
}

// Succeeds when the number takes up the whole text: "12" parses as an int, while "12.5", "12 " and
// the empty string do not.
template <typename T> bool parseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    if constexpr (std::is_floating_point_v<T>) {
        auto [ptr, ec] = number_text::parse(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    } else {
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    }
}

std::string floatText(float value) {
    char buf[32];
    auto [ptr, ec] = number_text::write(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// True when the text cannot go into an XML attribute as it is and read back the same: bytes that
// are not UTF-8, characters XML 1.0 does not allow, and the white space readers normalise.
bool needsBase64(const std::string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const uint8_t c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return true;
            ++p;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        // Lead bytes 0xC0 and 0xC1 are left out because they could just begin overlong forms of
        // ASCII; above 0xF4 the result would exceed 0x10FFFF.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07u;
        else
            return true;
        // A sequence needs its lead byte and `extra` more; this catches text that ends in the
        // middle of one before p[k] is read.
        if (end - p <= extra) return true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) return true;
            cp = (cp << 6) | (p[k] & 0x3Fu);
        }
        // Smallest code point for each length, to refuse overlong forms: E0 80 80 decodes to 0,
        // below 0x800. C3 A9 gives 0xE9, which is at least 0x80 and passes.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
            cp == 0xFFFF)
            return true;
        p += extra + 1;
    }
    return false;
}

// Where a save lands: a symbolic link is followed (a chain of at most 16), so that the file it names is
// replaced and the link itself stays.
std::string throughLinks(const std::string& path) {
    fs::path at(path);
    for (int hops = 0; hops < 16; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(at, ec)) break;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) break;
        // A relative target is meant from the link's own folder, not from the working directory.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

} // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault store;
    return store;
}

// What the last save uses is made first, so it is destroyed after the store (statics end in reverse).
UserDefault::UserDefault() {
    FileUtils::instance();
    setLogSink(setLogSink({}));
}

// A failed or deferred flush is not retried here. Without changes since the last load or save
// nothing is written.
UserDefault::~UserDefault() {
    if (dirty_) flush();
}

std::string UserDefault::getFilePath() const {
    return filePath_.empty() ? FileUtils::instance().getWritablePath() + kDefaultFile : filePath_;
}

// Forgets the values in memory without saving them, so flush first if they matter. Clearing the
// failure record lets the first failed save at the new path be logged.
void UserDefault::setFilePath(const std::string& path) {
    filePath_ = path;
    // Read at the first use, so that whoever listens to the log by then hears about a damaged file.
    values_.clear();
    dirty_ = false;
    loaded_ = false;
    failedSaves_ = 0;
    failedReason_.clear();
}

void UserDefault::reload() {
    values_.clear();
    dirty_ = false;
    // Set whatever load finds, so a missing file counts as an empty store and is not looked for
    // again at each access.
    loaded_ = true;
    load();
}

void UserDefault::ensureLoaded() {
    if (!loaded_) reload();
}

// Gives the first unused name among ".damaged", ".damaged.2" and so on up to kDamagedCopies. When
// all are taken it gives the one with the oldest write time, which the callers remove before
// reusing it.
std::string UserDefault::damagedCopyName(const std::string& path) const {
    std::string oldest;
    fs::file_time_type oldestTime = fs::file_time_type::max();
    for (int n = 1; n <= kDamagedCopies; ++n) {
        const std::string name = path + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(name, ec)) return name;
        const fs::file_time_type t = fs::last_write_time(name, ec);
        if (!ec && t < oldestTime) oldestTime = t, oldest = name;
    }
    return oldest.empty() ? path + ".damaged" : oldest;
}

void UserDefault::moveAside(const std::string& path, const std::string& reason) {
    const std::string aside = damagedCopyName(path);
    std::error_code ec;
    // The name may belong to an older copy. It is freed first because a folder, which can also end
    // up here, cannot be renamed over a file. The rename then sets ec anew, so the log reports its
    // result alone.
    fs::remove(aside, ec);
    fs::rename(path, aside, ec);
    if (ec)
        log("store: %s is damaged (%s) and could not be moved aside (%s); starting empty", path.c_str(),
            reason.c_str(), ec.message().c_str());
    else
        log("store: %s is damaged (%s); moved it to %s and starting empty", path.c_str(), reason.c_str(),
            aside.c_str());
}

// A save cut short leaves "<file>.tmp<pid>" behind; the complete file beside it is the one to keep.
void UserDefault::removeStrayTemps(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // For "UserDefault.xml.tmp4242" this is 4242; a suffix that is not a whole number is left
        // alone. Signal 0 sends nothing and just probes the process, and any error but ESRCH means
        // it may exist. The range check comes before the cast to pid_t and keeps out 0 and
        // negative ids, which kill takes as process groups.
        long pid = 0;
        if (!parseWhole(name.substr(prefix.size()), pid)) continue;
        // A live process may be saving right now; leave its file alone.
        if (pid == ::getpid() ||
            (pid > 0 && pid <= 0x7fffffff && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)))
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            log("store: removed unfinished save %s", it->path().string().c_str());
    }
}

// Expects an empty map, which reload provides. Each early return leaves the store empty.
void UserDefault::load() {
    const std::string path = getFilePath();
    removeStrayTemps(path);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    if (!fs::is_regular_file(path, ec)) {
        moveAside(path, "not a regular file");
        return;
    }
    // The size is checked before reading, so an oversized file is not pulled into memory.
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        moveAside(path, std::to_string(size) + " bytes, more than a store file may hold");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
        moveAside(path, "cannot be read");
        return;
    }
    // The encoding is fixed to UTF-8, as save writes it, so pugixml does not guess it from the
    // bytes.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        moveAside(path, std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
        return;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != kRoot) {
        moveAside(path, "root element is <" + std::string(root.name()) + ">, not <" + kRoot + ">");
        return;
    }
    int skipped = 0;
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        int type = 0;
        // The bound is tested first, so elementName is not called with 4. Ending at 4 means an
        // unknown element.
        while (type < 4 && std::string(node.name()) != elementName(type))
            ++type;
        std::string key, value;
        const pugi::xml_attribute keyText = node.attribute("key"), keyCoded = node.attribute("keyBase64");
        const pugi::xml_attribute valueText = node.attribute("value"),
                                  valueCoded = node.attribute("valueBase64");
        // The plain attribute wins; the base64 one is read just when the plain one is absent.
        const bool keyOk =
            keyText ? (key = keyText.value(), true) : (keyCoded && fromBase64(keyCoded.value(), key));
        const bool valueOk = valueText ? (value = valueText.value(), true)
                                       : (valueCoded && fromBase64(valueCoded.value(), value));
        if (type == 4 || !keyOk || !valueOk) {
            ++skipped;
            continue;
        }
        // The text is not checked against its type here; a getter that cannot parse it returns its
        // default. For a repeated key the last entry wins.
        values_[key] = Entry{static_cast<Type>(type), value};
    }
    if (skipped > 0) {
        // The next save drops what could not be read: keep the file as it was.
        const std::string copy = damagedCopyName(path);
        // copy_file refuses an existing target, so an old copy under this name has to go first.
        // This is a copy and not a move because the readable entries stay in use.
        fs::remove(copy, ec);
        fs::copy_file(path, copy, ec);
        if (ec)
            log("store: %s: skipped %d unreadable entries; could not keep a copy (%s)", path.c_str(), skipped,
                ec.message().c_str());
        else
            log("store: %s: skipped %d unreadable entries; kept a copy as %s", path.c_str(), skipped,
                copy.c_str());
    }
}

// Inside a batch, true means the save was noted, not that it was done. Outside one, the file is
// written even if nothing changed.
bool UserDefault::flush() {
    ensureLoaded();
    if (batchDepth_ > 0) {
        flushPending_ = true;
        return true;
    }
    return save();
}

void UserDefault::beginBatch() { ++batchDepth_; }

void UserDefault::endBatch() {
    // An endBatch without a beginBatch is ignored. With nested batches the outermost end saves,
    // once, however many flushes were asked for, and not at all if there were none.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !flushPending_) return;
    flushPending_ = false;
    save();
}

// Builds the complete text in memory first, so its size is known before the disk is touched. After
// a failed write dirty_ stays as it was, so later flushes and the destructor try again.
bool UserDefault::save() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    for (const auto& [key, entry] : values_) {
        pugi::xml_node node = root.append_child(elementName(static_cast<int>(entry.type)));
        if (needsBase64(key))
            node.append_attribute("keyBase64").set_value(toBase64(key).c_str());
        else
            node.append_attribute("key").set_value(key.c_str());
        if (needsBase64(entry.text))
            node.append_attribute("valueBase64").set_value(toBase64(entry.text).c_str());
        else
            node.append_attribute("value").set_value(entry.text.c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    const std::string path = getFilePath();
    if (text.size() > kMaxFileBytes) {
        // The next load would set such a file aside: keep the one on disk and what it holds.
        log("store: %s would grow to %zu bytes, more than a store file may hold; the new values are "
            "refused and the old file is kept",
            path.c_str(), text.size());
        // Goes back to the values on disk, so every change since the last save is lost, not just
        // the one that made the store too large.
        reload();
        return false;
    }
    std::string reason;
    // Writes to the link's target; a rename onto the link would replace the link itself.
    if (!FileUtils::writeFileAtomically(throughLinks(path), text.data(), text.size(), &reason)) {
        // Once per reason: a full disk would otherwise fill the log with the same line.
        if (failedSaves_ == 0 || reason != failedReason_)
            log("store: cannot save %s (%s); the old file is kept and the game goes on", path.c_str(),
                reason.c_str());
        failedReason_ = reason;
        ++failedSaves_;
        return false;
    }
    ++savesWritten_;
    if (failedSaves_ > 0) log("store: saved %s again after %d failed saves", path.c_str(), failedSaves_);
    failedSaves_ = 0;
    failedReason_.clear();
    dirty_ = false;
    return true;
}

// Null when the key is absent. The pointer leads into values_ and stays valid until the map is
// cleared, as reload and setFilePath do.
const UserDefault::Entry* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Loads first, since a later load would clear the map and lose this entry. Setting an equal value
// marks the store dirty too. The trace callback runs after the value is in place.
void UserDefault::set(const std::string& key, Type type, std::string text, const std::string& traceText) {
    ensureLoaded();
    values_[key] = Entry{type, std::move(text)};
    dirty_ = true;
    if (trace_) trace_(key, traceText);
}

// After the two words, a number counts as true unless it is zero: "2.5" is true, "0" is false, and
// "yes" gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    if (e->text == "true") return true;
    if (e->text == "false") return false;
    double number = 0;
    return parseWhole(e->text, number) ? number != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    int value = 0;
    if (parseWhole(e->text, value)) return value;
    double number = 0;
    // The bounds lie one past int's range, because the cast drops the fraction: -2147483648.5
    // still becomes -2147483648. "12.7" gives 12, and "3000000000" gives the default.
    if (parseWhole(e->text, number) && std::isfinite(number) && number > -2147483649.0 &&
        number < 2147483648.0)
        return static_cast<int>(number);
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Entry* e = find(key);
    float value = 0;
    return e && parseWhole(e->text, value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Entry* e = find(key);
    // Returns the stored text whatever its type, so a bool reads as "true" or "false".
    return e ? e->text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    const char* text = value ? "true" : "false";
    set(key, Type::Bool, text, text);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    const std::string text = std::to_string(value);
    set(key, Type::Int, text, text);
}

// The store gets the text from floatText, while the trace gets %g with six significant digits:
// 16777216 is traced as 1.67772e+07.
void UserDefault::setFloatForKey(const std::string& key, float value) {
    char shown[48];
    std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
    set(key, Type::Float, floatText(value), shown);
}

// Any bytes are accepted, NUL included; save switches to base64 where XML could not carry them.
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Type::String, value, value);
}

} // namespace engine
