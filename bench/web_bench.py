#!/usr/bin/python3
"""The browser build against the native one, in one run (bench/web_bench.sh builds both first):
  download: the page's files as served and gzipped (wasm, data, JS)
  first frame: page load to the first drawn frame in headless Chromium (mean of a few loads)
  bedroom frame: the game's time a frame in the bedroom in play, in Chromium (WebGL on SwiftShader,
    each frame waiting for the GPU) against the native software frame (screens_bench: engineFrame +
    drawSoftware of the same state)
Usage: web_bench.py SITE_DIR SCREENS_BENCH"""
import gzip
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402
import browser_test  # noqa: E402

BEDROOM_REPLAY = os.path.join(ROOT, "tests", "replays", "bedroom_full.replay")
BEDROOM_AT = 34.08  # the state screens_bench measures
LOADS = 3
FRAMES = 240


def download(site):
    rows = []
    for name in ("vellomar.wasm", "vellomar.data", "vellomar.js"):
        data = open(os.path.join(site, name), "rb").read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def first_frame(browser, base):
    times = []
    for i in range(LOADS):
        browser.navigate(base + "index.html?nosw&load=%d" % i)
        time.sleep(0.2)
        browser.wait_for("window.Module && Module.vellomarFirstFrameMs !== null", 120, "the first frame")
        times.append(browser.eval("Module.vellomarFirstFrameMs"))
    return sum(times) / len(times)


def bedroom_frame(browser, base):
    browser.navigate(base + "index.html?test&nosw&sync&hold=0")
    browser.wait_for("window.Module && Module.calledRun === true", 120, "the game to start")
    down = {}
    for event in browser_test.parse_play(BEDROOM_REPLAY):
        if event[0] > BEDROOM_AT:
            break
        if event[1] != "touch":
            continue
        _, _, phase, x, y, finger = event
        browser_test.run_until(browser, browser_test.frame_at_or_after(event[0]))
        down[finger] = (x, y)
        points = [(px, py, f) for f, (px, py) in down.items()]
        if phase == "began":
            browser.touch("touchStart", points)
        elif phase == "moved":
            browser.touch("touchMove", points)
        else:
            browser.touch("touchMove", points)
            del down[finger]
            rest = [(px, py, f) for f, (px, py) in down.items()]
            browser.touch("touchMove", rest) if rest else browser.touch("touchEnd", [])
    start = browser_test.frame_at_or_after(BEDROOM_AT)
    browser_test.run_until(browser, start)
    browser.eval("Module.vellomarRunUntil = Infinity")
    browser.wait_for("Module.vellomarFrames >= %d" % (start + FRAMES), 300, "the bedroom frames")
    return browser.eval("Module.vellomarMeanFrameMs(%d)" % FRAMES)


def native_frame(screens_bench):
    out = subprocess.run([screens_bench, "--benchmark_filter=^(engineFrame|drawSoftware)/Bedroom/",
                          "--benchmark_format=json", "--benchmark_min_time=1"],
                         check=True, capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    results = {b["name"].split("/")[0]: b for b in json.loads(out.stdout)["benchmarks"]}
    engine_us = results["engineFrame"]["value"]  # us a frame
    draw_ms = results["drawSoftware"]["value"]  # ms a frame
    return engine_us / 1000.0 + draw_ms


def main():
    site, screens_bench = sys.argv[1:3]
    rows = download(site)
    native_ms = native_frame(screens_bench)
    with cdp.serve(site) as base:
        browser = cdp.Browser()
        try:
            first_ms = first_frame(browser, base)
            page_ms = bedroom_frame(browser, base)
        finally:
            browser.close()
    print("%-28s %12s %12s" % ("download", "bytes", "gzipped"))
    for name, raw, packed in rows:
        print("%-28s %12d %12d" % (name, raw, packed))
    total_raw = sum(r[1] for r in rows)
    total_gz = sum(r[2] for r in rows)
    print("%-28s %12d %12d  (gzip ratio %.2f)" % ("total", total_raw, total_gz, total_gz / float(total_raw)))
    print("%-28s %10.1f ms" % ("page load to first frame", first_ms))
    print("%-28s %10.2f ms" % ("bedroom frame, Chromium", page_ms))
    print("%-28s %10.2f ms" % ("bedroom frame, native soft", native_ms))
    print("%-28s %10.2f" % ("ratio Chromium / native", page_ms / native_ms))


if __name__ == "__main__":
    main()
