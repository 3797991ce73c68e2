package org.vellomar;

import org.vellomar.test.HostLog;

/** The host activity's static methods, recording each call. */
public class AppActivity {
    private static final AppActivity instance = new AppActivity();

    public static Object getInstance() {
        HostLog.record("AppActivity", "getInstance");
        return instance;
    }

    public static void call_multilang(String id) {
        HostLog.record("AppActivity", "call_multilang", id);
    }

    public static Object showMore() {
        HostLog.record("AppActivity", "showMore");
        return instance;
    }

    public static Object hideMore() {
        HostLog.record("AppActivity", "hideMore");
        return instance;
    }

    public static Object mainScreenTrue() {
        HostLog.record("AppActivity", "mainScreenTrue");
        return instance;
    }

    public static Object mainScreenFalse() {
        HostLog.record("AppActivity", "mainScreenFalse");
        return instance;
    }

    public static void showMessage(String title, String text) {
        HostLog.record("AppActivity", "showMessage", title, text);
    }
}
