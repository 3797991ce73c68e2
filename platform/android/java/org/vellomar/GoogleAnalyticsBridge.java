package org.vellomar;

import android.util.Log;

/** Screen names for analytics; without an analytics service they go to the log. */
public final class GoogleAnalyticsBridge {
    private GoogleAnalyticsBridge() {}

    public static void sendScreen(String name) {
        Log.i(AppActivity.TAG, "screen " + name);
    }
}
