package org.vellomar.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.vellomar.VellomarNative;

/**
 * Drives the game the way an activity does, at exactly 60 frames a second, on the calling thread,
 * and keeps the game's trace. Points are given in design points (1024 x 768, origin bottom-left)
 * and sent as surface pixels (origin top-left) for the current surface size.
 */
final class Game {
    static final float FRAME = 1f / 60;

    private long frames;
    private int width = 1024, height = 768;
    private final List<String> trace = new ArrayList<>();
    final Thread engineThread = Thread.currentThread();

    /** Loads the library; its JNI_OnLoad registers the natives. */
    static void load(String library) {
        System.load(library);
    }

    boolean create(String assets, String data, int w, int h) {
        width = w;
        height = h;
        HostLog.time = 0;
        boolean ok = VellomarNative.create(assets, data, "en", w, h);
        collect();
        return ok;
    }

    void surfaceChanged(int w, int h) {
        width = w;
        height = h;
        VellomarNative.surfaceChanged(w, h);
    }

    double now() {
        return frames / 60.0;
    }

    void step() {
        HostLog.time = now();
        VellomarNative.frame(FRAME);
        ++frames;
        HostLog.time = now();
        collect();
    }

    /** Runs frames until the next one starts at {@code seconds}. */
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) step();
    }

    float px(double x) {
        return (float) (x * width / 1024.0);
    }

    float py(double y) {
        return (float) ((768.0 - y) * height / 768.0);
    }

    /** A tap at {@code at}: began in that frame, ended {@code hold} seconds later. */
    void tap(double at, int id, double x, double y, double hold) {
        runTo(at);
        VellomarNative.touchBegan(id, px(x), py(y));
        runTo(at + hold);
        VellomarNative.touchEnded(id, px(x), py(y));
    }

    void backKey(double at) {
        runTo(at);
        VellomarNative.backKey();
    }

    void collect() {
        trace.addAll(Arrays.asList(VellomarNative.takeTrace()));
    }

    /** Index for "after now" in {@link #linesWith}. */
    int mark() {
        collect();
        return trace.size();
    }

    List<String> linesWith(String part, int from) {
        collect();
        List<String> out = new ArrayList<>();
        for (int i = from; i < trace.size(); ++i)
            if (trace.get(i).contains(part)) out.add(trace.get(i));
        return out;
    }

    /** Index of the first line at or after {@code from} containing {@code part}, or -1. */
    int indexOf(String part, int from) {
        collect();
        for (int i = from; i < trace.size(); ++i)
            if (trace.get(i).contains(part)) return i;
        return -1;
    }

    String tail(int lines) {
        collect();
        return String.join("\n", trace.subList(Math.max(0, trace.size() - lines), trace.size()));
    }
}
