#pragma once
#include "HostBridge.h"

#include <jni.h>

#include <map>
#include <mutex>
#include <string>

// The host on Android: each host class role is a Java class of one package, each host method a static
// Java method called over JNI with the signature its name implies. A class or method the app lacks, a
// method with another signature, or a Java exception from the call is cleared, logged once and makes
// the call a no-op. Calls take the calling thread's JNIEnv, attaching the thread when it has none.
class JniHost : public HostBridge {
public:
    // Every host class lives in this package.
    static constexpr const char* kPackage = "org/vellomar/";

    // How the bridge calls a host method: its JNI signature and its String arguments.
    struct Signature {
        const char* name;
        const char* jni;
        int strings;
        bool returnsObject; // the activity object, dropped at once
    };

    JniHost() = default;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // The VM and the class loader (a global reference, or null for FindClass) that finds the app's
    // classes: FindClass on a thread the app did not start sees only the system classes.
    void attach(JavaVM* vm, jobject classLoader);
    // Releases every global reference; calls are no-ops afterwards.
    void detach(JNIEnv* env);

    Method findMethod(const std::string& hostClass, const std::string& name) override;

    // "org/vellomar/AppActivity" for the activity role; "" for a role this host does not know.
    static std::string javaClassName(const std::string& hostClass);
    // JNI signature of a host method, null for a name the game never calls.
    static const char* signatureOf(const std::string& name);

    // A local reference to the app class `javaName` ("org/vellomar/X"), or null with the VM's exception
    // cleared.
    jclass loadClass(JNIEnv* env, const std::string& javaName);

private:
    struct Entry {
        std::string label;    // "org/vellomar/AppActivity.showMore"
        jclass cls = nullptr; // global reference
        jmethodID method = nullptr;
        const Signature* signature = nullptr;
        bool loggedThrow = false;
        bool loggedArgs = false;
    };

    jclass classFor(JNIEnv* env, const std::string& hostClass); // global reference or null
    Method bind(Entry& entry);
    void call(Entry& entry, const Arguments& args);

    // Guards the tables only; no JNI call that can run Java code is made while it is held.
    std::recursive_mutex mutex_;
    JavaVM* vm_ = nullptr;
    jobject loader_ = nullptr;
    std::map<std::string, jclass> classes_; // by role; null: missing (logged)
    std::map<std::string, Entry> methods_;  // by "role.name"; method null: missing (logged)
};

// The calling thread's JNIEnv, attached for the scope when it was not.
class ScopedJniEnv {
public:
    explicit ScopedJniEnv(JavaVM* vm);
    ~ScopedJniEnv();
    ScopedJniEnv(const ScopedJniEnv&) = delete;
    ScopedJniEnv& operator=(const ScopedJniEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Clears the pending Java exception and returns its text ("" when none was pending).
std::string takeJavaException(JNIEnv* env);
