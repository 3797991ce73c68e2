/*
 * Lets the game call static Java methods by name. A lookup translates the host class to a Java
 * class, takes the signature from a fixed table and caches the outcome, failures included, so a
 * missing class or method is logged once. The function it returns turns strings into Java strings,
 * makes the call and clears what Java throws. One recursive mutex guards the caches and is
 * released whenever Java code runs. Lookups yield nothing before attach, and functions handed out
 * must not be used after detach, which frees the entries they point to.
 */
#include "JniHost.h"

#include "JniText.h"

#include "engine/core/Log.h"

#include <iterator>
#include <vector>

namespace {

constexpr const char* kObjectResult = "()Ljava/lang/Object;";
constexpr const char* kOneString = "(Ljava/lang/String;)V";

struct Role {
    const char* hostClass;
    const char* javaName;
};

// One table: host class role to Java class, all in JniHost::kPackage.
constexpr Role kRoles[] = {
    {hostclass::kActivity, "AppActivity"},
    {hostclass::kBaseActivity, "BaseActivity"},
    {hostclass::kJniBridge, "SaveImageAndroidJNI"},
    {hostclass::kAnalytics, "GoogleAnalyticsBridge"},
};

// Host methods by name, with the signature each takes on the Java side.
constexpr JniHost::Signature kSignatures[] = {
    {"getInstance", kObjectResult, 0, true},
    {"showMore", kObjectResult, 0, true},
    {"hideMore", kObjectResult, 0, true},
    {"mainScreenTrue", kObjectResult, 0, true},
    {"mainScreenFalse", kObjectResult, 0, true},
    {"call_multilang", kOneString, 1, false},
    {"Open_Share_Sheet", kOneString, 1, false},
    {"sendScreen", kOneString, 1, false},
    {"showMessage", "(Ljava/lang/String;Ljava/lang/String;)V", 2, false},
    {"showInterstitialAd", "()V", 0, false},
    {"resumeCallback", "()V", 0, false},
    {"taskbarRemoveCallback", "()V", 0, false},
};

const JniHost::Signature* findSignature(const std::string& name) {
    for (const JniHost::Signature& s : kSignatures)
        if (name == s.name) return &s;
    return nullptr;
}

// True when `cls` declares any method called `name` (to tell a wrong signature from a missing method).
bool declaresMethodNamed(JNIEnv* env, jclass cls, const std::string& name) {
    bool found = false;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass methodClass = classClass ? env->FindClass("java/lang/reflect/Method") : nullptr;
    jmethodID declared =
        methodClass ? env->GetMethodID(classClass, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;")
                    : nullptr;
    jmethodID getName = declared ? env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;") : nullptr;
    auto methods = getName ? static_cast<jobjectArray>(env->CallObjectMethod(cls, declared)) : nullptr;
    if (methods && !env->ExceptionCheck()) {
        const jsize n = env->GetArrayLength(methods);
        for (jsize i = 0; i < n && !found; ++i) {
            jobject m = env->GetObjectArrayElement(methods, i);
            if (!m || env->ExceptionCheck()) break;
            auto text = static_cast<jstring>(env->CallObjectMethod(m, getName));
            bool readable = !env->ExceptionCheck();
            if (readable && text) {
                std::string s;
                readable = jnitext::fromJava(env, text, s);
                found = readable && s == name;
            }
            if (text) env->DeleteLocalRef(text);
            env->DeleteLocalRef(m);
            if (!readable) break;
        }
    }
    env->ExceptionClear();
    if (methods) env->DeleteLocalRef(methods);
    if (classClass) env->DeleteLocalRef(classClass);
    if (methodClass) env->DeleteLocalRef(methodClass);
    return found;
}

} // namespace

// Attaches the thread only when the VM does not know it yet, and remembers that, so the destructor
// undoes just its own attachment. A nested scope on the same thread gets JNI_OK and leaves the
// outer one attached. With a null vm or a failed attach there is no environment, so callers must
// check for null.
ScopedJniEnv::ScopedJniEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    const jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (status == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**.
        if (vm_->AttachCurrentThread(&env_, nullptr) == JNI_OK) attached_ = true;
#else
        if (vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
            attached_ = true;
        }
#endif
    }
}

