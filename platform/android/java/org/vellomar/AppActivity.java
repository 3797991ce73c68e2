package org.vellomar;

import android.app.AlertDialog;
import android.content.Context;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.util.Log;
import android.view.MotionEvent;
import android.view.View;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The game's activity: a GL surface whose thread runs the whole engine, and the host methods the
 * game calls (static, looked up by name from native code; proguard-rules.pro keeps them).
 *
 * <p>The UI thread never runs the engine: life-cycle steps go to the GL thread with queueEvent;
 * touches and the back key go straight to the native queue, which never waits for a frame.
 */
public class AppActivity extends BaseActivity {
    static {
        System.loadLibrary("vellomar_android_host");
    }

    static final String TAG = "Vellomar";
    private static volatile AppActivity current;

    private GLSurfaceView view;
    private final Renderer renderer = new Renderer();
    private OnBackInvokedCallback backCallback;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        current = this;
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(8, 8, 8, 8, 24, 8); // the game's context attributes
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(renderer);
        view.setOnTouchListener(this::onTouch);
        setContentView(view);

        final Context app = getApplicationContext();
        final String data = getFilesDir().getPath();
        final String language = Locale.getDefault().getLanguage();
        DisplayMetrics m = getResources().getDisplayMetrics();
        final int width = m.widthPixels, height = m.heightPixels;
        // Unpacking the assets runs on the GL thread too: the first frame waits for it, the UI does not.
        view.queueEvent(() -> {
            File assets;
            try {
                assets = unpackAssets(app);
            } catch (IOException e) {
                Log.e(TAG, "cannot unpack the game's assets: " + e);
                return;
            }
            if (!VellomarNative.create(assets.getPath(), data, language, width, height))
                Log.e(TAG, "the game did not start; see the lines above");
        });

