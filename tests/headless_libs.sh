#!/bin/sh
# A headless run that takes a shot loads the libSDL2 beside the program and no video or audio
# driver's libraries. Usage: headless_libs.sh RUNNER ASSETS WORK
set -u
runner=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
printf '0 shot first.png\n0.01 quit\n' >first.replay
SDL_AUDIODRIVER=dummy LD_DEBUG=libs "$runner" --headless --replay first.replay --trace /dev/null \
    --assets "$assets" --data data >/dev/null 2>libs.txt || { echo "the runner failed"; tail -5 libs.txt; exit 1; }
[ -s first.png ] || { echo "no shot"; exit 1; }
if ! grep -q "calling init: $(dirname "$runner")/libSDL2-2.0.so.0" libs.txt; then
    echo "libSDL2 was not taken from beside the program:"
    grep "calling init: .*libSDL2" libs.txt
    exit 1
fi
if grep -E "calling init: .*/lib(X11|xcb|wayland|pulse|asound|drm|gbm|decor|sndio|jack)" libs.txt; then
    echo "a driver's libraries were loaded (above)"
    exit 1
fi
