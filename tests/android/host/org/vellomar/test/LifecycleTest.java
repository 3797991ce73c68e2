package org.vellomar.test;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.vellomar.SaveImageAndroidJNI;
import org.vellomar.VellomarNative;

/**
 * The game driven as an activity drives it: frames on a GL thread, the activity's calls on the main
 * thread, the host's callbacks from either. Cold starts, pause, resume, destroy and a second create;
 * input during a frame that does not end; a host that floods callbacks; callbacks after destroy; a
 * frame time that is no frame time.
 *
 * <p>Usage: LifecycleTest LIBRARY ASSETS WORKDIR
 */
public final class LifecycleTest {
    private static final Check check = new Check();
    private static final float FRAME = 1f / 60;
    private static final List<String> trace = new ArrayList<>();
    private static final ExecutorService gl = Executors.newSingleThreadExecutor(r -> new Thread(r, "GL"));
    private static Thread glThread;
    private static String assets;

    public static void main(String[] argv) throws Exception {
        Game.load(argv[0]);
        assets = argv[1];
        Path work = Path.of(argv[2]);
        glThread = gl.submit(Thread::currentThread).get();

        threeColdStarts(work.resolve("cold"));
        check.equal(List.of(), HostLog.offThread(glThread), "host calls off the GL thread");
        HostLog.take();

        Path data = work.resolve("play");
        check.that(VellomarNative.create(assets, data.toString(), "en", 1024, 768), "create");
        frames(1);
        inputDuringAFrameThatDoesNotEnd();
        floodOfCallbacks();
        floodOfTouches();
        callbacksAfterDestroy(work.resolve("second"));
        frameTimeThatIsNoFrameTime();
        check.equal(List.of(), HostLog.offThread(glThread), "host calls off the GL thread");

        VellomarNative.destroy();
        frames(1);
        gl.shutdown();
        System.exit(check.finish("LifecycleTest"));
    }

    /** Runs frames on the GL thread and waits for them. */
    private static void frames(int n) throws Exception {
        for (int i = 0; i < n; ++i) gl.submit(() -> VellomarNative.frame(FRAME)).get(60, TimeUnit.SECONDS);
    }

    private static List<String> lines(String part) {
        trace.addAll(Arrays.asList(VellomarNative.takeTrace()));
        return trace.stream().filter(l -> l.contains(part)).toList();
    }

    private static void clearTrace() {
        lines("");
        trace.clear();
    }

    /**
     * Android resumes the activity right after creating it: that resume is no return from the
     * background, so a stored isResumeOnLangChange does not flip from one launch to the next.
     */
    private static void threeColdStarts(Path data) throws Exception {
        clearTrace();
        for (int launch = 1; launch <= 3; ++launch) {
            String at = "launch " + launch + ": ";
            check.that(VellomarNative.create(assets, data.toString(), "en", 1024, 768), at + "create");
            VellomarNative.resume();
            check.equal("", VellomarNative.runningScene(), at + "nothing runs before the GL thread's frame");
            frames(5);
            check.equal("SplashScreen", VellomarNative.runningScene(), at + "the splash on the GL thread");

            VellomarNative.pause();
            check.equal(List.of(), lines("store isResumeOnLangChange"), at + "pause waits for the GL thread");
            frames(1);
            VellomarNative.resume();
            frames(1);
            VellomarNative.pause();
            VellomarNative.destroy();
            frames(1);
            check.equal(List.of("false", "true", "false"),
                    lines("store isResumeOnLangChange").stream().map(l -> l.substring(l.indexOf('=') + 1)).toList(),
                    at + "background, foreground, background");
            check.equal(1, lines("resume: the game has not been in the background").size(),
                    at + "the resume after creation is logged and skipped");
            check.equal("", VellomarNative.runningScene(), at + "no scene after destroy");
            clearTrace();
        }
        List<String> calls = HostLog.take();
        check.equal(3L, calls.stream().filter(c -> c.contains("call_multilang")).count(), "three launches");
        check.equal(List.of(), calls.stream().filter(c -> c.contains("resumeCallback")).toList(),
                "no resume callback in three cold starts");
    }

