// The portable number text (built here with VELLOMAR_PORTABLE_NUMBER_TEXT, as the browser build uses
// it) must give exactly the text and values of the standard library's from_chars / to_chars.
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace engine;

namespace {

// T stays float or double, since the shortest text depends on the type: 0.1f must give "0.1",
// while the same value widened to double would give "0.10000000149011612". The text has no
// terminating null, so the string is built from the range up to ptr. 64 bytes are ample: the
// shortest form of a double takes at most 24 characters.
template <typename T> std::string portable(T v) {
    char buf[64];
    auto [ptr, ec] = number_text::write(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf, ptr);
}

// Without a format or precision, to_chars gives the shortest text that reads back to the same
// value, in fixed or scientific form, whichever is shorter, and fixed on a tie: 100.0 gives "100",
// 1e10 gives "1e+10".
template <typename T> std::string standard(T v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buf, ptr);
}

} // namespace

TEST(NumberText, WritesTheStandardShortestText) {
    // Zeros, the switch between fixed and scientific form, and the ends of the range: the smallest
    // subnormal, the smallest normal and the largest double. 9007199254740993 is 2^53 + 1, which a
    // double can't hold, so it is stored as 9007199254740992. Comparing text also tells -0.0
    // ("-0") from 0.0 ("0"), which == would not.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.1,
                              0.5,
                              100.0,
                              1e10,
                              1e-5,
                              0.0001,
                              123456789.0,
                              1e21,
                              1e22,
                              1e23,
                              5e-324,
                              1.7976931348623157e308,
                              2.2250738585072014e-308,
                              0.3,
                              2.0 / 3.0,
                              1234.5678,
                              9007199254740993.0,
                              1e15,
                              1e16,
                              1e17,
                              12e-7};
    for (double d : doubles)
        EXPECT_EQ(portable(d), standard(d)) << d;
    const float floats[] = {0.0f,   -0.0f,       0.1f,          1.5f,   3.14159f,        1e10f,
                            1e-7f,  16777216.0f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, 0.333333343f,
                            255.0f, 1e-4f,       100000.0f,     1e9f};
    for (float f : floats)
        EXPECT_EQ(portable(f), standard(f)) << f;
    EXPECT_EQ(portable(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(portable(-std::numeric_limits<float>::infinity()), "-inf");
    // The spelling of NaN is taken from the standard library instead of being fixed here.
    EXPECT_EQ(portable(std::numeric_limits<double>::quiet_NaN()),
              standard(std::numeric_limits<double>::quiet_NaN()));
}

TEST(NumberText, RandomBitPatternsMatchTheStandardText) {
    // A fixed seed, so a failing value comes up again on the next run.
    std::mt19937_64 gen(7);
    for (int i = 0; i < 200000; ++i) {
        // Random bits spread the values over all exponents, where a uniform range of numbers would
        // hardly ever give tiny ones.
        const double d = std::bit_cast<double>(gen());
        if (std::isnan(d)) continue;
        ASSERT_EQ(portable(d), standard(d));
        const float f = std::bit_cast<float>(static_cast<uint32_t>(gen()));
        if (std::isnan(f)) continue;
        ASSERT_EQ(portable(f), standard(f));
    }
}

TEST(NumberText, ReadsWhatTheStandardReads) {
    struct Case {
        const char* text;
        // Characters consumed, counted from the start of text; 0 when nothing could be read. An
        // out-of-range number still counts in full ("1e999" gives 5), and an exponent without
        // digits is left unread ("1e+" gives 1).
        size_t used;
        std::errc ec;
    };
    const Case cases[] = {
        {"1.5", 3, std::errc()},
        {"-2e3x", 4, std::errc()},
        {"+1", 0, std::errc::invalid_argument},
        {" 1", 0, std::errc::invalid_argument},
        {".5", 2, std::errc()},
        {"5.", 2, std::errc()},
        {"1e", 1, std::errc()},
        {"1e+", 1, std::errc()},
        {"inf", 3, std::errc()},
        {"-Infinity", 9, std::errc()},
        {"nan(1)", 6, std::errc()},
        {"abc", 0, std::errc::invalid_argument},
        {"1e999", 5, std::errc::result_out_of_range},
        {"0x10", 1, std::errc()},
        {"", 0, std::errc::invalid_argument},
        {"-", 0, std::errc::invalid_argument},
        {"00012.50e-1", 11, std::errc()},
    };
    for (const Case& c : cases) {
        const char* end = c.text + std::char_traits<char>::length(c.text);
        // Both start from the same odd value, so that the comparison below also covers failed
        // reads: after "abc" both must still hold 42.
        double ours = 42;
        double theirs = 42;
        auto a = number_text::parse(c.text, end, ours);
        auto b = std::from_chars(c.text, end, theirs);
        EXPECT_EQ(a.ec, b.ec) << c.text;
        EXPECT_EQ(a.ec, c.ec) << c.text;
        EXPECT_EQ(size_t(a.ptr - c.text), size_t(b.ptr - c.text)) << c.text;
        EXPECT_EQ(size_t(a.ptr - c.text), c.used) << c.text;
        // NaN is unequal even to itself, so "nan(1)" is checked by its error code and length
        // alone.
        if (!std::isnan(theirs)) {
            EXPECT_EQ(ours, theirs) << c.text;
        }
        // Floats are parsed on their own, not narrowed from the double, because they have their
        // own rounding and range.
        float f1 = 7;
        float f2 = 7;
        auto fa = number_text::parse(c.text, end, f1);
        auto fb = std::from_chars(c.text, end, f2);
        EXPECT_EQ(fa.ec, fb.ec) << c.text;
        if (!std::isnan(f2)) {
            EXPECT_EQ(f1, f2) << c.text;
        }
    }
    std::mt19937_64 gen(11);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(gen());
        if (std::isnan(d)) continue;
        // The text comes from the standard writer, so this tests parse independently of
        // number_text::write. Shortest text is enough to get the exact double back, hence the
        // comparison without a tolerance.
        const std::string t = standard(d);
        double back = 0;
        auto r = number_text::parse(t.data(), t.data() + t.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << t;
        ASSERT_EQ(back, d) << t;
    }
}
