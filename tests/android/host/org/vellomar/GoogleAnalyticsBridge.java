package org.vellomar;

import org.vellomar.test.HostLog;

public class GoogleAnalyticsBridge {
    public static void sendScreen(String name) {
        HostLog.record("GoogleAnalyticsBridge", "sendScreen", name);
    }
}
