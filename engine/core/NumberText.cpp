/*
 * Converts floating-point numbers to and from text, either through the standard library or through
 * a portable version chosen at compile time. The portable reader first scans for where the number
 * ends, then lets strtod or strtof convert exactly that stretch. The portable writer searches for
 * the fewest digits that read back as the value, then builds a fixed and a scientific form and
 * keeps the shorter. Both work on character ranges with no terminating zero, and both report
 * errors through the returned code.
 */
#include "engine/core/NumberText.h"

#include <charconv>
#include <cstring>

// libc++ before 17 has no floating-point from_chars/to_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000 && !defined(VELLOMAR_PORTABLE_NUMBER_TEXT)
#define VELLOMAR_PORTABLE_NUMBER_TEXT 1
#endif

#ifdef VELLOMAR_PORTABLE_NUMBER_TEXT
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace engine::number_text {

#ifndef VELLOMAR_PORTABLE_NUMBER_TEXT

Parsed parse(const char* first, const char* last, double& value) {
    auto [ptr, ec] = std::from_chars(first, last, value);
    return {ptr, ec};
}
Parsed parse(const char* first, const char* last, float& value) {
    auto [ptr, ec] = std::from_chars(first, last, value);
    return {ptr, ec};
}
Written write(char* first, char* last, double value) {
    auto [ptr, ec] = std::to_chars(first, last, value);
    return {ptr, ec};
}
Written write(char* first, char* last, float value) {
    auto [ptr, ec] = std::to_chars(first, last, value);
    return {ptr, ec};
}

#else

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Length of the case-insensitive word at p (0 if it is not there).
size_t word(const char* p, const char* last, const char* w) {
    // Only the input is lowered, so w itself must be given in lower case.
    const size_t n = std::strlen(w);
    // Checked first, because the range has no terminator to stop the loop.
    if (size_t(last - p) < n) return 0;
    for (size_t i = 0; i < n; ++i)
        if (lower(p[i]) != w[i]) return 0;
    return n;
}

// The end of the number at first, as from_chars in general format would read it; nullptr if none.
// Sets *special for inf and nan, *nonzero when a mantissa digit is not 0.
const char* scan(const char* first, const char* last, bool* special, bool* nonzero) {
    const char* p = first;
    *special = false;
    *nonzero = false;
    // Only a minus is skipped; a leading plus finds no digits below and is rejected.
    if (p < last && *p == '-') ++p;
    // The long word is tried before "inf", which would otherwise match and leave "inity" unread.
    if (size_t n = word(p, last, "infinity")) {
        *special = true;
        return p + n;
    }
    if (size_t n = word(p, last, "inf")) {
        *special = true;
        return p + n;
    }
    if (size_t n = word(p, last, "nan")) {
        *special = true;
        p += n;
        // nan may carry a bracketed tag of letters, digits and underscores. Without the closing
        // bracket the number ends right after "nan".
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_'))
                ++q;
            if (q < last && *q == ')') p = q + 1;
        }
        return p;
    }
    // Counts digits on both sides of the point, so "5." and ".5" are numbers but "." is not.
    size_t digits = 0;
    while (p < last && isDigit(*p)) {
        *nonzero |= *p != '0';
        ++p;
        ++digits;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && isDigit(*p)) {
            *nonzero |= *p != '0';
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return nullptr;
    if (p < last && lower(*p) == 'e') {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        // The exponent belongs to the number only if a digit follows, so "2e+" is read as 2 and
        // ends before the e.
        if (q < last && isDigit(*q)) {
            while (q < last && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return p;
}

template <typename T> Parsed parseAny(const char* first, const char* last, T& value) {
    bool special = false;
    bool nonzero = false;
    const char* end = scan(first, last, &special, &nonzero);
    if (!end) return {first, std::errc::invalid_argument};
    // The copy adds the terminator strtod needs and hides what follows. From "0x10" only "0" is
    // passed on, where strtod would read the whole as hexadecimal.
    const std::string text(first, end);
    errno = 0;
    char* used = nullptr;
    T v;
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(text.c_str(), &used);
    else
        v = std::strtod(text.c_str(), &used);
    // The conversion must use up exactly the scanned text; a shorter read counts as invalid.
    if (used != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // An infinity that was not spelled out is an overflow, as for 1e999. A zero from nonzero
    // digits is an underflow, as for 1e-999, while "0e5" is a true zero.
    if (!special && (std::isinf(v) || (v == 0 && nonzero))) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

template <typename T> Written writeAny(char* first, char* last, T value) {
    std::string out;
    // signbit also sees the sign of negative zero, which is written "-0".
    if (std::signbit(value)) out += '-';
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else if (value == 0) {
        out += '0';
    } else {
        // The fewest significant digits that read back as the value; printf rounds correctly, so that
        // many digits give the nearest such number.
        constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
        const double magnitude = std::fabs(static_cast<double>(value));
        char buf[64];
        int precision = 1;
        // The loop ends at the maximum without testing it, since 9 digits for float and 17 for
        // double always read back.
        for (; precision < kMaxDigits; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*e", precision - 1, magnitude);
            T back;
            if constexpr (sizeof(T) == sizeof(float))
                back = std::strtof(buf, nullptr);
            else
                back = std::strtod(buf, nullptr);
            if (back == static_cast<T>(magnitude)) break;
        }
        // Printed again because the loop can end before the maximum precision was ever printed.
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, magnitude);
        std::string digits;
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (isDigit(*p)) digits += *p;
        // p stands on the e, so for "1.5e+02" the digits are "15" and the exponent is 2.
        const int exponent = std::atoi(p + 1);
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        const int n = static_cast<int>(digits.size());

        std::string scientific = digits.substr(0, 1);
        if (n > 1) scientific += '.' + digits.substr(1);
        char exp[16];
        // The exponent has a sign and at least two digits, as to_chars writes it.
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        scientific += exp;

        std::string fixed;
        if (exponent >= 0) {
            if (n <= exponent + 1) {
                // A whole number in fixed notation is written with its exact digits, as to_chars does.
                // (Past 40 digits it is longer than the scientific form anyway.)
                if (exponent < 40) {
                    // For 2^60 the shortest digits are 1152921504606847, but the text must be
                    // 1152921504606846976, not those digits padded with zeros.
                    std::snprintf(buf, sizeof buf, "%.0f", magnitude);
                    fixed = buf;
                } else {
                    fixed.assign(size_t(exponent + 1), '0');
                }
            } else {
                // Digits "12345" with exponent 2 become "123.45".
                fixed = digits.substr(0, size_t(exponent + 1)) + '.' + digits.substr(size_t(exponent + 1));
            }
        } else {
            // Digits "15" with exponent -3 get two zeros after the point: "0.0015".
            fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        }
        // A tie goes to the fixed form: 10000 stays as it is, five characters either way, while
        // 100000 becomes 1e+05.
        out += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    // Nothing is written when the text does not fit, and no terminator is added when it does.
    if (out.size() > size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

} // namespace

Parsed parse(const char* first, const char* last, double& value) { return parseAny(first, last, value); }
Parsed parse(const char* first, const char* last, float& value) { return parseAny(first, last, value); }
Written write(char* first, char* last, double value) { return writeAny(first, last, value); }
Written write(char* first, char* last, float value) { return writeAny(first, last, value); }

#endif

} // namespace engine::number_text
