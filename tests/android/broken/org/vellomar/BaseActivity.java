package org.vellomar;

import org.vellomar.test.HostLog;

public class BaseActivity {
    public static void showInterstitialAd() {
        HostLog.record("BaseActivity", "showInterstitialAd");
    }
}
