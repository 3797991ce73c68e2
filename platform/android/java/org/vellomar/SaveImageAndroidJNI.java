package org.vellomar;

import android.content.Intent;
import android.net.Uri;
import android.util.Log;

/**
 * The bridge class: host methods the game calls, and the game's callbacks, which the host may call on
 * any thread (each runs on the GL thread at the start of a coming frame).
 */
public final class SaveImageAndroidJNI {
    private SaveImageAndroidJNI() {}

    /** Shares the screenshot the game wrote into the files folder, through {@link ShareProvider}. */
    public static void Open_Share_Sheet(String file) {
        AppActivity a = AppActivity.current();
        if (a == null || !ShareProvider.FILE.equals(file)) {
            Log.w(AppActivity.TAG, "share: nothing to share for " + file);
            return;
        }
        a.runOnUiThread(() -> {
            Intent send = new Intent(Intent.ACTION_SEND)
                    .setType("image/png")
                    .putExtra(Intent.EXTRA_STREAM, Uri.parse("content://" + ShareProvider.AUTHORITY + "/" + file))
                    .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
            try {
                a.startActivity(Intent.createChooser(send, null));
                saveShareCallback();
            } catch (RuntimeException e) {
                Log.w(AppActivity.TAG, "share: " + e);
            }
        });
    }

    /** A second foreground without a background between: the app's language-change hook. */
    public static void resumeCallback() {
        Log.i(AppActivity.TAG, "resumed without a background step");
    }

    /** The banner height came while no scene runs. */
    public static void taskbarRemoveCallback() {
        Log.i(AppActivity.TAG, "banner height before the first scene");
    }

    /** The banner's height in percent of the screen, decimal text 0..99. */
    public static native void ScaleMyView(String n);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();
}
