#pragma once
#include <system_error>

namespace engine {

// Floating-point text as std::from_chars / std::to_chars (shortest round trip, the C locale) give it.
// Where the standard library has them (the native builds) these call them; elsewhere (the browser's
// libc++) a portable version over strtod/snprintf gives the same text, so stores and traces match.
namespace number_text {

struct Parsed {
    const char* ptr;
    std::errc ec;
};

struct Written {
    char* ptr;
    std::errc ec;
};

// Reads a number in std::chars_format::general at [first, last): an optional '-', digits with an
// optional point and exponent, or inf / infinity / nan. On error or out of range the value is unchanged.
Parsed parse(const char* first, const char* last, double& value);
Parsed parse(const char* first, const char* last, float& value);

// Writes the shortest text that reads back as the same value; ptr is the end of the text.
Written write(char* first, char* last, double value);
Written write(char* first, char* last, float value);

} // namespace number_text

} // namespace engine
