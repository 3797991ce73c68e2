#!/usr/bin/env python3
"""Prints the table of scripts/bench from Google Benchmark JSON files (one per executable).

Benchmarks built on bench/BenchSupport.h publish counters: value (the figure, its unit as the label),
target (at most) or target_min (at least), ratio and ratio_target (against a baseline measured in
the same process; or ratio_base_arg in place of ratio: the value against the median value of the same
benchmark at that argument), target_peakMB with peakMB. Others are listed with their time."""
import json
import os
import sys


def load(path):
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def in_order(out):
    """The runs by family in the order families first came, a family's arguments by number (the
    repetitions of interleaved benchmarks come in no order)."""
    families = {}
    for name in out:
        families.setdefault(name.split("/")[0], len(families))

    def key(name):
        parts = name.split("/")
        return (families[parts[0]], [(0, int(p), "") if p.isdigit() else (1, 0, p) for p in parts[1:]])

    return {name: out[name] for name in sorted(out, key=key)}


def medians(runs):
    """Name -> the median aggregate (or the single run when there are no aggregates)."""
    out = {}
    for r in runs:
        name = r.get("run_name", r["name"]).replace("/manual_time", "")
        if r.get("error_occurred"):
            out.setdefault(name, r)
        elif r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                out[name] = r
        elif name not in out or out[name].get("run_type") != "aggregate":
            out[name] = r
    return in_order(out)


def fmt(v):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.0f" % v
    if abs(v) >= 10:
        return "%.1f" % v
    if abs(v) >= 0.1:
        return "%.2f" % v
    return "%.3f" % v


def main(folder):
    files = sorted(f for f in os.listdir(folder) if f.endswith(".json"))
    results = {f[:-5]: medians(load(os.path.join(folder, f))) for f in files}
    rows = []  # figure, value, target, ratio, verdict

    def verdict(ok):
        return "" if ok is None else ("ok" if ok else "MISSED")

    for exe, runs in results.items():
        if exe.startswith("old_"):
            continue
        for name, r in runs.items():
            figure = "%s %s" % (exe.replace("_bench", ""), name)
            if r.get("error_occurred"):
                rows.append((figure, "skipped: " + r.get("error_message", ""), "", "", ""))
                continue
            unit = r.get("label", "")
            if "value" in r:
                value = "%s %s" % (fmt(r["value"]), unit)
            else:
                value = "%s %s" % (fmt(r.get("real_time")), r.get("time_unit", ""))
            target, oks = "", []
            if "target" in r:
                target = "<= %s" % fmt(r["target"])
                oks.append(r["value"] <= r["target"])
            if "target_min" in r:
                target = ">= %s" % fmt(r["target_min"])
                oks.append(r["value"] >= r["target_min"])
            ratio = ""
            if "ratio_base_arg" in r and "ratio" not in r:
                base = runs.get("%s/%d" % (name.rsplit("/", 1)[0], r["ratio_base_arg"]))
                if base and base.get("value") and "value" in r:
                    r["ratio"] = r["value"] / base["value"]
                elif "ratio_target" in r:
                    oks.append(False)  # a target with no baseline to hold it to
            if "ratio" in r:
                ratio = fmt(r["ratio"])
                if "ratio_target" in r:
                    ratio += " (<= %s)" % fmt(r["ratio_target"])
                    oks.append(r["ratio"] <= r["ratio_target"])
            rows.append((figure, value, target, ratio, verdict(all(oks) if oks else None)))
            if "peakMB" in r:
                ok = r["peakMB"] <= r["target_peakMB"] if "target_peakMB" in r else None
                rows.append((figure + " peak memory", "%s MB" % fmt(r["peakMB"]),
                             "<= %s" % fmt(r["target_peakMB"]) if "target_peakMB" in r else "", "",
                             verdict(ok)))

    # The worst scene change on each renderer.
    changes = results.get("scenechange_bench", {})
    for renderer in ("Software", "OpenGL"):
        runs = [(r["value"], n) for n, r in changes.items()
                if n.startswith("sceneChange%s/" % renderer) and "value" in r]
        if runs:
            value, name = max(runs)
            target = changes[name].get("target", 1000.0 / 60)
            rows.append(("worst scene change, %s (%s)" % (renderer, name.split("/")[1]), "%s ms" % fmt(value),
                         "<= %s" % fmt(target), fmt(value / target), verdict(value <= target)))

    # Figures against the old build.
    new_screens, old_screens = results.get("screens_bench", {}), results.get("old_screens_bench", {})
    for screen in ("Bedroom", "MainScreen"):
        n, o = new_screens.get("drawSoftware/" + screen), old_screens.get("drawSoftware/" + screen)
        if n and o and "value" in n and "value" in o:
            ratio = n["value"] / o["value"]
            rows.append(("software frame %s against the old build" % screen,
                         "%s ms (old %s ms)" % (fmt(n["value"]), fmt(o["value"])), "",
                         "%s (<= 0.55)" % fmt(ratio), verdict(ratio <= 0.55)))
    n = results.get("process_bench", {}).get("replay/bedroom_full")
    o = results.get("old_process_bench", {}).get("replay/bedroom_full")
    if n and o and "value" in n and "value" in o:
        rows.append(("bedroom_full against the old build", "%s x (old %s x)" % (fmt(n["value"]), fmt(o["value"])),
                     "", fmt(n["value"] / o["value"]), ""))

    head = ("figure", "value", "target", "ratio", "")
    widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(5)]
    line = lambda row: "  ".join(str(c).ljust(w) for c, w in zip(row, widths)).rstrip()
    print(line(head))
    print("  ".join("-" * w for w in widths).rstrip())
    for row in rows:
        print(line(row))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build-release/bench-results"))
