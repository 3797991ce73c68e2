package org.vellomar.test;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Predicate;
import org.vellomar.SaveImageAndroidJNI;
import org.vellomar.VellomarNative;

/**
 * The bridge against a host with faults (see broken/org/vellomar): each fault is logged once and makes
 * its calls no-ops, while the game plays on from the splash to the bedroom.
 *
 * <p>Usage: FailureTableTest LIBRARY ASSETS WORKDIR
 */
public final class FailureTableTest {
    /** A fault of the host, the one log line it gives, and what the host saw of its calls. */
    private record Fault(String what, String logLine, Predicate<List<String>> hostSaw, String hostRule) {}

    private static final Fault[] FAULTS = {
        new Fault("missing class", "the Java class org/vellomar/GoogleAnalyticsBridge is missing; its calls are no-ops",
                calls -> calls.stream().noneMatch(c -> c.contains("sendScreen")), "no sendScreen"),
        new Fault("missing method", "org/vellomar/AppActivity.showMore is missing; calls are no-ops",
                calls -> calls.stream().noneMatch(c -> c.contains("showMore")), "no showMore"),
        new Fault("returns void, not the activity",
                "org/vellomar/AppActivity.hideMore is not a static method of signature \"()Ljava/lang/Object;\"",
                calls -> calls.stream().noneMatch(c -> c.contains("hideMore")), "no hideMore"),
        new Fault("int argument, not String",
                "org/vellomar/AppActivity.call_multilang is not a static method of signature \"(Ljava/lang/String;)V\"",
                calls -> calls.stream().noneMatch(c -> c.contains("call_multilang")), "no call_multilang"),
        new Fault("instance method, not static",
                "org/vellomar/AppActivity.getInstance is not a static method of signature \"()Ljava/lang/Object;\"",
                calls -> calls.stream().noneMatch(c -> c.contains("getInstance")), "no getInstance"),
        new Fault("throws on every call",
                "org/vellomar/AppActivity.mainScreenFalse threw java.lang.IllegalStateException: promotion popup not ready",
                // Launch, level screen and bedroom each call it: every call reaches Java.
                calls -> calls.stream().filter(c -> c.contains("mainScreenFalse")).count() == 3,
                "three mainScreenFalse calls reach Java"),
        new Fault("host method runs a frame from inside the game",
                "frame: called while the game runs a step; ignored",
                calls -> calls.stream().anyMatch(c -> c.contains("resumeCallback")), "resumeCallback reached"),
        new Fault("host method destroys the game from inside it",
                "destroy: called while the game runs a step; ignored",
                calls -> calls.stream().anyMatch(c -> c.contains("resumeCallback")), "resumeCallback reached"),
        new Fault("callback not declared native",
                "JNI: org/vellomar/SaveImageAndroidJNI does not declare static native saveShareCallback()V",
                calls -> true, "-"),
    };

    public static void main(String[] argv) throws Exception {
        Check check = new Check();
        Path data = Path.of(argv[2]).resolve("data");
        Files.createDirectories(data);
        Game.load(argv[0]);
        Game game = new Game();

        check.that(game.create(argv[1], data.toString(), 1280, 960), "create succeeds");
        VellomarNative.seedRandom(1);
        game.tap(0.40, 0, 538, 203, 0.10);      // splash: play
        game.backKey(3.50);                     // main screen: getInstance
        game.tap(4.50, 0, 834.4, 159, 0.05);    // share
        game.tap(5.50, 0, 708.8, 198, 0.05);    // play
        game.tap(9.00, 0, 424, 547, 0.05);      // the bedroom
        game.runTo(11.00);
        VellomarNative.pause();
        VellomarNative.resume();
        VellomarNative.resume(); // the second foreground calls resumeCallback
        // The callbacks that are declared still work.
        SaveImageAndroidJNI.ScaleMyView("50");
        game.step();

        List<String> calls = HostLog.take();
        for (Fault f : FAULTS) {
            check.equal(1, game.linesWith(f.logLine, 0).size(), f.what + ": logged once");
            check.that(f.hostSaw.test(calls), f.what + ": " + f.hostRule + "\n  calls: " + calls);
        }

        // The game went on past every fault.
        check.equal("RoomCleanUp", VellomarNative.runningScene(), "the bedroom is reached");
        check.equal(List.of(
                        "1.783 AppActivity.mainScreenTrue()",
                        "4.500 SaveImageAndroidJNI.Open_Share_Sheet(Image_Save.png)",
                        "7.083 BaseActivity.showInterstitialAd()"),
                calls.stream().filter(c -> !c.contains("mainScreenFalse") && !c.contains("resumeCallback")).toList(),
                "the sound host methods are called as ever");
        check.equal(1, game.linesWith("log 50 View Scale", 0).size(), "ScaleMyView still works");
        check.that(Files.exists(data.resolve("Image_Save.png")), "the share wrote its picture");
        VellomarNative.destroy();
        System.exit(check.finish("FailureTableTest"));
    }
}
