#pragma once
// A read-only JSON tree that keeps every object's keys in file order, built in one pass over the text
// by nlohmann-json's SAX reader. All nodes and strings live in the document's own blocks, so building
// and freeing it costs a few large allocations. The accessors follow nlohmann-json's names.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::skeleton {

class JsonValue {
public:
    enum class Kind : uint8_t { Null, Boolean, Number, String, Array, Object };
    using size_type = size_t;

    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Boolean; }
    bool is_number() const { return kind_ == Kind::Number; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    // Elements of an array, members of an object (their values; key() names them); none otherwise.
    size_t size() const { return isContainer() ? count_ : 0; }
    bool empty() const { return size() == 0; }
    const JsonValue* begin() const { return isContainer() ? kids_ : nullptr; }
    const JsonValue* end() const { return isContainer() ? kids_ + count_ : nullptr; }
    const JsonValue& operator[](size_t i) const { return kids_[i]; }
    // The member named key (the last one when a key repeats), or end().
    const JsonValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != end(); }

    struct Items {
        const JsonValue *b, *e;
        const JsonValue* begin() const { return b; }
        const JsonValue* end() const { return e; }
    };
    // Members in file order, each with key() and value().
    Items items() const { return {begin(), end()}; }
    std::string key() const { return std::string(keyView()); }
    std::string_view keyView() const { return {key_, keyLength_}; }
    const JsonValue& value() const { return *this; }

    std::string_view text() const {
        return is_string() ? std::string_view(str_, count_) : std::string_view();
    }
    double number() const { return is_number() ? number_ : 0; }
    bool boolean() const { return is_boolean() && boolean_; }
    template <typename T> T get() const {
        if constexpr (std::is_same_v<T, std::string>)
            return std::string(text());
        else if constexpr (std::is_same_v<T, bool>)
            return boolean();
        else
            return static_cast<T>(number());
    }

    static const JsonValue& emptyObject();

private:
    friend class JsonDocument;
    friend struct JsonBuilder;
    bool isContainer() const { return kind_ == Kind::Array || kind_ == Kind::Object; }
    const char* key_ = "";
    uint32_t keyLength_ = 0;
    uint32_t count_ = 0; // elements, members, or a string's length
    union {
        double number_ = 0;
        const char* str_;
        const JsonValue* kids_;
    };
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
};

class JsonDocument {
public:
    // False for text that is not one complete JSON value (root() is then null).
    bool parse(std::string_view text);
    const JsonValue& root() const { return root_; }

private:
    friend struct JsonBuilder;
    JsonValue* allocateNodes(size_t n);
    const char* copyString(std::string_view s);
    std::vector<std::unique_ptr<JsonValue[]>> nodeBlocks_;
    size_t nodesLeft_ = 0;
    JsonValue* nodeNext_ = nullptr;
    std::vector<std::unique_ptr<char[]>> charBlocks_;
    size_t charsLeft_ = 0;
    char* charNext_ = nullptr;
    JsonValue root_;
};

} // namespace engine::skeleton
