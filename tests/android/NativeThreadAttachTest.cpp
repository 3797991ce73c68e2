// Host calls from a thread the VM did not start: the bridge attaches it for the call, finds the app's
// classes through the class loader it was given, and detaches it again. Runs a JVM of its own with
// -Xcheck:jni and the recording host classes.
#include "platform/android/JniHost.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <thread>

namespace {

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

    jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/util/List;");
    jobject calls = env->CallStaticObjectMethod(log, take);
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(javaString(env, calls), "[0.000 AppActivity.call_multilang(13), 0.000 SaveImageAndroidJNI.resumeCallback()]");
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(log);
    host.detach(env);
    vm->DestroyJavaVM();
}

} // namespace
