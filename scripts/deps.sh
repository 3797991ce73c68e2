# Sourced by scripts/test and scripts/play: installs the Debian packages the build needs.
VELLOMAR_PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev \
libpugixml-dev nlohmann-json3-dev zlib1g-dev libspng-dev libdeflate-dev libgtest-dev libbenchmark-dev fonts-dejavu-core \
openjdk-17-jdk-headless"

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
