#include "platform/android/JniText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(JniText, Utf8ToJavaUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"Image_Save.png", u"Image_Save.png"},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // beyond the BMP: a surrogate pair
        {"a\0b"s, u"a\0b"s},                 // a NUL stays (modified UTF-8 would need two bytes)
        {"a\xC3"
         "b",
         u"a\uFFFDb"},                   // a truncated sequence does not swallow the next letter
        {"\xC0\xAF", u"\uFFFD"},         // overlong
        {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
        {"\xFF\x80", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(jnitext::toUtf16(c.utf8), c.utf16);
    }
}

TEST(JniText, JavaUtf16ToUtf8) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {u"80", "80"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"1\0"
         u"2"s,
         "1\0"
         "2"s},
        {u"\xD800", "\xEF\xBF\xBD"}, // unpaired high surrogate at the end
        {u"\xD800"
         u"a",
         "\xEF\xBF\xBD"
         "a"},                       // high surrogate without its low half
        {u"\xDC00", "\xEF\xBF\xBD"}, // lone low surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(jnitext::toUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }
}

} // namespace
