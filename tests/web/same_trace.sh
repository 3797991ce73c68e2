#!/usr/bin/env bash
# Runs one replay with the native runner and with the runner built for node, from the same folder and
# with the same arguments, and requires the same trace line for line and the same shots: byte for byte,
# or within 2 levels a channel (SDL's software blending rounds a little differently without x86 SIMD).
# Usage: same_trace.sh NATIVE_RUNNER WEB_BUILD REPLAY ASSETS WORK
set -uo pipefail
native=$1 web=$2 replay=$3 assets=$4 work=$5
[ -f "$web.skipped" ] && { echo "web toolchain not installable: skipped"; exit 77; }
[ -f "$web/vellomar.js" ] || { echo "no web build at $web (web.build failed?)"; exit 1; }
. "$(dirname "$0")/../../platform/web/toolchain.sh"

rm -rf "$work"
mkdir -p "$work"
run() {
    local name=$1
    shift
    mkdir -p "$work/run"
    (cd "$work/run" && "$@" --headless --replay "$replay" --trace trace.txt --assets "$assets" --data data) \
        >"$work/$name.out" 2>&1 || { echo "$name runner failed:"; tail -20 "$work/$name.out"; return 1; }
    mv "$work/run" "$work/$name"
}
run native "$native" || exit 1
run web node --no-experimental-fetch "$web/vellomar.js" || exit 1

status=0
if ! diff -u "$work/native/trace.txt" "$work/web/trace.txt" >"$work/trace.diff"; then
    echo "traces differ ($(grep -c '^[-+][^-+]' "$work/trace.diff") lines):"
    head -40 "$work/trace.diff"
    status=1
fi
lines=$(wc -l <"$work/native/trace.txt")
shots=0
while IFS= read -r -d '' shot; do
    rel=${shot#"$work/native/"}
    shots=$((shots + 1))
    cmp -s "$shot" "$work/web/$rel" && continue
    "$(dirname "$0")/near_same.py" "$shot" "$work/web/$rel" 2 || status=1
done < <(find "$work/native" -name '*.png' -print0)
[ "$status" -eq 0 ] && echo "same trace ($lines lines) and $shots shots as the native runner"
exit "$status"
