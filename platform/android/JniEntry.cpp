// The library's JNI face: the entry points of org.vellomar.VellomarNative that the activity drives, and
// the host's native callbacks on the bridge class, both registered when the library is loaded.

#include "JniEntry.h"

#include "AndroidGame.h"
#include "JniHost.h"
#include "JniText.h"
#include "TraceBuffer.h"

#include "demoClass.h"

#include "engine/core/Log.h"

#include <jni.h>

#include <iterator>
#include <string>

namespace {

constexpr const char* kNativeClass = "org/vellomar/VellomarNative";

// Built on first use and shared by nativeCreate, JNI_OnLoad and JNI_OnUnload. The game receives
// its address, which stays valid because a function-local static lives until the process exits or
// the library is unloaded.
JniHost& host() {
    static JniHost h;
    return h;
}

// False when `s` is not null and could not be read: the VM is out of memory and its OutOfMemoryError
// is pending, so the caller returns to Java at once, calling nothing more.
bool text(JNIEnv* env, jstring s, std::string& out) { return !s || jnitext::fromJava(env, s, out); }

// VellomarNative

jboolean nativeCreate(JNIEnv* env, jclass, jstring assets, jstring data, jstring language, jint width,
                      jint height) {
    // text() accepts a null string and leaves its output empty, so without this check a null
    // folder would reach create as "". A null language is let through and arrives that way.
    if (!assets || !data) {
        engine::log("create: the asset folder and the writable folder must not be null");
        return JNI_FALSE;
    }
    std::string assetsDir, dataDir, languageCode;
    if (!text(env, assets, assetsDir) || !text(env, data, dataDir) || !text(env, language, languageCode))
        return JNI_FALSE;
    return AndroidGame::instance().create(assetsDir, dataDir, languageCode, width, height, &host())
               ? JNI_TRUE
               : JNI_FALSE;
}

void nativeDestroy(JNIEnv*, jclass) { AndroidGame::instance().destroy(); }

void nativeSurfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    AndroidGame::instance().surfaceChanged(width, height);
}

void nativeFrame(JNIEnv*, jclass, jfloat seconds) { AndroidGame::instance().frame(seconds); }

void nativeTouchBegan(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGame::instance().touch(engine::TouchPhase::Began, id, x, y);
}

void nativeTouchMoved(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGame::instance().touch(engine::TouchPhase::Moved, id, x, y);
}

void nativeTouchEnded(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGame::instance().touch(engine::TouchPhase::Ended, id, x, y);
}

void nativeTouchCancelled(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    AndroidGame::instance().touch(engine::TouchPhase::Cancelled, id, x, y);
}

void nativeBackKey(JNIEnv*, jclass) { AndroidGame::instance().backKey(); }

void nativePause(JNIEnv*, jclass) { AndroidGame::instance().pause(); }

void nativeResume(JNIEnv*, jclass) { AndroidGame::instance().resume(); }

// Java has no unsigned int, so the seed keeps its bits and changes its reading: -1 from Java
// becomes 4294967295.
void nativeSeedRandom(JNIEnv*, jclass, jint seed) {
    AndroidGame::instance().seedRandom(static_cast<uint32_t>(seed));
}

jstring nativeRunningScene(JNIEnv* env, jclass) {
    return jnitext::toJava(env, AndroidGame::instance().runningScene());
}

jobjectArray nativeTakeTrace(JNIEnv* env, jclass) {
    const std::vector<std::string> lines = TraceBuffer::instance().take();
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!out) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring s = jnitext::toJava(env, lines[i]);
        if (!s) return nullptr; // out of memory: the OutOfMemoryError is thrown in Java
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        // The array now holds the string. Dropping the local reference each round keeps a long
        // trace from filling the local reference table, which is otherwise freed only on return to
        // Java.
        env->DeleteLocalRef(s);
    }
    return out;
}

// The host's callbacks: any thread; each runs on the engine thread at the start of the next frame.

void nativeScaleMyView(JNIEnv* env, jclass, jstring n) {
    std::string value;
    if (!n) {
        AndroidGame::instance().post([] { engine::log("ScaleMyView: null string ignored"); });
        return;
    }
    if (!text(env, n, value)) return;
    // The lambda owns a copy of the text, because env and n are valid only during this call while
    // the lambda runs in a later frame.
    AndroidGame::instance().post([value] { ScaleMyView(value); });
}

void nativeIsAdColonyAdAvailable(JNIEnv*, jclass) {
    AndroidGame::instance().post([] { isAdColonyAdAvailable(); });
}

void nativeAdColonyVideoShown(JNIEnv*, jclass) {
    AndroidGame::instance().post([] { AdColonyVideoShown(); });
}

void nativeSaveShareCallback(JNIEnv*, jclass) {
    AndroidGame::instance().post([] { saveShareCallback(); });
}

// JNINativeMethod stores each function as void*, whatever its parameters. The cast drops the type,
// so the compiler cannot check a table row against its function.
template <typename F> void* fn(F f) { return reinterpret_cast<void*>(f); }