        if (Build.VERSION.SDK_INT >= 33) {
            backCallback = VellomarNative::backKey;
            getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                    OnBackInvokedDispatcher.PRIORITY_DEFAULT, backCallback);
        }
    }

    /** The back key below API 33; from 33 on the dispatcher's callback gets it instead. */
    @Override
    @SuppressWarnings("deprecation")
    public void onBackPressed() {
        VellomarNative.backKey();
    }

    @Override
    protected void onPause() {
        super.onPause();
        // Queued before the view pauses: the GL thread runs the background step (and its save) first.
        view.queueEvent(VellomarNative::pause);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(() -> {
            renderer.restartClock();
            VellomarNative.resume();
        });
    }

    @Override
    protected void onDestroy() {
        // A paused GL thread still runs queued events; it ends only when the view leaves the window,
        // after this method, so the game ends on the thread that ran it.
        CountDownLatch ended = new CountDownLatch(1);
        view.queueEvent(() -> {
            VellomarNative.destroy();
            ended.countDown();
        });
        try {
            if (!ended.await(2, TimeUnit.SECONDS)) Log.w(TAG, "the GL thread did not end the game within 2 s");
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        if (backCallback != null) getOnBackInvokedDispatcher().unregisterOnBackInvokedCallback(backCallback);
        if (current == this) current = null;
        super.onDestroy();
    }

    private boolean onTouch(View v, MotionEvent e) {
        switch (e.getActionMasked()) {
        case MotionEvent.ACTION_DOWN:
        case MotionEvent.ACTION_POINTER_DOWN: {
            int i = e.getActionIndex();
            VellomarNative.touchBegan(e.getPointerId(i), e.getX(i), e.getY(i));
            break;
        }
        case MotionEvent.ACTION_MOVE:
            // One event batches the samples since the last one: each is a move, oldest first, so that
            // rubbing goes as fast on every device's input rate.
            for (int h = 0; h < e.getHistorySize(); ++h)
                for (int p = 0; p < e.getPointerCount(); ++p)
                    VellomarNative.touchMoved(e.getPointerId(p), e.getHistoricalX(p, h), e.getHistoricalY(p, h));
            for (int p = 0; p < e.getPointerCount(); ++p)
                VellomarNative.touchMoved(e.getPointerId(p), e.getX(p), e.getY(p));
            break;
        case MotionEvent.ACTION_UP:
        case MotionEvent.ACTION_POINTER_UP: {
            int i = e.getActionIndex();
            VellomarNative.touchEnded(e.getPointerId(i), e.getX(i), e.getY(i));
            break;
        }
        case MotionEvent.ACTION_CANCEL:
            for (int p = 0; p < e.getPointerCount(); ++p)
                VellomarNative.touchCancelled(e.getPointerId(p), e.getX(p), e.getY(p));
            break;
        default:
            break;
        }
        return true;
    }

    /** Runs on the GL thread: the engine's frames, with the time since the last one. */
    private static final class Renderer implements GLSurfaceView.Renderer {
        private long last; // 0: the next frame is the first since a start or a pause

        void restartClock() {
            last = 0;
        }

        @Override
        public void onSurfaceCreated(GL10 gl, EGLConfig config) {
            last = 0;
        }

        @Override
        public void onSurfaceChanged(GL10 gl, int width, int height) {
            VellomarNative.surfaceChanged(width, height);
        }

        @Override
        public void onDrawFrame(GL10 gl) {
            long now = System.nanoTime();
            float seconds = last == 0 ? 1f / 60 : (now - last) / 1e9f;
            last = now;
            VellomarNative.frame(seconds);
        }
    }

    /**
     * The engine reads plain files: the APK's assets/game/ is copied to files/assets once per
     * installed version of the app.
     */
    private static File unpackAssets(Context c) throws IOException {
        File dir = new File(c.getFilesDir(), "assets");
        File stamp = new File(c.getFilesDir(), "assets.version");
        String version;
        try {
            version = Long.toString(c.getPackageManager().getPackageInfo(c.getPackageName(), 0).lastUpdateTime);
        } catch (PackageManager.NameNotFoundException e) {
            version = "unknown";
        }
        if (dir.isDirectory() && stamp.isFile() && version.equals(readText(stamp))) return dir;
        deleteTree(dir);
        copyAssets(c.getAssets(), "game", dir);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(version.getBytes(StandardCharsets.UTF_8));
        }
        return dir;
    }

    private static void copyAssets(AssetManager am, String path, File to) throws IOException {
        String[] names = am.list(path);
        if (names != null && names.length > 0) {
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot create " + to);
            for (String name : names) copyAssets(am, path + "/" + name, new File(to, name));
            return;
        }
        try (InputStream in = am.open(path); OutputStream out = new FileOutputStream(to)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        } catch (FileNotFoundException e) {
            // An empty folder lists nothing and cannot be opened.
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot create " + to);
        }
    }

    private static String readText(File f) throws IOException {
        try (InputStream in = new FileInputStream(f)) {
            byte[] bytes = new byte[64];
            int n = in.read(bytes);
            return n > 0 ? new String(bytes, 0, n, StandardCharsets.UTF_8) : "";
        }
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) for (File child : children) deleteTree(child);
        if (f.exists() && !f.delete()) Log.w(TAG, "cannot delete " + f);
    }

    // Host methods, called by the game on the GL thread. What touches views goes to the UI thread and
    // never waits for it.

    /** The back key on the splash and main screens: the game has no exit of its own, so the app steps back. */
    public static Object getInstance() {
        AppActivity a = current;
        if (a != null) a.runOnUiThread(() -> a.moveTaskToBack(true));
        return a;
    }

    /** The language the game chose, in decimal. */
    public static void call_multilang(String id) {
        Log.i(TAG, "game language id " + id);
    }

    // The cross-promotion button and popup. This app has no promotion service, so there is nothing to
    // show or hide; the game only needs the activity back.

    public static Object showMore() {
        return current;
    }

    public static Object hideMore() {
        return current;
    }

    public static Object mainScreenTrue() {
        return current;
    }

    public static Object mainScreenFalse() {
        return current;
    }

    /** The game's message box, as a dialog. */
    public static void showMessage(String title, String text) {
        AppActivity a = current;
        if (a == null) return;
        a.runOnUiThread(() -> {
            if (!a.isFinishing())
                new AlertDialog.Builder(a)
                        .setTitle(title)
                        .setMessage(text)
                        .setPositiveButton(android.R.string.ok, null)
                        .show();
        });
    }

    static AppActivity current() {
        return current;
    }
}
