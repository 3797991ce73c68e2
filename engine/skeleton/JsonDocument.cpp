/*
 * Parses JSON through nlohmann's SAX callbacks into a tree of small nodes kept in blocks that the
 * document owns. The builder holds values on a stack until their container closes, then moves the
 * children side by side into a node block, while text goes to character blocks. Nodes refer to
 * both by plain pointers, so they are usable only while the document keeps its blocks.
 */
#include "engine/skeleton/JsonDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine::skeleton {

// Searches backwards, so the last of several equal keys wins: {"a":1,"a":2} gives 2. A missing key
// and a value that is no object both give end(), which callers must test for.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind_ != Kind::Object) return end();
    for (size_t i = count_; i-- > 0;)
        if (kids_[i].keyView() == key) return &kids_[i];
    return end();
}

const JsonValue& JsonValue::emptyObject() {
    static const JsonValue empty = [] {
        JsonValue v;
        v.kind_ = Kind::Object;
        v.kids_ = nullptr;
        return v;
    }();
    return empty;
}

// Hands out n neighbouring nodes. When 100 are left and 200 are asked for, the 100 stay unused and
// a new block of 4096 keeps 3896. Blocks never move, so earlier pointers hold as the list of
// blocks grows.
JsonValue* JsonDocument::allocateNodes(size_t n) {
    if (n > nodesLeft_) {
        const size_t block = std::max<size_t>(n, 4096);
        nodeBlocks_.push_back(std::make_unique<JsonValue[]>(block));
        nodeNext_ = nodeBlocks_.back().get();
        nodesLeft_ = block;
    }
    JsonValue* out = nodeNext_;
    nodeNext_ += n;
    nodesLeft_ -= n;
    return out;
}

// The copy has no terminating zero, so its length must be stored beside the pointer.
const char* JsonDocument::copyString(std::string_view s) {
    if (s.empty()) return "";
    if (s.size() > charsLeft_) {
        const size_t block = std::max<size_t>(s.size(), 64 * 1024);
        charBlocks_.push_back(std::make_unique<char[]>(block));
        charNext_ = charBlocks_.back().get();
        charsLeft_ = block;
    }
    char* out = charNext_;
    std::memcpy(out, s.data(), s.size());
    charNext_ += s.size();
    charsLeft_ -= s.size();
    return out;
}

// Values wait on a stack until their container closes; then they move into one block of the document.
struct JsonBuilder {
    using Json = nlohmann::json;
    JsonDocument& doc;
    std::vector<JsonValue> stack;
    std::vector<size_t> open; // stack index of each open container's first child
    std::string_view pendingKey;
    bool tooBig = false;

    // Uses up the pending key, so array items and the root, which have none, get an empty one.
    bool add(JsonValue v) {
        v.key_ = pendingKey.data() ? pendingKey.data() : "";
        v.keyLength_ = uint32_t(pendingKey.size());
        pendingKey = {};
        stack.push_back(v);
        return true;
    }
    bool null() { return add(JsonValue()); }
    bool boolean(bool b) {
        JsonValue v;
        v.kind_ = JsonValue::Kind::Boolean;
        v.boolean_ = b;
        return add(v);
    }
    bool number(double d) {
        JsonValue v;
        v.kind_ = JsonValue::Kind::Number;
        v.number_ = d;
        return add(v);
    }
    // Integers become doubles too, so beyond 2^53 neighbouring values can merge.
    bool number_integer(Json::number_integer_t n) { return number(double(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return number(double(n)); }
    bool number_float(Json::number_float_t n, const std::string&) { return number(n); }
    bool string(std::string& s) {
        // Lengths are stored in 32 bits; returning false makes the parser stop.
        if (s.size() > std::numeric_limits<uint32_t>::max()) return tooBig = true, false;
        JsonValue v;
        v.kind_ = JsonValue::Kind::String;
        v.str_ = doc.copyString(s);
        v.count_ = uint32_t(s.size());
        return add(v);
    }
    bool binary(Json::binary_t&) { return false; }
    bool key(std::string& k) {
        if (k.size() > std::numeric_limits<uint32_t>::max()) return tooBig = true, false;
        pendingKey = {doc.copyString(k), k.size()};
        return true;
    }
    bool start(JsonValue::Kind kind) {
        JsonValue v;
        v.kind_ = kind;
        v.kids_ = nullptr;
        // The container goes on the stack before its children and takes its key now, so finish
        // finds it just below its first child.
        add(v);
        open.push_back(stack.size());
        return true;
    }
    bool start_object(std::size_t) { return start(JsonValue::Kind::Object); }
    bool start_array(std::size_t) { return start(JsonValue::Kind::Array); }
    // For [1,[2,3]] the inner array sits at index 2 with its children from 3. Closing it moves two
    // nodes out and cuts the stack back to 3, leaving the array as the outer one's second child.
    bool finish() {
        const size_t first = open.back();
        open.pop_back();
        const size_t n = stack.size() - first;
        if (n > std::numeric_limits<uint32_t>::max()) return tooBig = true, false;
        JsonValue& container = stack[first - 1];
        container.count_ = uint32_t(n);
        if (n) {
            JsonValue* kids = doc.allocateNodes(n);
            std::copy(stack.begin() + long(first), stack.end(), kids);
            container.kids_ = kids;
        }
        stack.resize(first);
        return true;
    }
    bool end_object() { return finish(); }
    bool end_array() { return finish(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

bool JsonDocument::parse(std::string_view text) {
    // Cleared first, so a failed parse does not leave an earlier root in place.
    root_ = JsonValue();
    JsonBuilder builder{*this, {}, {}, {}};
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok || builder.tooBig || builder.stack.size() != 1 || !builder.open.empty()) return false;
    root_ = builder.stack.front();
    return true;
}

} // namespace engine::skeleton
