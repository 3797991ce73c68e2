/*
 * Turns XML property lists into trees of Value and converts those values on request. readPlistFile
 * finds and loads the text, readPlistString checks the document's outer shape, and a Reader then
 * walks the elements, with value and dict calling each other for nested containers. A fault in the
 * outer shape gives an empty map, while a fault inside costs just the entry concerned or leaves it
 * as text. Null is the Reader's sign for a dropped element, so no null is stored in the result.
 */
#include "engine/storage/Plist.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/storage/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

namespace engine {

namespace {

const std::string kEmptyString;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a]))
        ++a;
    while (b > a && isSpace(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// The leading number of a text, as strtod would read it but without the locale; nullopt if none.
std::optional<double> leadingNumber(const std::string& text, size_t* used = nullptr) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isSpace(*p))
        ++p;
    if (p < end && *p == '+') ++p;
    double value = 0;
    auto [ptr, ec] = number_text::parse(p, end, value);
    if (ec == std::errc::result_out_of_range) {
        value = (p < end && *p == '-') ? -HUGE_VAL : HUGE_VAL;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (used) *used = static_cast<size_t>(ptr - text.data());
    return value;
}

// Tests the range before the cast, because converting a double that does not fit an int is
// undefined. 3e9 gives INT_MAX, -2.7 gives -2 and NaN gives 0.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

std::string numberText(double v) {
    char buf[64];
    auto [ptr, ec] = number_text::write(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// Walks one document. It keeps a reference to the name used in log lines, so that string must
// outlive the Reader.
class Reader {
public:
    explicit Reader(const std::string& name) : name_(name) {}

    Value value(const pugi::xml_node& node, int depth) {
        const char* tag = node.name();
        // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The top dict has
        // depth 0 and its direct values depth 1.
        if (depth > kMaxDepth) {
            problem("nesting deeper than %d levels, dropped", kMaxDepth);
            return {};
        }
        if (!std::strcmp(tag, "dict")) return dict(node, depth);
        if (!std::strcmp(tag, "array")) {
            ValueVector items;
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element) {
                    Value v = value(child, depth + 1);
                    // A dropped item leaves no gap: the items after it move down by one index.
                    if (!v.isNull()) items.push_back(std::move(v));
                }
            return items;
        }
        if (!std::strcmp(tag, "string")) return text(node);
        if (!std::strcmp(tag, "date")) return trimmed(text(node));
        // The base64 text is kept undecoded, with just its white space removed.
        if (!std::strcmp(tag, "data")) {
            std::string compact;
            for (char c : text(node))
                if (!isSpace(c)) compact += c;
            return compact;
        }
        if (!std::strcmp(tag, "true")) return true;
        if (!std::strcmp(tag, "false")) return false;
        if (!std::strcmp(tag, "integer")) return integer(node);
        if (!std::strcmp(tag, "real")) return real(node);
        problem("unknown element <%s>, dropped", tag);
        return {};
    }

    // Pairs each <key> with the next element. In key a, key b, integer 1, the key a is logged and
    // dropped and b becomes 1. When a key occurs twice, the later usable value replaces the
    // earlier one.
    ValueMap dict(const pugi::xml_node& node, int depth) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!std::strcmp(child.name(), "key")) {
                if (haveKey) problem("key \"%s\" has no value, dropped", key.c_str());
                key = text(child);
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                problem("<%s> without a key, dropped", child.name());
                continue;
            }
            // The key is used up even if its value turns out to be unusable, so it cannot attach
            // itself to the element after that.
            haveKey = false;
            Value v = value(child, depth + 1);
            if (!v.isNull()) map[key] = std::move(v);
        }
        if (haveKey) problem("key \"%s\" has no value, dropped", key.c_str());
        return map;
    }

