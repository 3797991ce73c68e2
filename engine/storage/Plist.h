#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A plist value: null, bool, int, double, string, array or dict. The conversions never throw; a
// value that does not convert gives 0, false or an empty string.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Numbers print in their shortest exact form; bools as true/false; arrays and dicts as "".
    std::string asString() const;
    // Strings are read as a leading number ("12" and "12.5" give 12); doubles are cut towards 0.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // true, "true", "yes" and any nonzero number are true.
    bool asBool() const;
    // The array or dict, or an empty one for any other type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> data_;
};

// Reads an XML property list whose top value is a dict. A missing or malformed file gives an empty
// map and a log line naming the file; a broken entry inside is skipped with a log line.
ValueMap readPlistFile(const std::string& file);
ValueMap readPlistString(const std::string& text, const std::string& nameForLog);

} // namespace engine
