// Host calls from a thread the VM did not start: the bridge attaches it for the call, finds the app's
// classes through the class loader it was given, and detaches it again. Runs a JVM of its own with
// -Xcheck:jni and the recording host classes.
#include "platform/android/JniHost.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

JniHost* gHost = nullptr;

// Probe.lookUpFromAnotherThread, called from a host class's static initializer: a second thread's
// lookup must not wait for the initializer, which waits for it.
jboolean lookUpFromAnotherThread(JNIEnv*, jclass) {
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    std::thread([done] {
        done->set_value(static_cast<bool>(gHost->findMethod("AppActivity", "showMore")));
    }).detach();
    return result.wait_for(std::chrono::seconds(10)) == std::future_status::ready && result.get() ? JNI_TRUE
                                                                                                  : JNI_FALSE;
}

std::string javaString(JNIEnv* env, jobject o) {
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallObjectMethod(o, toString));
    if (env->ExceptionCheck() || !text) return "(toString threw)";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(objectClass);
    return out;
}

TEST(NativeThreadAttach, HostCallsFromANativeThreadAttachAndDetach) {
    std::string classPath = "-Djava.class.path=" VELLOMAR_HOST_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 2;
    args.options = options;
    JavaVM* vm = nullptr;
    void* envp = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &envp, &args), JNI_OK);
    auto* env = static_cast<JNIEnv*>(envp);

    // The loader of the app's classes, as JNI_OnLoad takes it from VellomarNative's.
    jclass log = env->FindClass("org/vellomar/test/HostLog");
    ASSERT_NE(log, nullptr);
    jclass classClass = env->FindClass("java/lang/Class");
    jobject loader = env->CallObjectMethod(
        log, env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;"));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(loader, nullptr);
    JniHost host;
    host.attach(vm, env->NewGlobalRef(loader));

    jint before = 0, lookedUp = 0, after = 0;
    std::thread native([&] {
        void* e = nullptr;
        before = vm->GetEnv(&e, JNI_VERSION_1_6);
        HostBridge::Method language = host.findMethod("AppActivity", "call_multilang");
        HostBridge::Method resume = host.findMethod("SaveImageAndroidJNI", "resumeCallback");
        if (language) language({"13"});
        if (resume) resume({});
        // A lookup alone attaches too, and lets go.
        lookedUp = host.findMethod("AppActivity", "showMore") ? JNI_OK : JNI_ERR;
        after = vm->GetEnv(&e, JNI_VERSION_1_6);
    });
    native.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(lookedUp, JNI_OK);
    EXPECT_EQ(after, JNI_EDETACHED) << "the thread was left attached";

    // A class whose initializer waits for a lookup on another thread.
    jclass probe = env->FindClass("org/vellomar/test/Probe");
    ASSERT_NE(probe, nullptr);
    JNINativeMethod probeNative{const_cast<char*>("lookUpFromAnotherThread"), const_cast<char*>("()Z"),
                                reinterpret_cast<void*>(lookUpFromAnotherThread)};
    ASSERT_EQ(env->RegisterNatives(probe, &probeNative, 1), JNI_OK);
    gHost = &host;
    EXPECT_TRUE(host.findMethod("GoogleAnalyticsBridge", "sendScreen"));
    EXPECT_TRUE(env->GetStaticBooleanField(probe, env->GetStaticFieldID(probe, "otherThreadLookedUp", "Z")))
        << "the lookup on the other thread waited for the class's initializer";
    env->DeleteLocalRef(probe);

    jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/util/List;");
    jobject calls = env->CallStaticObjectMethod(log, take);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(javaString(env, calls),
              "[0.000 AppActivity.call_multilang(13), 0.000 SaveImageAndroidJNI.resumeCallback()]");
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(log);
    host.detach(env);
    vm->DestroyJavaVM();
}

} // namespace