// Each row must agree with both the Java declaration and the C++ parameters after JNIEnv* and
// jclass. For example "(IFF)V" stands for jint, jfloat, jfloat and a void result, as in
// nativeTouchBegan. A changed parameter needs its signature changed here and in Java as well.
const JNINativeMethod kEntryPoints[] = {
    {const_cast<char*>("create"),
     const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)Z"), fn(nativeCreate)},
    {const_cast<char*>("destroy"), const_cast<char*>("()V"), fn(nativeDestroy)},
    {const_cast<char*>("surfaceChanged"), const_cast<char*>("(II)V"), fn(nativeSurfaceChanged)},
    {const_cast<char*>("frame"), const_cast<char*>("(F)V"), fn(nativeFrame)},
    {const_cast<char*>("touchBegan"), const_cast<char*>("(IFF)V"), fn(nativeTouchBegan)},
    {const_cast<char*>("touchMoved"), const_cast<char*>("(IFF)V"), fn(nativeTouchMoved)},
    {const_cast<char*>("touchEnded"), const_cast<char*>("(IFF)V"), fn(nativeTouchEnded)},
    {const_cast<char*>("touchCancelled"), const_cast<char*>("(IFF)V"), fn(nativeTouchCancelled)},
    {const_cast<char*>("backKey"), const_cast<char*>("()V"), fn(nativeBackKey)},
    {const_cast<char*>("pause"), const_cast<char*>("()V"), fn(nativePause)},
    {const_cast<char*>("resume"), const_cast<char*>("()V"), fn(nativeResume)},
    {const_cast<char*>("seedRandom"), const_cast<char*>("(I)V"), fn(nativeSeedRandom)},
    {const_cast<char*>("runningScene"), const_cast<char*>("()Ljava/lang/String;"), fn(nativeRunningScene)},
    {const_cast<char*>("takeTrace"), const_cast<char*>("()[Ljava/lang/String;"), fn(nativeTakeTrace)},
};

const JNINativeMethod kCallbacks[] = {
    {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"), fn(nativeScaleMyView)},
    {const_cast<char*>("isAdColonyAdAvailable"), const_cast<char*>("()V"), fn(nativeIsAdColonyAdAvailable)},
    {const_cast<char*>("AdColonyVideoShown"), const_cast<char*>("()V"), fn(nativeAdColonyVideoShown)},
    {const_cast<char*>("saveShareCallback"), const_cast<char*>("()V"), fn(nativeSaveShareCallback)},
};

} // namespace

// Reads the same two tables that JNI_OnLoad registers from, so a row added there shows up here
// without another edit. It makes no JNI call and needs no VM.
std::vector<jnientry::Registration> jnientry::registrations() {
    std::vector<Registration> out;
    for (const JNINativeMethod& m : kEntryPoints)
        out.push_back({kNativeClass, m.name, m.signature});
    for (const JNINativeMethod& m : kCallbacks)
        out.push_back({JniHost::javaClassName(hostclass::kJniBridge), m.name, m.signature});
    return out;
}

namespace {

// One at a time, so a method the Java class does not declare costs only that method.
template <size_t N>
void registerEach(JNIEnv* env, jclass cls, const std::string& className,
                  const JNINativeMethod (&methods)[N]) {
    for (const JNINativeMethod& m : methods) {
        if (env->RegisterNatives(cls, &m, 1) == JNI_OK) continue;
        // A failed registration leaves a NoSuchMethodError pending, and the next RegisterNatives
        // must not be called until it is cleared.
        env->ExceptionClear();
        engine::log("JNI: %s does not declare static native %s%s; it cannot be called", className.c_str(),
                    m.name, m.signature);
    }
}

// The class loader that loaded `cls`, as a global reference; null for the boot loader.
jobject classLoaderOf(JNIEnv* env, jclass cls) {
    jclass classClass = env->GetObjectClass(cls);
    jmethodID get = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = get ? env->CallObjectMethod(cls, get) : nullptr;
    // Covers a failed lookup as well as a throwing call; both leave loader null, which the caller
    // treats like the boot loader.
    env->ExceptionClear();
    env->DeleteLocalRef(classClass);
    if (!loader) return nullptr;
    // The local reference ends with JNI_OnLoad, but the host uses the loader long after, from
    // other threads too. JniHost::detach deletes the global one.
    jobject global = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    return global;
}

} // namespace

// Runs once on the thread that loads the library. A missing class is logged and the load still
// succeeds; only an unavailable JNI 1.6 environment makes it fail.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    void* envp = nullptr;
    if (vm->GetEnv(&envp, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    auto* env = static_cast<JNIEnv*>(envp);
    TraceBuffer::instance().attach();

    jobject loader = nullptr;
    // FindClass works here because the VM resolves it with the loader of the class that loaded
    // this library. A thread attached from native code would get the system loader, which does not
    // know the app's classes, hence the loader saved for later lookups.
    if (jclass native = env->FindClass(kNativeClass)) {
        loader = classLoaderOf(env, native);
        registerEach(env, native, kNativeClass, kEntryPoints);
        env->DeleteLocalRef(native);
    } else {
        env->ExceptionClear();
        engine::log("JNI: the class %s is missing; nothing can drive the game", kNativeClass);
    }
    // Must come before loadClass, which goes through the loader set here. With a null loader it
    // falls back to FindClass.
    host().attach(vm, loader);

    const std::string bridgeName = JniHost::javaClassName(hostclass::kJniBridge);
    if (jclass bridge = host().loadClass(env, bridgeName)) {
        registerEach(env, bridge, bridgeName, kCallbacks);
        env->DeleteLocalRef(bridge);
    } else {
        engine::log("JNI: the bridge class %s is missing; the host cannot call back", bridgeName.c_str());
    }
    return JNI_VERSION_1_6;
}

// The game ends first because it was given the host's address; detach then drops the VM pointer
// and the references its calls rely on.
extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) {
    AndroidGame::instance().shutdown();
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) host().detach(static_cast<JNIEnv*>(env));
    TraceBuffer::instance().detach();
}