ScopedJniEnv::~ScopedJniEnv() {
    if (attached_) vm_->DetachCurrentThread();
}

std::string takeJavaException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    // The exception must be cleared before the lookups below, as JNI allows hardly any call while
    // one is pending.
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (described && !jnitext::fromJava(env, described, text)) {
        env->ExceptionClear();
    }
    if (described) env->DeleteLocalRef(described);
    if (objectClass) env->DeleteLocalRef(objectClass);
    env->DeleteLocalRef(thrown);
    return text;
}

void JniHost::attach(JavaVM* vm, jobject classLoader) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    vm_ = vm;
    loader_ = classLoader;
}

void JniHost::detach(JNIEnv* env) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Failed lookups are cached as null classes, hence the check before each delete. With vm_ null
    // again, later findMethod calls return an empty method.
    for (auto& [role, cls] : classes_)
        if (cls) env->DeleteGlobalRef(cls);
    classes_.clear();
    methods_.clear();
    if (loader_) env->DeleteGlobalRef(loader_);
    loader_ = nullptr;
    vm_ = nullptr;
}

std::string JniHost::javaClassName(const std::string& hostClass) {
    for (const Role& r : kRoles)
        if (hostClass == r.hostClass) return std::string(kPackage) + r.javaName;
    return "";
}

const char* JniHost::signatureOf(const std::string& name) {
    const Signature* s = findSignature(name);
    return s ? s->jni : nullptr;
}

// Returns a local reference that the caller deletes, or null with the exception cleared.
jclass JniHost::loadClass(JNIEnv* env, const std::string& javaName) {
    if (!loader_) {
        jclass cls = env->FindClass(javaName.c_str());
        if (!cls) env->ExceptionClear();
        return cls;
    }
    // ClassLoader.loadClass wants dots where FindClass wants slashes: "java/lang/String" becomes
    // "java.lang.String".
    std::string dotted = javaName;
    for (char& c : dotted)
        if (c == '/') c = '.';
    // Each step only when the one before left no exception pending.
    jclass loaderClass = env->GetObjectClass(loader_);
    jmethodID load = loaderClass
                         ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                         : nullptr;
    jstring name = load ? jnitext::toJava(env, dotted) : nullptr;
    jclass cls = name ? static_cast<jclass>(env->CallObjectMethod(loader_, load, name)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        cls = nullptr;
    }
    if (name) env->DeleteLocalRef(name);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    return cls;
}

// Returns a global reference owned by the cache, so callers must not delete it. Null is cached as
// well: a missing class is not looked up again until detach empties the cache.
jclass JniHost::classFor(JNIEnv* env, const std::string& hostClass) {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        auto it = classes_.find(hostClass);
        if (it != classes_.end()) return it->second;
    }
    jclass global = nullptr;
    std::string missing;
    const std::string javaName = javaClassName(hostClass);
    if (javaName.empty()) {
        missing = "JniHost: no Java class for the host class \"" + hostClass + "\"; its calls are no-ops";
    } else if (jclass local = loadClass(env, javaName)) {
        // A local reference is valid only on this thread and until it returns to Java; the cache
        // serves all threads.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    } else {
        missing = "JniHost: the Java class " + javaName + " is missing; its calls are no-ops";
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // emplace settles a race between two lookups: the first to arrive keeps its reference and
    // logs, the other takes the stored one.
    const auto [it, added] = classes_.emplace(hostClass, global);
    if (!added) {
        // Another thread looked it up meanwhile and has said what there was to say.
        if (global) env->DeleteGlobalRef(global);
        return it->second;
    }
    if (!missing.empty()) engine::log("%s", missing.c_str());
    return global;
}

