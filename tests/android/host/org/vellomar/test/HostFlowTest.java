package org.vellomar.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.vellomar.SaveImageAndroidJNI;
import org.vellomar.VellomarNative;

/**
 * The game on a real JVM through the entry points: splash, play, main screen (back key, share), level
 * screen, the bedroom, pause and resume, the host's callbacks from a second thread, back to the level
 * screen. Asserts the exact host calls received.
 *
 * <p>Usage: HostFlowTest LIBRARY ASSETS WORKDIR
 */
public final class HostFlowTest {
    private static final Check check = new Check();
    private static final List<String> allCalls = new ArrayList<>();

    /** The host calls since the last call; all of them are kept for the final comparison. */
    private static List<String> takeCalls() {
        List<String> calls = HostLog.take();
        allCalls.addAll(calls);
        return calls;
    }

    public static void main(String[] argv) throws Exception {
        Path work = Path.of(argv[2]);
        Path data = work.resolve("data");
        deleteTree(work);
        Files.createDirectories(work);
        Game.load(argv[0]);
        Game game = new Game();
        badCallsAreLoggedAndIgnored(game, argv[1], data);

        check.that(game.create(argv[1], data.toString(), 1024, 768), "create succeeds");
        VellomarNative.seedRandom(1);
        // The surface comes up at twice the window size: touches are sent in its pixels from now on.
        game.surfaceChanged(2048, 1536);
        check.equal("", VellomarNative.runningScene(), "the first scene runs from the first frame");
        game.step();
        check.equal("SplashScreen", VellomarNative.runningScene(), "the first scene");

        int from = game.mark();
        VellomarNative.surfaceChanged(0, -1);
        // Run as frames of no time: the host call times below would move otherwise.
        VellomarNative.frame(Float.NaN);
        VellomarNative.frame(-1);
        check.equal(1, game.linesWith("surfaceChanged: size 0x-1 ignored", from).size(), "a bad size is logged");
        check.equal(1, game.linesWith("frame: frame time", from).size(), "a bad frame time is logged once");
        game.tap(0.40, 5, 538, 203, 0.10);             // splash: play
        game.runTo(1.00);
        check.equal("MainScreen", VellomarNative.runningScene(), "after the splash's play button");
        game.backKey(3.50);                            // main screen: back key calls the host
        game.tap(4.50, 2, 834.4, 159, 0.05);           // share
        game.tap(5.50, 2, 708.8, 198, 0.05);           // play
        game.runTo(8.00);
        check.equal("LevelScreen", VellomarNative.runningScene(), "after the play button");
        game.tap(9.00, 1, 424, 547, 0.05);             // the bedroom, level 4
        game.runTo(11.50);
        check.equal("RoomCleanUp", VellomarNative.runningScene(), "after the bedroom button");

        byte[] png = Files.readAllBytes(data.resolve("Image_Save.png"));
        check.that(png.length > 8 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G',
                "the share wrote Image_Save.png as a PNG");

        // Background, foreground: no resume callback; a second foreground without a background: one.
        game.runTo(12.00);
        from = game.mark();
        VellomarNative.pause();
        VellomarNative.resume();
        check.that(game.linesWith("store isResumeOnLangChange=true", from).size() == 1,
                "the first foreground stores isResumeOnLangChange=true");
        VellomarNative.resume();
        check.that(game.linesWith("store isResumeOnLangChange=false", from).size() == 2,
                "background and second foreground store isResumeOnLangChange=false");
        game.step();

        callbacksFromASecondThread(game);

        game.backKey(14.00);                            // the bedroom's back key, after its first 2 s
        game.runTo(16.00);
        check.equal("LevelScreen", VellomarNative.runningScene(), "after the bedroom's back key");

        takeCalls();
        check.sameLines(EXPECTED_CALLS, allCalls, "host calls");
        check.equal(List.of(), HostLog.offThread(game.engineThread), "host calls on another thread");

        VellomarNative.destroy();
        check.equal("", VellomarNative.runningScene(), "no scene after destroy");
        System.exit(check.finish("HostFlowTest"));
    }

    /** Calls before a game exists, or with nonsense, change nothing and say why. */
    private static void badCallsAreLoggedAndIgnored(Game game, String assets, Path data) {
        Object[][] cases = {
            {(Runnable) () -> VellomarNative.touchBegan(0, 10, 10), "touch: the game is not created; ignored"},
            {(Runnable) () -> VellomarNative.frame(Game.FRAME), "frame: the game is not created; ignored"},
            {(Runnable) VellomarNative::backKey, "backKey: the game is not created; ignored"},
            {(Runnable) VellomarNative::resume, "resume: the game is not created; ignored"},
            {(Runnable) () -> check.that(!VellomarNative.create(null, data.toString(), "en", 1024, 768),
                    "create without assets fails"),
                "create: the asset folder and the writable folder must not be null"},
            {(Runnable) () -> check.that(!VellomarNative.create(assets + "/missing", data.toString(), "en", 1, 1),
                    "create with a missing asset folder fails"),
                "create: asset folder not found"},
        };
        for (Object[] c : cases) {
            int from = game.mark();
            ((Runnable) c[0]).run();
            check.equal(1, game.linesWith((String) c[1], from).size(), "logged: " + c[1]);
        }
        check.equal("", VellomarNative.runningScene(), "no game after bad calls");
        check.equal(List.of(), HostLog.take(), "no host call from bad calls");
    }

