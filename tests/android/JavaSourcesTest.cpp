// The Java half of the host is compiled only by an Android build. Here its sources and keep rules are
// read as text and held against what the native half registers and calls: names and JNI signatures.
#include "platform/android/JniEntry.h"
#include "platform/android/JniHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path ends in a slash and class names are kept in JNI form, so "org/vellomar/AppActivity"
// plus ".java" can be appended as it stands. VELLOMAR_SOURCE_DIR has to be a string literal, since
// it is joined to its neighbour at compile time.
const std::string kJavaDir = VELLOMAR_SOURCE_DIR "/platform/android/java/";

std::string readFile(const std::string& path) {
    // A file that cannot be opened is not reported here: the iterators meet the end at once and
    // the result is an empty string. Callers then see no methods or no rules, and their own checks
    // fail.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "String", "java.lang.String[]", "int" ... as JNI; "?" for a type this table does not know.
std::string jniType(std::string t) {
    // Each "[]" at the end becomes one leading "[" and the rest is translated again, so "int[][]"
    // gives "[[I" and "String[]" gives "[Ljava/lang/String;".
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "[]") == 0)
        return "[" + jniType(t.substr(0, t.size() - 2));
    static const std::map<std::string, std::string> kTypes = {
        {"void", "V"},
        {"boolean", "Z"},
        {"int", "I"},
        {"float", "F"},
        {"long", "J"},
        {"double", "D"},
        {"String", "Ljava/lang/String;"},
        {"java.lang.String", "Ljava/lang/String;"},
        {"Object", "Ljava/lang/Object;"},
        {"java.lang.Object", "Ljava/lang/Object;"},
    };
    auto it = kTypes.find(t);
    // No JNI signature contains "?", so an unknown type makes the comparison fail and shows its
    // name in the message. A new parameter type in the Java sources needs a row in the table.
    return it == kTypes.end() ? "?" + t : it->second;
}

struct JavaMethod {
    std::string signature;
    bool isNative = false;
};

// The public static methods in `text` by name: Java source ("String n") or keep rules ("java.lang.String").
std::map<std::string, JavaMethod> publicStatics(const std::string& text) {
    // Groups are 1 the native keyword, 2 the return type, 3 the name, 4 the raw parameter list.
    // The modifiers must come in exactly this order, and a keep rule written with wildcards does
    // not match, so members have to be spelled out.
    static const std::regex kMethod(R"(public\s+static\s+(native\s+)?([\w.\[\]]+)\s+(\w+)\s*\(([^)]*)\))");
    std::map<std::string, JavaMethod> out;
    for (std::sregex_iterator it(text.begin(), text.end(), kMethod), end; it != end; ++it) {
        std::string params;
        std::stringstream list((*it)[4].str());
        // The first word of each parameter is its type, and a parameter name after it is ignored,
        // which lets source and keep rules share this parser. "final String a, int b" gives
        // "Ljava/lang/String;I"; an empty list gives no parameters and so "()".
        for (std::string p; std::getline(list, p, ',');) {
            std::stringstream words(p);
            std::string type;
            words >> type;
            if (type == "final") words >> type;
            if (!type.empty()) params += jniType(type);
        }
        // The name alone is the key, so of several overloads the last one in the text is what the
        // tests compare.
        out[(*it)[3].str()] = {"(" + params + ")" + jniType((*it)[2].str()), !(*it)[1].str().empty()};
    }
    return out;
}

std::map<std::string, JavaMethod> sourceOf(const std::string& javaClass) {
    return publicStatics(readFile(kJavaDir + javaClass + ".java"));
}

// The members of each "-keep class X { ... }" block, by "org/vellomar/X".
std::map<std::string, std::map<std::string, JavaMethod>> keepRules() {
    const std::string text = readFile(kJavaDir + "proguard-rules.pro");
    // The class name must follow "-keep class" directly, and the body runs to the first closing
    // brace.
    static const std::regex kBlock(R"(-keep\s+class\s+([\w.]+)\s*\{([^}]*)\})");
    std::map<std::string, std::map<std::string, JavaMethod>> out;
    for (std::sregex_iterator it(text.begin(), text.end(), kBlock), end; it != end; ++it) {
        std::string cls = (*it)[1].str();
        // Rules write org.vellomar.X while the native side uses org/vellomar/X; the keys take the
        // native form so that both can be looked up with the same string.
        for (char& c : cls)
            if (c == '.') c = '/';
        out[cls] = publicStatics((*it)[2].str());
    }
    return out;
}

