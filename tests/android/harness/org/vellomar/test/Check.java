package org.vellomar.test;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

/** Collects failed expectations; the test exits 1 when there is any. */
final class Check {
    private final List<String> failures = new ArrayList<>();

    void that(boolean condition, String what) {
        if (!condition) failures.add(what);
    }

    void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            failures.add(what + "\n  expected: " + expected + "\n  actual:   " + actual);
    }

    /** Two lists line by line, reporting the first difference. */
    void sameLines(List<String> expected, List<String> actual, String what) {
        for (int i = 0; i < Math.max(expected.size(), actual.size()); ++i) {
            String e = i < expected.size() ? expected.get(i) : "(nothing)";
            String a = i < actual.size() ? actual.get(i) : "(nothing)";
            if (!e.equals(a)) {
                failures.add(what + ": line " + (i + 1) + "\n  expected: " + e + "\n  actual:   " + a
                        + "\n  all actual:\n    " + String.join("\n    ", actual));
                return;
            }
        }
    }

    int finish(String name) {
        if (failures.isEmpty()) {
            System.out.println(name + ": passed");
            return 0;
        }
        for (String f : failures) System.out.println(name + ": FAILED " + f);
        return 1;
    }
}
