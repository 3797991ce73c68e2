#!/usr/bin/python3
"""The page in headless Chromium, driven over the DevTools protocol.
  play:  touches (several fingers at once) play splash -> main -> level screen -> the bathroom's first
         task; each shot of the page must match the native runner's shot of the same moment.
  offline: after one visit the page starts with the server gone (the service worker's cache).
  store: hiding and showing the page pauses and resumes the game, and the key that stores is there
         after a reload and after the browser was closed.
Usage: browser_test.py play|store --build WEB_BUILD --native RUNNER --assets DIR --work DIR"""
import argparse
import importlib.util
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import numpy  # noqa: E402  (python3-numpy)

ROOT = os.path.dirname(os.path.dirname(HERE))
PLAY = os.path.join(HERE, "first_task.replay")
DESIGN_HEIGHT = 768
# A pixel counts as different when a channel differs by more than this (see compare); at most this
# share of the pixels may differ (a 40 x 40 item left in the wrong place is 0.2%).
CHANNEL_TOLERANCE = 32
DIFFERENT_PIXELS_ALLOWED = 0.001


def load_png_reader():
    found = importlib.util.spec_from_file_location("finish_site", os.path.join(ROOT, "platform/web/finish_site.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.read_png


def frame_at_or_after(seconds):
    # As the replay runner counts: the first frame starting at or after the time.
    return 0 if seconds <= 0 else math.ceil(seconds * 60.0 - 1e-6)


def parse_play(path):
    events = []
    for line in open(path):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        t = float(words[0])
        if words[1] == "touch":
            finger = int(words[words.index("id") + 1]) if "id" in words else 0
            events.append((t, "touch", words[2], float(words[3]), DESIGN_HEIGHT - float(words[4]), finger))
        elif words[1] == "shot":
            events.append((t, "shot", words[2]))
    return events


def open_page(browser, base, query):
    browser.navigate(base + "index.html?" + query)
    browser.wait_for("window.Module && Module.calledRun === true", 120, "the game to start")


def run_until(browser, frame):
    browser.eval("Module.vellomarRunUntil = %d" % frame)
    browser.wait_for("Module.vellomarFrames >= %d" % frame, 120, "frame %d" % frame)


def compare(read_png, native_path, page_path):
    """Both pictures softened by a 3 x 3 mean (the page's WebGL filters textures linearly, the native
    software renderer takes the nearest texel); then a page pixel matches when the native pixel there
    or one of its eight neighbours is within the tolerance (edges land a pixel apart)."""
    def pixels(path):
        w, h, rows = read_png(path)
        return numpy.frombuffer(b"".join(bytes(r) for r in rows), dtype=numpy.uint8).reshape(h, w, 4)[:, :, :3]

    def soften(a):
        p = numpy.pad(a.astype(numpy.int32), ((1, 1), (1, 1), (0, 0)), mode="edge")
        h, w = a.shape[:2]
        return sum(p[1 + dy:1 + dy + h, 1 + dx:1 + dx + w] for dy in (-1, 0, 1) for dx in (-1, 0, 1)) // 9

    native, page = pixels(native_path), pixels(page_path)
    if native.shape != page.shape:
        return "sizes differ: native %s, page %s" % (native.shape, page.shape), "different sizes"
    a, b = soften(native), soften(page)
    h, w = a.shape[:2]
    padded = numpy.pad(a, ((1, 1), (1, 1), (0, 0)), mode="edge")
    best = numpy.full((h, w), 1 << 30)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            best = numpy.minimum(best, numpy.abs(padded[1 + dy:1 + dy + h, 1 + dx:1 + dx + w] - b).max(axis=2))
    share = float((best > CHANNEL_TOLERANCE).mean())
    verdict = "%.3f%% of pixels differ by more than %d (largest difference %d)" % (
        100 * share, CHANNEL_TOLERANCE, int(best.max()))
    return (None if share <= DIFFERENT_PIXELS_ALLOWED else verdict), verdict


def play(args, base):
    native_dir = os.path.join(args.work, "native")
    os.makedirs(native_dir)
    subprocess.run([args.native, "--headless", "--replay", PLAY, "--trace", "trace.txt", "--assets", args.assets,
                    "--data", "data"], cwd=native_dir, check=True, stdout=subprocess.DEVNULL)
    page_dir = os.path.join(args.work, "page")
    os.makedirs(page_dir)
    read_png = load_png_reader()

    browser = cdp.Browser()
    failures = []
    try:
        open_page(browser, base, "test&hold=0&nosw")
        browser.eval("document.getElementById('full').style.display = 'none'")
        down = {}
        for event in parse_play(PLAY):
            frame = frame_at_or_after(event[0])
            if event[1] == "touch":
                _, _, phase, x, y, finger = event
                run_until(browser, frame)
                if phase == "began":
                    down[finger] = (x, y)
                    browser.touch("touchStart", [(px, py, f) for f, (px, py) in down.items()])
                elif phase == "moved":
                    down[finger] = (x, y)
                    browser.touch("touchMove", [(px, py, f) for f, (px, py) in down.items()])
                else:
                    down[finger] = (x, y)
                    browser.touch("touchMove", [(px, py, f) for f, (px, py) in down.items()])
                    del down[finger]
                    if down:
                        browser.touch("touchMove", [(px, py, f) for f, (px, py) in down.items()])
                    else:
                        browser.touch("touchEnd", [])
            else:
                name = event[2]
                # The runner draws its shot in the frame that starts at the shot's time.
                run_until(browser, frame + 1)
                browser.pump(0.2)
                with open(os.path.join(page_dir, name), "wb") as f:
                    f.write(browser.screenshot())
                result, verdict = compare(read_png, os.path.join(native_dir, name), os.path.join(page_dir, name))
                print("%s: %s" % (name, verdict))
                if result:
                    failures.append("%s: %s" % (name, result))
        with open(os.path.join(page_dir, "console.txt"), "w") as f:
            f.write("\n".join(browser.console) + "\n")
        screens = [line for line in browser.console if line.startswith("analytics: screen")]
        print("console: " + "; ".join(screens))
        if not any("Bath_View" in s for s in screens):
            failures.append("the page did not report the bathroom screen to the console")
    finally:
        browser.close()
    return failures


def store_text(browser):
    return browser.eval("(function(){try{return Module.FS.readFile('/data/UserDefault.xml',{encoding:'utf8'})}"
                        "catch(e){return ''}})()")


def visit(browser, base):
    open_page(browser, base, "test&nosw")
    browser.wait_for("Module.vellomarFirstFrameMs !== null", 120, "the first frame")
    browser.wait_for("Module.vellomarStoreSaves > 0 && Module.vellomarStoreIdle()", 60, "the store to be saved")
    return store_text(browser)


KEPT = '<bool key="isResumeOnLangChange" value="true" />'


def set_hidden(browser, hidden):
    """The page hidden or shown as a switch of tabs does it: document.hidden and its event."""
    browser.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                 "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});"
                 "document.dispatchEvent(new Event('visibilitychange'))"
                 % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def store(args, base):
    failures = []
    profile = os.path.join(args.work, "profile")
    browser = cdp.Browser(profile=profile)
    try:
        first = visit(browser, base)
        if 'key="SpineResetData"' not in first:
            failures.append("the first visit saved no store:\n" + first)
        if 'isResumeOnLangChange' in first:
            failures.append("the first visit found a store already:\n" + first)
        # Hidden, the game goes to the background (and stores isResumeOnLangChange false); shown
        # again it comes back and stores true. Only a pause and a resume write that key.
        saves = browser.eval("Module.vellomarStoreSaves")
        set_hidden(browser, True)
        browser.wait_for("Module.vellomarStoreSaves > %d && Module.vellomarStoreIdle()" % saves, 30, "the pause's save")
        paused = store_text(browser)
        if '<bool key="isResumeOnLangChange" value="false" />' not in paused:
            failures.append("hiding the page did not pause the game:\n" + paused)
        saves = browser.eval("Module.vellomarStoreSaves")
        set_hidden(browser, False)
        browser.wait_for("Module.vellomarStoreSaves > %d && Module.vellomarStoreIdle()" % saves, 30, "the resume's save")
        if KEPT not in store_text(browser):
            failures.append("showing the page did not resume the game:\n" + store_text(browser))
        browser.send("Page.reload", ignoreCache=True)
        browser.wait_for("!window.Module || !Module.calledRun", 30, "the reload")
        second = visit(browser, base)
        if KEPT not in second:
            failures.append("after a reload the stored key is gone:\n" + second)
    finally:
        browser.close()
    browser = cdp.Browser(profile=profile)
    try:
        third = visit(browser, base)
        if KEPT not in third or 'key="SpineResetData"' not in third:
            failures.append("after the browser was closed the stored key is gone:\n" + third)
    finally:
        browser.close()
    print("store kept across a reload and a closed browser" if not failures else "store lost")
    return failures


def offline(args, site):
    """The page once loaded with its service worker, then the server gone: a reload still starts."""
    failures = []
    browser = cdp.Browser()
    try:
        with cdp.serve(site) as base:
            open_page(browser, base, "")
            browser.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 60, "the service worker")
            cached = browser.wait_for(
                "caches.keys().then(k => k.length ? caches.open(k[0]).then(c => c.keys()).then(r => r.length) : 0)",
                60, "the cache")
        browser.send("Page.reload", ignoreCache=False)
        browser.wait_for("!window.Module || !Module.calledRun", 30, "the reload")
        browser.wait_for("window.Module && Module.vellomarFirstFrameMs !== null", 120, "the first frame offline")
        print("started offline from the cache (%d files)" % cached)
    except RuntimeError as e:
        failures.append("offline start: %s" % e)
    finally:
        browser.close()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["play", "store", "offline"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.exists(args.build + ".skipped"):
        print("web toolchain not installable: skipped")
        return 77
    site = os.path.join(args.build, "site")
    if not os.path.exists(os.path.join(site, "vellomar.wasm")):
        print("no page at %s (web.build failed?)" % site)
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    if args.check == "offline":
        failures = offline(args, site)
    else:
        with cdp.serve(site) as base:
            failures = play(args, base) if args.check == "play" else store(args, base)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
