package org.vellomar;

import org.vellomar.test.HostLog;

/** The JNI bridge class: host methods the game calls, and the game's callbacks the host calls. */
public class SaveImageAndroidJNI {
    public static void Open_Share_Sheet(String file) {
        HostLog.record("SaveImageAndroidJNI", "Open_Share_Sheet", file);
    }

    public static void resumeCallback() {
        HostLog.record("SaveImageAndroidJNI", "resumeCallback");
    }

    public static void taskbarRemoveCallback() {
        HostLog.record("SaveImageAndroidJNI", "taskbarRemoveCallback");
    }

    public static native void ScaleMyView(String n);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();
}
