package org.vellomar.test;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.function.Consumer;

/** Every host method call the game made, as "time Class.method(args)", with the thread it came on. */
public final class HostLog {
    private HostLog() {}

    /** Game time at the start of the frame being run (or of the next one, between frames). */
    public static volatile double time;

    private static final List<String> calls = new ArrayList<>();
    private static final List<Thread> threads = new ArrayList<>();

    /** Called with "Class.method(args)" after each call is recorded, on the calling thread. */
    public static volatile Consumer<String> hook;

    public static void record(String hostClass, String method, String... args) {
        String call = String.format(Locale.ROOT, "%s.%s(%s)", hostClass, method, String.join(", ", args));
        synchronized (HostLog.class) {
            calls.add(String.format(Locale.ROOT, "%.3f %s", time, call));
            threads.add(Thread.currentThread());
        }
        Consumer<String> h = hook;
        if (h != null) h.accept(call);
    }

    /** The calls since the last take, oldest first. */
    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    /** Calls received on any thread but {@code engine} so far (kept across take). */
    public static synchronized List<String> offThread(Thread engine) {
        List<String> out = new ArrayList<>();
        for (int i = 0; i < threads.size(); ++i)
            if (threads.get(i) != engine) out.add(threads.get(i).getName() + ": " + i);
        return out;
    }
}
