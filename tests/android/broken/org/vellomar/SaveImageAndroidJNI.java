package org.vellomar;

import org.vellomar.test.HostLog;

/** The bridge class without the saveShareCallback native. GoogleAnalyticsBridge is missing altogether. */
public class SaveImageAndroidJNI {
    public static void Open_Share_Sheet(String file) {
        HostLog.record("SaveImageAndroidJNI", "Open_Share_Sheet", file);
    }

    // Calls back into the game while the game is running its foreground step.
    public static void resumeCallback() {
        HostLog.record("SaveImageAndroidJNI", "resumeCallback");
        VellomarNative.frame(1f / 60);
        VellomarNative.destroy();
    }

    public static void taskbarRemoveCallback() {
        HostLog.record("SaveImageAndroidJNI", "taskbarRemoveCallback");
    }

    public static native void ScaleMyView(String n);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();
}
