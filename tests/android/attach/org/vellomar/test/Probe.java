package org.vellomar.test;

/** Registered by NativeThreadAttachTest: a host lookup on a new native thread, waited for up to 10 s. */
public final class Probe {
    private Probe() {}

    public static volatile boolean otherThreadLookedUp;

    public static native boolean lookUpFromAnotherThread();
}