HostBridge::Method JniHost::findMethod(const std::string& hostClass, const std::string& name) {
    const std::string key = hostClass + "." + name;
    JavaVM* vm = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Nothing is cached before attach, so the same lookup can succeed later.
        if (!vm_) return {};
        auto it = methods_.find(key);
        if (it != methods_.end()) return bind(it->second);
        vm = vm_;
    }
    // Looked up without the lock: finding a class and its method runs the class's static initializer,
    // which may call the game or wait for a thread that is calling the host.
    Entry entry;
    entry.signature = findSignature(name);
    const std::string javaName = javaClassName(hostClass);
    entry.label = (javaName.empty() ? hostClass : javaName) + "." + name;
    ScopedJniEnv env(vm);
    if (!env.get()) {
        // Not cached: the next call from a thread with a JNIEnv may succeed.
        engine::log("JniHost: no JNIEnv for %s; no-op", entry.label.c_str());
        return {};
    }
    std::string problem;
    jclass cls = classFor(env.get(), hostClass);
    if (!entry.signature) {
        problem = "JniHost: " + entry.label + " is not a host method this bridge knows; no-op";
    } else if (cls) {
        // The signature must match exactly and the method must be static; otherwise a
        // NoSuchMethodError is left pending.
        entry.method = env.get()->GetStaticMethodID(cls, name.c_str(), entry.signature->jni);
        if (!entry.method) {
            const std::string why = takeJavaException(env.get());
            // rfind with position 0 tests only the start of the text. A NoSuchMethodError goes on
            // to the check for a method of that name with another signature; anything else, such
            // as an ExceptionInInitializerError from the class's static initializer, is logged
            // with its own text.
            if (why.rfind("java.lang.NoSuchMethodError", 0) != 0)
                problem = "JniHost: " + entry.label + " cannot be looked up (" + why + "); calls are no-ops";
            else if (declaresMethodNamed(env.get(), cls, name))
                problem = "JniHost: " + entry.label + " is not a static method of signature \"" +
                          entry.signature->jni + "\"; calls are no-ops";
            else
                problem = "JniHost: " + entry.label + " is missing; calls are no-ops";
        }
    }
    // For a known method name on a missing class, classFor has done the logging, so problem stays
    // empty and the entry is stored without a method.
    entry.cls = entry.method ? cls : nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto [it, added] = methods_.emplace(key, std::move(entry));
    if (added && !problem.empty()) engine::log("%s", problem.c_str());
    return bind(it->second);
}

HostBridge::Method JniHost::bind(Entry& entry) {
    // A failed lookup gives an empty method rather than one that does nothing.
    if (!entry.method) return {};
    Entry* e = &entry;
    // The lambda keeps a pointer into methods_, so entries must stay at their address while others
    // are added.
    return [this, e](const Arguments& args) { call(*e, args); };
}

void JniHost::call(Entry& entry, const Arguments& args) {
    JavaVM* vm = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        vm = vm_;
        // Checked before the values are built, because Java reads exactly as many as the signature
        // names. showMessage takes 2, so a call with 1 string is logged the first time and dropped
        // each time.
        if (vm && args.size() != static_cast<size_t>(entry.signature->strings)) {
            if (!entry.loggedArgs)
                engine::log("JniHost: %s takes %d strings, not %zu; no-op", entry.label.c_str(),
                            entry.signature->strings, args.size());
            entry.loggedArgs = true;
            return;
        }
    }
    if (!vm) return;
    ScopedJniEnv scoped(vm);
    JNIEnv* env = scoped.get();
    if (!env) {
        engine::log("JniHost: no JNIEnv for %s; no-op", entry.label.c_str());
        return;
    }
    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    bool ok = true;
    for (size_t i = 0; i < args.size() && ok; ++i) {
        jstring s = jnitext::toJava(env, args[i]);
        if (!s) {
            // The failed conversion leaves an OutOfMemoryError pending; the Java call is skipped
            // and takeJavaException below clears and reports it.
            ok = false;
            break;
        }
        strings.push_back(s);
        values[i].l = s;
    }
    std::string thrown;
    if (ok) {
        if (entry.signature->returnsObject) {
            jobject result = env->CallStaticObjectMethodA(entry.cls, entry.method, values.data());
            if (result) env->DeleteLocalRef(result);
        } else {
            env->CallStaticVoidMethodA(entry.cls, entry.method, values.data());
        }
    }
    // Cleared before anything else: returning to Java with it pending would throw it there, and
    // further JNI calls would not be allowed.
    thrown = takeJavaException(env);
    for (jstring s : strings)
        env->DeleteLocalRef(s);
    if (thrown.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Only the first throw of each method is logged, which keeps a call made every frame from
    // flooding the log.
    if (!entry.loggedThrow)
        engine::log("JniHost: %s threw %s; cleared, the game goes on", entry.label.c_str(), thrown.c_str());
    entry.loggedThrow = true;
}
