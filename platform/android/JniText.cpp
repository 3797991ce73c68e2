/*
 * Converts strings between UTF-16 and UTF-8 by decoding each character to a code point and
 * encoding it again. fromJava and toJava wrap toUtf8 and toUtf16 with the JNI calls that read and
 * create the string. Lengths are passed explicitly throughout, so an embedded NUL does not end the
 * text.
 */
#include "JniText.h"

namespace jnitext {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Past the BMP, the 20 bits left after subtracting 0x10000 are split in half: 0x1F600 leaves
// 0xF600, giving 0xD83D and 0xDE00. toUtf16 passes at most 0x10FFFF, which keeps both halves in
// the surrogate ranges.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::string toUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t u = text[i];
        // The length test keeps a high surrogate at the very end from reading past the text; it
        // falls to the replacement branch instead.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = byte(i);
        size_t extra = 0;
        // min is the smallest value that needs this many bytes, so C0 80, which decodes to 0, is
        // refused as overlong.
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // k counts the lead byte and the continuation bytes accepted, so k <= extra means the
        // sequence was cut short. The byte that stopped it is read again as a new start: E2 82 41
        // gives one U+FFFD, then A.
        size_t k = 1;
        for (; k <= extra && i + k < text.size() && (byte(i + k) & 0xC0) == 0x80; ++k)
            c = (c << 6) | (byte(i + k) & 0x3F);
        if (k <= extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // Overlong, truncated, out of range or an encoded surrogate: one replacement per bad start.
            appendUtf16(out, kReplacement);
            i += k;
            continue;
        }
        appendUtf16(out, c);
        i += k;
    }
    return out;
}

bool fromJava(JNIEnv* env, jstring text, std::string& out) {
    if (!text) return false;
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return false;
    out = toUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    // The chars are valid only until this release, so the conversion has to come first.
    env->ReleaseStringChars(text, chars);
    return true;
}

jstring toJava(JNIEnv* env, const std::string& text) {
    const std::u16string wide = toUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

} // namespace jnitext
