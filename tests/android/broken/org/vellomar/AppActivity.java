package org.vellomar;

import org.vellomar.test.HostLog;

/** An activity with faults: the bridge must skip each one and keep the game going. */
public class AppActivity {
    private static final AppActivity instance = new AppActivity();

    // Not static.
    public Object getInstance() {
        HostLog.record("AppActivity", "getInstance");
        return instance;
    }

    // An int where the bridge passes a String.
    public static void call_multilang(int id) {
        HostLog.record("AppActivity", "call_multilang", Integer.toString(id));
    }

    // showMore is missing.

    // Returns nothing where the bridge expects the activity object.
    public static void hideMore() {
        HostLog.record("AppActivity", "hideMore");
    }

    public static Object mainScreenTrue() {
        HostLog.record("AppActivity", "mainScreenTrue");
        return instance;
    }

    // Reached on every call, and throws every time.
    public static Object mainScreenFalse() {
        HostLog.record("AppActivity", "mainScreenFalse");
        throw new IllegalStateException("promotion popup not ready");
    }

    public static void showMessage(String title, String text) {
        HostLog.record("AppActivity", "showMessage", title, text);
    }
}
