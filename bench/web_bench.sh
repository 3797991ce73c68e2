#!/usr/bin/env bash
# The browser build's figures in one run: download size (raw and gzipped), page load to the first
# drawn frame, and the bedroom's frame in Chromium against the native software frame (ratio).
# Usage: bench/web_bench.sh   (builds build-release's screens_bench and build-web/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. platform/web/toolchain.sh
vellomar_install_deps || exit 1
vellomar_install_web_deps || exit 1
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$jobs" --target screens_bench >/dev/null
vellomar_web_build build-web vellomar_web >/dev/null
/usr/bin/python3 bench/web_bench.py build-web/site build-release/bench/screens_bench
