package org.vellomar;

import android.app.Activity;

/** The activity's base, where an app plugs in its full-screen ads. */
public class BaseActivity extends Activity {
    /** Asked for by the level screen 1 s after each entry. This app shows no ads: nothing to do. */
    public static void showInterstitialAd() {}
}