private:
    static constexpr int kMaxDepth = 64;

    // Text of all character data directly inside the element (comments may split it).
    static std::string text(const pugi::xml_node& node) {
        std::string s;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) s += child.value();
        return s;
    }

    Value integer(const pugi::xml_node& node) {
        const std::string t = trimmed(text(node));
        // from_chars does not accept a leading '+', so it is stepped over here.
        const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
        const char* end = t.data() + t.size();
        long long v = 0;
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec == std::errc() && ptr == end && begin != end) {
            // Whole numbers outside int's range become doubles: 3000000000 is stored as
            // 3000000000.0. One too large even for long long fails the parse and stays text.
            if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
            return static_cast<double>(v);
        }
        problem("<integer>%s</integer> is not a whole number, kept as text", t.c_str());
        return t;
    }

    Value real(const pugi::xml_node& node) {
        const std::string t = trimmed(text(node));
        size_t used = 0;
        // The number must reach the end of the trimmed text, so "1.5x" stays a string here,
        // although asDouble would later read 1.5 from it.
        if (auto v = leadingNumber(t, &used); v && used == t.size() && std::isfinite(*v)) return *v;
        problem("<real>%s</real> is not a finite number, kept as text", t.c_str());
        return t;
    }

    void problem(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char message[512];
        va_list args;
        // vsnprintf cuts a message longer than the buffer, so a huge key or text shortens the log
        // line and does not overflow.
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        log("plist: %s: %s", name_.c_str(), message);
    }

    const std::string& name_;
};

} // namespace

// Null, arrays and dicts share the default branch and give an empty string.
std::string Value::asString() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::Int:
        return std::to_string(std::get<int>(data_));
    case Type::Double:
        return numberText(std::get<double>(data_));
    case Type::String:
        return std::get<std::string>(data_);
    default:
        return kEmptyString;
    }
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Int:
        return std::get<int>(data_);
    case Type::Double:
        return std::get<double>(data_);
    case Type::String: {
        // Text such as "nan" or "1e999" is no number a reader can use.
        const double v = leadingNumber(std::get<std::string>(data_)).value_or(0);
        return std::isfinite(v) ? v : 0;
    }
    default:
        return 0;
    }
}

// An int is returned directly; everything else goes through asDouble and is clamped, so the string
// "12.9" gives 12.
int Value::asInt() const {
    if (getType() == Type::Int) return std::get<int>(data_);
    return clampToInt(asDouble());
}

// Narrowed with the range kept: a double beyond float's range would become infinity.
float Value::asFloat() const {
    const double v = asDouble();
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Words are matched exactly after trimming, so "True" is false. Other text counts by its leading
// number: "0.5" is true, "0" and "abc" are false.
bool Value::asBool() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Int:
        return std::get<int>(data_) != 0;
    case Type::Double:
        return std::get<double>(data_) != 0;
    case Type::String: {
        const std::string t = trimmed(std::get<std::string>(data_));
        if (t == "true" || t == "yes") return true;
        const auto v = leadingNumber(t);
        return v && *v != 0;
    }
    default:
        return false;
    }
}

const ValueVector& Value::asValueVector() const {
    // A static empty container lets the method return a reference for the other types too. For a
    // real array the reference points into this Value and lasts no longer than its contents.
    static const ValueVector empty;
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : empty;
}

// The variant compares the held type first, so int 1 and double 1.0 are not equal.
bool Value::operator==(const Value& other) const { return data_ == other.data_; }

ValueMap readPlistString(const std::string& text, const std::string& nameForLog) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        log("plist: %s: %s at byte %td, read as empty", nameForLog.c_str(), parsed.description(),
            parsed.offset);
        return {};
    }
    const pugi::xml_node root = doc.document_element();
    // A null node has an empty name in pugixml, so this comparison needs no separate check for a
    // missing root.
    if (std::strcmp(root.name(), "plist") != 0) {
        log("plist: %s: root element is <%s>, not <plist>; read as empty", nameForLog.c_str(), root.name());
        return {};
    }
    // Text may stand before the first element; it is skipped to reach the top value.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element)
        top = top.next_sibling();
    if (!top || std::strcmp(top.name(), "dict") != 0) {
        const std::string found = top ? std::string("<") + top.name() + ">" : std::string("missing");
        log("plist: %s: the top value is %s, not a dict; read as empty", nameForLog.c_str(), found.c_str());
        return {};
    }
    Reader reader(nameForLog);
    return reader.dict(top, 0);
}

ValueMap readPlistFile(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("plist: cannot find %s, read as empty", file.c_str());
        return {};
    }
    auto text = FileUtils::instance().getString(path);
    if (!text) {
        log("plist: cannot read %s, read as empty", path.c_str());
        return {};
    }
    // Log lines from here on carry the name the caller asked for, not the resolved path.
    return readPlistString(*text, file);
}

} // namespace engine
