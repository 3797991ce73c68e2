package org.vellomar;

/**
 * The game's native entry points, registered by libvellomar_android_host when it is loaded.
 *
 * <p>The thread that calls {@link #frame} (the GL thread) runs the whole engine. The other calls may
 * come from any thread and only queue: on the GL thread outside a frame they run at once, on any
 * other thread at the start of the next frame, in the order called. Touches and the back key never
 * wait for a running frame. Surface points are pixels with the origin at the top left, as in a
 * MotionEvent.
 */
public final class VellomarNative {
    private VellomarNative() {}

    /**
     * Starts the game: the folder holding the game's assets, a writable folder (store file and the
     * shared screenshot), the two-letter device language and the surface size. False when a folder is
     * unusable; a launch that fails on the GL thread is logged. A second call while the game runs keeps
     * it.
     */
    public static native boolean create(String assetsDir, String dataDir, String language, int width,
                                        int height);

    /** Ends the game; create may be called again. */
    public static native void destroy();

    public static native void surfaceChanged(int width, int height);

    /** One frame of {@code seconds}, the time since the last frame (at most 0.25 s is taken). */
    public static native void frame(float seconds);

    public static native void touchBegan(int pointerId, float x, float y);

    public static native void touchMoved(int pointerId, float x, float y);

    public static native void touchEnded(int pointerId, float x, float y);

    public static native void touchCancelled(int pointerId, float x, float y);

    /** The back key, pressed and released. */
    public static native void backKey();

    /** The activity goes to the background (onPause). */
    public static native void pause();

    /** The activity comes back (onResume); the resume that follows creation is no return. */
    public static native void resume();

    /** Seeds the game's randomness (create seeds it from the clock); a fixed seed replays a session. */
    public static native void seedRandom(int seed);

    /** Class name of the running screen, "" before the first. */
    public static native String runningScene();

    /** The game's trace lines ("time kind detail") since the last call; the newest 4096 are kept. */
    public static native String[] takeTrace();
}
