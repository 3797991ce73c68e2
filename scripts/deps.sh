# Sourced by the scripts: installs the Debian packages the build needs, and builds SDL2 from Debian's
# source with its drivers loaded on demand.
VELLOMAR_PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev \
libpugixml-dev nlohmann-json3-dev zlib1g-dev libspng-dev libdeflate-dev libgtest-dev libbenchmark-dev fonts-dejavu-core \
openjdk-17-jdk-headless dpkg-dev"

vellomar_install_deps() {
    local missing=()
    for p in $VELLOMAR_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || return 1
    else
        echo "Missing packages. Run:"
        echo "  sudo apt-get install -y ${missing[*]}"
        return 1
    fi
}

# Only for scripts/bench: an X server without a screen for the OpenGL figures.
VELLOMAR_BENCH_PACKAGES="xvfb xauth"

vellomar_install_bench_deps() {
    # shellcheck disable=SC2086
    vellomar_install_deps $VELLOMAR_BENCH_PACKAGES "$@"
}

# Only for tools/assetgen (regenerating assets/, check_voices.py, mix.py); the game does not need them.
VELLOMAR_ASSETGEN_PACKAGES="python3-cairo python3-numpy fonts-urw-base35 fonts-dejavu-core festival festvox-us-slt-hts \
sox libsox-fmt-mp3 fluidsynth fluid-soundfont-gm lame pocketsphinx pocketsphinx-en-us"

vellomar_install_assetgen_deps() {
    # shellcheck disable=SC2086
    vellomar_install_deps $VELLOMAR_ASSETGEN_PACKAGES "$@"
}

# Only for the browser build (scripts/web, the web tests): Emscripten, the tools to unpack Debian's
# source packages of the SDL2 stack, and a browser with a DevTools socket for the page tests.
VELLOMAR_WEB_PACKAGES="emscripten dpkg-dev chromium python3-websocket python3-numpy"

vellomar_install_web_deps() {
    # shellcheck disable=SC2086
    vellomar_install_deps $VELLOMAR_WEB_PACKAGES "$@"
}

# Adds a deb-src line for the machine's own suite, once (apt-get source needs one).
vellomar_deb_src() {
    local list=/etc/apt/sources.list.d/vellomar-src.sources
    [ -n "$(apt-get source --print-uris -qq libsdl2 2>/dev/null)" ] && return 0
    [ "$(id -u)" -eq 0 ] || { echo "need root to add a deb-src line" >&2; return 1; }
    local suite uri
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$suite" ] || { echo "unknown Debian suite" >&2; return 1; }
    uri=$(grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1 | awk '{print $2}')
    uri=${uri:-http://deb.debian.org/debian}
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$suite" >"$list"
    apt-get update -qq || return 1
}

# Debian's libSDL2 links its X11, Wayland, PulseAudio, ALSA and other drivers' libraries in (52 of
# them), and loading them is most of the game's start-up. Built from the same source package with
# SDL's defaults, the library opens a driver's libraries only when that driver starts, so a headless
# run loads none. Built once per machine under ~/.cache/vellomar/, keyed by the source version, the
# compiler and this recipe. Prints the prefix; on any failure prints nothing, says why on stderr and
# returns 1 (the build then takes the system's libSDL2).
VELLOMAR_SDL_RECIPE=1

vellomar_sdl_prefix() {
    [ -n "${VELLOMAR_SYSTEM_SDL:-}" ] && return 1
    local version key hash cache prefix
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null) || { echo "sdl: libsdl2-dev is not installed" >&2; return 1; }
    version=${version%+b[0-9]*} # a binary-only rebuild keeps its source's version
    # Keyed without asking apt, so that a build already made costs nothing.
    key="recipe=$VELLOMAR_SDL_RECIPE libsdl2 $version $(cc --version 2>/dev/null | head -1) $(cmake --version | head -1)"
    hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
    cache="$HOME/.cache/vellomar"
    prefix="$cache/sdl-$hash"
    if [ ! -f "$prefix/.built" ]; then
        mkdir -p "$cache" || return 1
        # One build at a time; a second caller waits and then takes the first one's.
        (
            flock 9
            [ -f "$prefix/.built" ] || vellomar_sdl_build "$version" "$prefix" "$key"
        ) 9>"$cache/sdl.lock" || return 1
    fi
    [ -f "$prefix/lib/libSDL2-2.0.so.0" ] || { echo "sdl: $prefix has no libSDL2-2.0.so.0" >&2; return 1; }
    echo "$prefix"
}

# Builds Debian's libsdl2 source of version $1 into $2 and marks it built with the key $3; false,
# saying why on stderr, when it cannot.
vellomar_sdl_build() {
    local version=$1 prefix=$2 key=$3 dsc work jobs
    vellomar_deb_src >/dev/null 2>&1 || { echo "sdl: no deb-src line for apt-get source" >&2; return 1; }
    dsc=$(apt-get source --print-uris -qq "libsdl2=$version" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' | head -1)
    [ -n "$dsc" ] || { echo "sdl: Debian's source of libsdl2 $version is not available" >&2; return 1; }
    echo "sdl: building SDL2 $version from Debian's source into $prefix (once per machine, a minute or two)" >&2
    work=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-sdl.XXXXXX") || return 1
    jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
    if ! (
        cd "$work" &&
            apt-get source -qq --download-only "libsdl2=$version" >/dev/null 2>&1 &&
            dpkg-source -x "$dsc" src >/dev/null 2>&1 &&
            # Debian's own compiler flags; SDL's defaults otherwise (drivers loaded on demand).
            CFLAGS="-O2 -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2" \
                cmake -S src -B build -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX="$prefix" \
                -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >configure.log 2>&1 &&
            cmake --build build -j"$jobs" >build.log 2>&1 &&
            rm -rf "$prefix" && cmake --install build >>build.log 2>&1
    ); then
        echo "sdl: the build failed (work folder kept: $work)" >&2
        return 1
    fi
    printf '%s\n' "$key" >"$prefix/.built"
    rm -rf "$work"
}