    // The desktop host test's hostile strings and their outcomes, and a few only Java can send.
    private static final String[][] HOSTILE = {
        {"", "empty"},
        {"abc", "not a decimal integer"},
        {"12abc", "not a decimal integer"},
        {" 12", "not a decimal integer"},
        {"-", "no digits"},
        {"+", "no digits"},
        {"-5", "out of range 0..99"},
        {"100", "out of range 0..99"},
        {"99999999999999999999", "out of range 0..99"},
        {"1.5", "not a decimal integer"},
        {"0x10", "not a decimal integer"},
        {"1\u00002", "not a decimal integer"},      // a NUL inside: not cut to "1"
        {"\uD800", "not a decimal integer"},       // an unpaired surrogate
        {"\u0664\u0665", "not a decimal integer"}, // Arabic-Indic digits
    };

    /** Each callback from another thread waits for the next frame and then runs in the order sent. */
    private static void callbacksFromASecondThread(Game game) throws InterruptedException {
        game.runTo(12.50);
        takeCalls();
        int from = game.mark();
        Thread host = new Thread(() -> {
            for (String[] c : HOSTILE) SaveImageAndroidJNI.ScaleMyView(c[0]);
            SaveImageAndroidJNI.ScaleMyView(null);
            SaveImageAndroidJNI.ScaleMyView("80");
            SaveImageAndroidJNI.isAdColonyAdAvailable();
            SaveImageAndroidJNI.AdColonyVideoShown();
            SaveImageAndroidJNI.saveShareCallback();
        }, "host callbacks");
        host.start();
        host.join();
        check.equal(List.of(), game.linesWith("ScaleMyView", from), "nothing runs before the next frame");
        check.equal(List.of(), takeCalls(), "no host call before the next frame");

        game.step();
        int at = from;
        for (String[] c : HOSTILE) {
            String shown = c[0].contains("\u0000") ? c[0].substring(0, c[0].indexOf('\u0000')) : c[0];
            if (shown.equals("\uD800")) shown = "\uFFFD";
            String line = "log ScaleMyView: ignored \"" + shown + "\" (" + c[1] + ")";
            int i = game.indexOf(line, at);
            check.that(i >= 0, "in order: " + line);
            if (i >= 0) at = i + 1;
        }
        int nullLine = game.indexOf("log ScaleMyView: null string ignored", at);
        check.that(nullLine >= 0, "a null string is logged and ignored");
        at = Math.max(at, nullLine + 1);
        for (String line : new String[] {"log Scale : 0.810000", "store Scale_Ratio=0.81", "log 80 View Scale",
                "store isAdColonyAdAvailable=true", "store isAdColonyAdAvailable=false", "log Sharing Done"}) {
            int i = game.indexOf(line, at);
            check.that(i >= 0, "in order after the hostile strings: " + line + "\n" + game.tail(30));
            if (i >= 0) at = i + 1;
        }
        check.equal(1, game.linesWith("View Scale", from).size(), "only the valid banner height is taken");
        check.equal(Arrays.asList(
                        "12.500 AppActivity.showMessage(AdColony ad Available, AdColony ad Available)",
                        "12.500 AppActivity.showMessage(AdColony Video Compelte, AdColony Video Compelte)"),
                takeCalls(), "the AdColony message boxes go to the host");

        // The edges of the range, each on its own frame; the scene was left at 0.81.
        from = game.mark();
        SaveImageAndroidJNI.ScaleMyView("0");
        game.step();
        SaveImageAndroidJNI.ScaleMyView("99");
        game.step();
        check.equal(1, game.linesWith("log Scale : 0.010000", from).size(), "0 is taken");
        check.equal(1, game.linesWith("log Scale : 1.000000", from).size(), "99 is taken");
    }

    // Times are those of the start of the frame a call came in. They agree with the desktop runner's
    // trace of the same input (seed 1), which stamps calls made by scheduled callbacks at the frame's end.
    private static final List<String> EXPECTED_CALLS = List.of(
            "0.000 AppActivity.call_multilang(13)",
            "0.000 AppActivity.mainScreenFalse()",
            "0.000 AppActivity.hideMore()",
            "0.783 GoogleAnalyticsBridge.sendScreen(Vellomar : MainScreen)",
            "1.783 AppActivity.showMore()",
            "1.783 AppActivity.mainScreenTrue()",
            "3.500 AppActivity.getInstance()",
            "4.500 AppActivity.hideMore()",
            "4.500 SaveImageAndroidJNI.Open_Share_Sheet(Image_Save.png)",
            "5.317 AppActivity.showMore()",
            "5.500 AppActivity.hideMore()",
            "6.083 GoogleAnalyticsBridge.sendScreen(Vellomar : LevelScreen)",
            "6.083 AppActivity.mainScreenFalse()",
            "7.083 AppActivity.showMore()",
            "7.083 BaseActivity.showInterstitialAd()",
            "9.000 AppActivity.hideMore()",
            "9.000 AppActivity.hideMore()",
            "9.983 GoogleAnalyticsBridge.sendScreen(Vellomar : RoomCleanUp)",
            "9.983 AppActivity.mainScreenFalse()",
            "12.000 SaveImageAndroidJNI.resumeCallback()",
            "12.500 AppActivity.showMessage(AdColony ad Available, AdColony ad Available)",
            "12.500 AppActivity.showMessage(AdColony Video Compelte, AdColony Video Compelte)",
            "14.000 GoogleAnalyticsBridge.sendScreen(Vellomar : LevelScreen)",
            "14.000 AppActivity.mainScreenFalse()",
            "15.000 AppActivity.showMore()",
            "15.000 BaseActivity.showInterstitialAd()");

    private static void deleteTree(Path p) throws IOException {
        if (!Files.exists(p)) return;
        try (var walk = Files.walk(p)) {
            walk.sorted((a, b) -> b.getNameCount() - a.getNameCount()).forEach(f -> f.toFile().delete());
        }
    }
}