    /** Touches and the back key queue while a frame is stuck in a host method, without waiting for it. */
    private static void inputDuringAFrameThatDoesNotEnd() throws Exception {
        // Splash play button (538, 203) in design points, then the main screen's back key after 3.5 s.
        frames(23);
        VellomarNative.touchBegan(5, 538, 768 - 203);
        frames(6);
        VellomarNative.touchEnded(5, 538, 768 - 203);
        frames(180);
        check.equal("MainScreen", VellomarNative.runningScene(), "the main screen");
        HostLog.take();

        CountDownLatch inFrame = new CountDownLatch(1), release = new CountDownLatch(1);
        HostLog.hook = call -> {
            if (!call.startsWith("AppActivity.showMessage")) return;
            inFrame.countDown();
            try {
                release.await(60, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        };
        SaveImageAndroidJNI.isAdColonyAdAvailable();
        Future<?> slowFrame = gl.submit(() -> VellomarNative.frame(FRAME));
        check.that(inFrame.await(30, TimeUnit.SECONDS), "the frame reaches the host's dialog");

        long[] nanos = new long[200];
        Thread activity = new Thread(() -> {
            for (int i = 0; i < nanos.length; ++i) {
                long t = System.nanoTime();
                if (i == nanos.length - 1) VellomarNative.backKey();
                else VellomarNative.touchMoved(7, 100 + i, 200);
                nanos[i] = System.nanoTime() - t;
            }
        }, "activity");
        activity.start();
        activity.join(10_000);
        check.that(!activity.isAlive(), "200 touch calls return while the frame has not ended");
        check.that(!slowFrame.isDone(), "the frame was still running");
        release.countDown();
        slowFrame.get(60, TimeUnit.SECONDS);
        activity.join();
        HostLog.hook = null;
        long[] sorted = nanos.clone();
        Arrays.sort(sorted);
        System.out.printf("LifecycleTest: touch call during a stuck frame: median %.1f us, max %.1f us%n",
                sorted[sorted.length / 2] / 1e3, sorted[sorted.length - 1] / 1e3);

        frames(2);
        check.equal(1L, HostLog.take().stream().filter(c -> c.contains("getInstance")).count(),
                "the back key queued during the frame reaches the main screen");
    }

    /** A host whose dialog posts two more callbacks: each frame runs a bounded share, the rest waits or goes. */
    private static void floodOfCallbacks() throws Exception {
        clearTrace();
        AtomicInteger posts = new AtomicInteger();
        HostLog.hook = call -> {
            // Capped so that an unbounded queue fails the check below instead of never ending.
            if (call.startsWith("AppActivity.showMessage") && posts.addAndGet(2) < 200_000) {
                SaveImageAndroidJNI.isAdColonyAdAvailable();
                SaveImageAndroidJNI.isAdColonyAdAvailable();
            }
        };
        SaveImageAndroidJNI.isAdColonyAdAvailable();
        long most = 0;
        for (int f = 0; f < 40; ++f) {
            frames(1);
            most = Math.max(most, HostLog.take().stream().filter(c -> c.contains("showMessage")).count());
        }
        HostLog.hook = null;
        check.equal(64L, most, "at most 64 host callbacks run in one frame");
        check.equal(1, lines("host callbacks: more than 1024 waiting; new ones are dropped").size(),
                "the full queue is logged once");
        int drained = 0;
        while (drained < 40 && HostLog.take().stream().anyMatch(c -> c.contains("showMessage")) | drained == 0) {
            frames(1);
            ++drained;
        }
        check.that(drained < 40, "the queue drains once the host stops posting");
        check.equal("MainScreen", VellomarNative.runningScene(), "the game went on");
        frames(60); // the dialogs' queue is empty again
    }

    /** 10000 moves between a begin and an end, without a frame: the oldest moves go, the tap stays whole. */
    private static void floodOfTouches() throws Exception {
        clearTrace();
        float x = 708.8f, y = 768 - 198; // the main screen's play button
        VellomarNative.touchBegan(3, x, y);
        for (int i = 0; i < 10_000; ++i) VellomarNative.touchMoved(3, x, y);
        VellomarNative.touchEnded(3, x, y);
        check.equal(1, lines("touch: more than 4096 touches wait for a frame; the oldest moves are dropped").size(),
                "the flood is logged once");
        frames(180);
        check.equal("LevelScreen", VellomarNative.runningScene(), "the tap around the flood still plays");
    }

    /** Callbacks posted for a game that was destroyed never run in the game created after it. */
    private static void callbacksAfterDestroy(Path data) throws Exception {
        clearTrace();
        HostLog.take();
        SaveImageAndroidJNI.ScaleMyView("41"); // for the first game, which ends before its next frame
        VellomarNative.destroy();
        SaveImageAndroidJNI.ScaleMyView("42"); // between the two games
        SaveImageAndroidJNI.isAdColonyAdAvailable();
        check.that(VellomarNative.create(assets, data.toString(), "en", 1024, 768), "second create");
        frames(3);
        check.equal("SplashScreen", VellomarNative.runningScene(), "the second game runs");
        check.equal(List.of(), lines("View Scale"), "no banner height from before reaches the second game");
        check.equal(List.of(), HostLog.take().stream().filter(c -> c.contains("showMessage")).toList(),
                "no dialog from before reaches the second game");
        check.equal(1, lines("host callback: no game is running; dropped").size(), "logged once");
        check.equal(1, lines("destroy: 1 host callbacks not run").size(), "the first game's callback is dropped");
        SaveImageAndroidJNI.ScaleMyView("43");
        frames(1);
        check.equal(1, lines("log 43 View Scale").size(), "a callback for the second game runs");
    }

    private static double timeOf(String line) {
        return Double.parseDouble(line.substring(0, line.indexOf(' ')));
    }

    /** Float.MAX_VALUE is no frame time: the game's clock moves at most a quarter second. */
    private static void frameTimeThatIsNoFrameTime() throws Exception {
        clearTrace();
        SaveImageAndroidJNI.ScaleMyView("44");
        frames(1);
        gl.submit(() -> VellomarNative.frame(Float.MAX_VALUE)).get(60, TimeUnit.SECONDS);
        SaveImageAndroidJNI.ScaleMyView("45");
        frames(1);
        List<String> before = lines("log 44 View Scale"), after = lines("log 45 View Scale");
        check.that(before.size() == 1 && after.size() == 1, "both callbacks ran");
        if (before.size() == 1 && after.size() == 1) {
            double moved = timeOf(after.get(0)) - timeOf(before.get(0));
            check.that(moved > 0.2 && moved < 0.25 + 2 * FRAME, "the clock moved " + moved + " s");
        }
        check.equal(1, lines("frame: frame time 3.40282e+38 s taken as 0.25 s").size(), "logged once");
    }
}
