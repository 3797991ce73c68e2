# Sourced by scripts/test and scripts/play: installs the Debian packages the build needs.
VELLOMAR_PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libspng-dev \
libpugixml-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-dejavu-core openjdk-17-jdk-headless"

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