TEST(JavaSources, EveryRegisteredNativeIsDeclaredAndKept) {
    const auto kept = keepRules();
    const auto registered = jnientry::registrations();
    // Fatal on a mismatch, because an empty table would let the loop below pass without checking
    // anything.
    ASSERT_EQ(registered.size(), 18u); // 14 entry points, 4 host callbacks
    for (const jnientry::Registration& r : registered) {
        SCOPED_TRACE(r.javaClass + "." + r.name);
        const auto declared = sourceOf(r.javaClass);
        // The presence checks are fatal since at() throws for a missing key.
        ASSERT_TRUE(declared.count(r.name));
        EXPECT_TRUE(declared.at(r.name).isNative);
        EXPECT_EQ(declared.at(r.name).signature, r.signature);
        ASSERT_TRUE(kept.count(r.javaClass));
        ASSERT_TRUE(kept.at(r.javaClass).count(r.name));
        // Shrinking may rename or drop a method that is reached by name from native code. The rule
        // therefore has to list it with the same parameter and return types as the registration.
        EXPECT_EQ(kept.at(r.javaClass).at(r.name).signature, r.signature);
    }
    // And the other way round: a native nothing registers would throw UnsatisfiedLinkError.
    for (const char* cls : {"org/vellomar/VellomarNative", "org/vellomar/SaveImageAndroidJNI"})
        for (const auto& [name, m] : sourceOf(cls)) {
            // Ordinary static methods in these classes are skipped; they are calls into Java and
            // need no registration.
            if (!m.isNative) continue;
            bool found = false;
            for (const jnientry::Registration& r : registered)
                found = found || (r.javaClass == cls && r.name == name);
            EXPECT_TRUE(found) << cls << "." << name << " is declared native but not registered";
        }
}

TEST(JavaSources, EveryHostMethodIsDeclaredAndKept) {
    // One row per Java method the native side calls: the role is the short name the host code
    // uses, and the other fields are what it must resolve to.
    struct Case {
        const char* role;
        const char* javaClass;
        const char* name;
        const char* signature;
    };
    const Case cases[] = {
        {"AppActivity", "org/vellomar/AppActivity", "getInstance", "()Ljava/lang/Object;"},
        {"AppActivity", "org/vellomar/AppActivity", "call_multilang", "(Ljava/lang/String;)V"},
        {"AppActivity", "org/vellomar/AppActivity", "showMore", "()Ljava/lang/Object;"},
        {"AppActivity", "org/vellomar/AppActivity", "hideMore", "()Ljava/lang/Object;"},
        {"AppActivity", "org/vellomar/AppActivity", "mainScreenTrue", "()Ljava/lang/Object;"},
        {"AppActivity", "org/vellomar/AppActivity", "mainScreenFalse", "()Ljava/lang/Object;"},
        {"AppActivity", "org/vellomar/AppActivity", "showMessage", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"BaseActivity", "org/vellomar/BaseActivity", "showInterstitialAd", "()V"},
        {"SaveImageAndroidJNI", "org/vellomar/SaveImageAndroidJNI", "Open_Share_Sheet",
         "(Ljava/lang/String;)V"},
        {"SaveImageAndroidJNI", "org/vellomar/SaveImageAndroidJNI", "resumeCallback", "()V"},
        {"SaveImageAndroidJNI", "org/vellomar/SaveImageAndroidJNI", "taskbarRemoveCallback", "()V"},
        {"GoogleAnalyticsBridge", "org/vellomar/GoogleAnalyticsBridge", "sendScreen",
         "(Ljava/lang/String;)V"},
    };
    const auto kept = keepRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.javaClass) + "." + c.name);
        EXPECT_EQ(JniHost::javaClassName(c.role), c.javaClass);
        // The lookup takes the method name without a class, so one name stands for one signature
        // across all the roles.
        ASSERT_NE(JniHost::signatureOf(c.name), nullptr);
        EXPECT_STREQ(JniHost::signatureOf(c.name), c.signature);
        const auto declared = sourceOf(c.javaClass);
        ASSERT_TRUE(declared.count(c.name));
        // These calls go from C++ into Java, so the Java side must supply a body and not a native
        // declaration.
        EXPECT_FALSE(declared.at(c.name).isNative);
        EXPECT_EQ(declared.at(c.name).signature, c.signature);
        ASSERT_TRUE(kept.count(c.javaClass));
        ASSERT_TRUE(kept.at(c.javaClass).count(c.name));
        EXPECT_EQ(kept.at(c.javaClass).at(c.name).signature, c.signature);
    }
}

TEST(JavaSources, TheManifestNamesClassesThatExist) {
    const std::string manifest = readFile(VELLOMAR_SOURCE_DIR "/platform/android/AndroidManifest.xml");
    for (const char* cls : {"AppActivity", "ShareProvider"}) {
        // The match is literal: the class name must be fully qualified and the attribute written
        // without spaces around the equals sign. The shorthand ".AppActivity" would not be found.
        EXPECT_NE(manifest.find(std::string("android:name=\"org.vellomar.") + cls + "\""), std::string::npos)
            << cls;
        // Empty text stands for a missing file here, as readFile gives the same result for both.
        EXPECT_FALSE(readFile(kJavaDir + "org/vellomar/" + cls + ".java").empty()) << cls;
    }
}

} // namespace
