#pragma once
#include <jni.h>

#include <string>

// Java strings are UTF-16; the engine's are UTF-8. The JNI "UTF" calls use modified UTF-8 (a NUL as
// two bytes, characters beyond the BMP as surrogate pairs), so the text goes through UTF-16 here.
namespace jnitext {

// Proper UTF-8; unpaired surrogates become U+FFFD, a NUL stays a NUL.
std::string toUtf8(const char16_t* text, size_t length);
// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(const std::string& text);

// False for a null string (out untouched) or when the VM is out of memory.
bool fromJava(JNIEnv* env, jstring text, std::string& out);
// A new local reference, or null (with the VM's exception pending) when out of memory.
jstring toJava(JNIEnv* env, const std::string& text);

} // namespace jnitext
