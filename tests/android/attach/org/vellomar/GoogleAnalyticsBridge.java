package org.vellomar;

import org.vellomar.test.HostLog;
import org.vellomar.test.Probe;

/** An analytics class whose static initializer waits for a host lookup made on another thread. */
public class GoogleAnalyticsBridge {
    static {
        Probe.otherThreadLookedUp = Probe.lookUpFromAnotherThread();
    }

    public static void sendScreen(String name) {
        HostLog.record("GoogleAnalyticsBridge", "sendScreen", name);
    }
}
