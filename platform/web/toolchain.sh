# Sourced by scripts/web and the web tests: the Emscripten toolchain from Debian and the SDL2 stack
# built for it from Debian's own source packages (Emscripten's ports download and are not used).
# The stack is built once per machine under ~/.cache/vellomar/, keyed by the source versions.

VELLOMAR_WEB_SOURCES="libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype pugixml zlib libspng"
# Bump when the recipe below changes, so that an old stack is not reused.
VELLOMAR_WEB_RECIPE=3

# node 20 and emcc 3.1.6: emcc's own fetch shim clashes with node's, and its optimiser wants the
# Debian node modules.
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

vellomar_web_log() { echo "web: $*" >&2; }

# apt-get source needs a deb-src line (scripts/deps.sh adds one).
vellomar_web_deb_src() {
    declare -F vellomar_deb_src >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/deps.sh"
    vellomar_deb_src
}

# The .dsc names apt would fetch, one per source package: the stack's key.
vellomar_web_stack_key() {
    local p dscs=""
    for p in $VELLOMAR_WEB_SOURCES; do
        dscs+="$(apt-get source --print-uris -qq "$p" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' | head -1) "
    done
    echo "recipe=$VELLOMAR_WEB_RECIPE $(emcc --version 2>/dev/null | head -1) $dscs"
}

# Builds one unpacked source tree with emcmake into the prefix.
vellomar_web_cmake() {
    local src=$1 prefix=$2
    shift 2
    emcmake cmake -S "$src" -B "$src/build-em" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
        >"$src/configure.log" 2>&1 || { tail -30 "$src/configure.log" >&2; return 1; }
    cmake --build "$src/build-em" -j"${VELLOMAR_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}" >"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; return 1; }
    cmake --install "$src/build-em" >>"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; return 1; }
}

# zlib by hand: Debian's source leaves out the Windows files its CMake build names.
vellomar_web_zlib() {
    local src=$1 prefix=$2 c objs=()
    mkdir -p "$src/build-em" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig" || return 1
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
        uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$c.c" -o "$src/build-em/$c.o" >>"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; return 1; }
        objs+=("$src/build-em/$c.o")
    done
    emar rcs "$prefix/lib/libz.a" "${objs[@]}" >>"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; return 1; }
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/" || return 1
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib for Emscripten\nVersion: 1.2\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
        "$prefix" >"$prefix/lib/pkgconfig/zlib.pc"
}

# libspng is one source file; its CMake build insists on a shared library.
vellomar_web_spng() {
    local src=$1 prefix=$2
    mkdir -p "$src/build-em" || return 1
    emcc -O2 -DSPNG_STATIC -I"$prefix/include" -c "$src/spng/spng.c" -o "$src/build-em/spng.o" >>"$src/build.log" 2>&1 &&
        emar rcs "$prefix/lib/libspng.a" "$src/build-em/spng.o" >>"$src/build.log" 2>&1 ||
        { tail -30 "$src/build.log" >&2; return 1; }
    cp "$src/spng/spng.h" "$prefix/include/" || return 1
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: spng\nDescription: libspng for Emscripten\nVersion: 0.7\nRequires: zlib\nLibs: -L${libdir} -lspng\nCflags: -I${includedir} -DSPNG_STATIC\n' \
        "$prefix" >"$prefix/lib/pkgconfig/spng.pc"
}

# nlohmann-json is headers only: Debian's copy goes into the prefix (the cross build looks nowhere else).
vellomar_web_headers() {
    local prefix=$1
    # SDL's libraries install no pkg-config files when built with CMake for Emscripten.
    local lib
    for lib in SDL2_image SDL2_mixer SDL2_ttf; do
        [ -f "$prefix/lib/pkgconfig/$lib.pc" ] && continue
        printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: %s\nDescription: %s for Emscripten\nVersion: %s\nRequires: sdl2%s\nLibs: -L${libdir} -l%s\nCflags: -I${includedir}/SDL2\n' \
            "$prefix" "$lib" "$lib" "$(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/sdl2.pc")" \
            "$([ "$lib" = SDL2_ttf ] && echo ' freetype2')" "$lib" >"$prefix/lib/pkgconfig/$lib.pc" || return 1
    done
    [ -f "$prefix/include/nlohmann/json.hpp" ] && [ -d "$prefix/share/cmake/nlohmann_json" ] && return 0
    [ -f /usr/include/nlohmann/json.hpp ] || { vellomar_web_log "nlohmann-json3-dev is missing"; return 1; }
    mkdir -p "$prefix/include" "$prefix/share/cmake" &&
        cp -r /usr/include/nlohmann "$prefix/include/" &&
        cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

# Prints the prefix of a built stack; builds it first when this machine has none for these versions.
vellomar_web_stack() {
    vellomar_web_deb_src || return 1
    local key hash prefix work
    key=$(vellomar_web_stack_key)
    hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
    prefix="$HOME/.cache/vellomar/web-sdl-$hash"
    if [ -f "$prefix/.built" ]; then
        vellomar_web_headers "$prefix" || return 1
        echo "$prefix"
        return 0
    fi
    vellomar_web_log "building the SDL2 stack for the browser into $prefix (once per machine, a few minutes)"
    rm -rf "$prefix"
    work=$(mktemp -d "${TMPDIR:-/tmp}/vellomar-web-stack.XXXXXX")
    (
        cd "$work" || exit 1
        for p in $VELLOMAR_WEB_SOURCES; do
            apt-get source -qq --download-only "$p" >/dev/null || exit 1
            dpkg-source -x "$(ls "${p}"_*.dsc | head -1)" "src-$p" >/dev/null || exit 1
        done
        vellomar_web_cmake src-libsdl2 "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || exit 1
        # zlib first: FreeType's gzip support takes it instead of a copy of its own (two would clash).
        vellomar_web_zlib src-zlib "$prefix" || exit 1
        vellomar_web_cmake src-freetype "$prefix" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || exit 1
        vellomar_web_cmake src-libsdl2-image "$prefix" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
            -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
            -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF || exit 1
        vellomar_web_cmake src-libsdl2-mixer "$prefix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
            -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_MINIMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
            -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
            -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_DEPS_SHARED=OFF || exit 1
        vellomar_web_cmake src-libsdl2-ttf "$prefix" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF || exit 1
        vellomar_web_cmake src-pugixml "$prefix" -DPUGIXML_BUILD_TESTS=OFF || exit 1
        # libspng, the picture decoder, on the same zlib (also the particle files' inflater).
        vellomar_web_spng src-libspng "$prefix" || exit 1
    ) || { vellomar_web_log "SDL2 stack build failed (work folder kept: $work)"; return 1; }
    printf '%s\n' "$key" >"$prefix/.built"
    rm -rf "$work"
    vellomar_web_headers "$prefix" || return 1
    echo "$prefix"
}

# Configures and builds the browser build in $1 (the node runner "vellomar" and the page in $1/site).
vellomar_web_build() {
    local out=$1 root prefix
    shift
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    prefix=$(vellomar_web_stack) || return 1
    mkdir -p "$out" || return 1
    # Not emcmake: it points pkg-config at its own folders only after the system's.
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" cmake -S "$root" -B "$out" \
        -DCMAKE_TOOLCHAIN_FILE="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DCMAKE_BUILD_TYPE=Release \
        -DVELLOMAR_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >"$out/configure.log" 2>&1 ||
        { tail -40 "$out/configure.log" >&2; return 1; }
    cmake --build "$out" -j"${VELLOMAR_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}" ${1:+--target "$@"}
}
