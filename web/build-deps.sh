#!/usr/bin/env bash
# Builds, with emscripten, the libraries the web build needs that emscripten
# does not carry itself, from Debian's source packages (apt-get source; a
# deb-src entry is set up by scripts/setup). Nothing comes from anywhere else:
# emscripten's own "ports" would download from the internet and are not used.
#
# The result is one install prefix, kept in a cache outside the build tree and
# keyed by the source versions, the emscripten version and this recipe, so a
# second run (and CI on the same machine) finds it and builds nothing:
#   ${ROADGUARD_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/roadguard/web}/deps-<key>/
# Prints the prefix on its last line of output. A second build started while
# one is running waits for it (flock on deps-<key>.lock in the cache) and uses
# its result.
#
# Usage: web/build-deps.sh   (run by scripts/web)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${ROADGUARD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/roadguard/web}"
jobs="$(nproc)"

# Source package: what we build from it.
packages=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype bullet sqlite3 fmtlib spdlog
          nlohmann-json3 cli11)

version_of() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

versions=""
for p in "${packages[@]}"; do
  v="$(version_of "$p")"
  if [ -z "$v" ]; then
    echo "web deps: no source package '$p' known to apt; does scripts/setup's deb-src entry exist?" >&2
    exit 1
  fi
  versions+="$p=$v"$'\n'
done
versions+="libtweeny-dev=$(dpkg-query -W -f='${Version}' libtweeny-dev 2>/dev/null)"$'\n'
key="$( { printf '%s' "$versions"; em++ --version | head -n 1; cat "$0"; } | sha256sum | cut -c1-16)"
prefix="$cache/deps-$key"

if [ -f "$prefix/.complete" ]; then
  echo "web deps: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

# Two builds of the same key on one machine (CI beside a developer's build)
# would remove each other's work folder. The second waits on this lock, held
# for the whole build (the build's own background jobs inherit it), and then
# finds the first one's result.
mkdir -p "$cache"
lock="$cache/deps-$key.lock"
exec 9>>"$lock"
if ! flock -n 9; then
  echo "web deps: another build of these libraries is running; waiting for it ($lock)" >&2
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "web deps: built meanwhile by the other build; cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
echo "web deps: building into $prefix" >&2
log="$work/build.log"
: >"$log"

# Fetches and unpacks source package $1 (with Debian's patches) into $work; prints its folder.
fetch() {
  local name="$1" version
  version="$(version_of "$name")"
  (cd "$work" && apt-get source -qq "$name=$version" >>"$log" 2>&1) || {
    echo "web deps: apt-get source $name failed; see $log" >&2
    exit 1
  }
  local upstream="${version#*:}"
  upstream="${upstream%-*}"
  local dir
  dir="$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "${name}-${upstream}*" | head -n 1)"
  [ -n "$dir" ] || { echo "web deps: unpacked source of $name not found" >&2; exit 1; }
  echo "$dir"
}

log_fail() {
  echo "web deps: building $1 failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

# Configures, builds and installs a CMake project at $1 with options ${@:2}. Only
# for projects with few configure checks: each check links a program with emcc,
# which takes seconds.
cmake_build() {
  local src="$1"; shift
  local name own_log
  name="$(basename "$src")"
  own_log="$work/build-$name.log"
  echo "web deps:   $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >>"$own_log" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" >>"$own_log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$own_log" 2>&1 || {
      cat "$own_log" >>"$log"
      log_fail "$name"
    }
}

# Compiles the C or C++ files ${@:4} (relative to source folder $2) in parallel
# with the flags in $3 and archives them into $prefix/lib/$1. The libraries
# whose own build scripts make hundreds of configure checks (SDL above all)
# are compiled this way, from their own emscripten configuration headers.
compile_lib() {
  local lib="$1" src="$2" flags="$3"; shift 3
  echo "web deps:   $lib" >&2
  local objs="$work/obj-$lib"
  mkdir -p "$objs"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c '
    f="$1"; src="$2"; objs="$3"; flags="$4"
    case "$f" in *.cpp) cc=em++ ;; *) cc=emcc ;; esac
    o="$objs/$(printf %s "$f" | tr / _).o"
    $cc -O2 -w $flags -c "$src/$f" -o "$o"' _ {} "$src" "$objs" "$flags" >>"$log" 2>&1 ||
    log_fail "$lib"
  rm -f "$prefix/lib/$lib"
  emar rcs "$prefix/lib/$lib" "$objs"/*.o || log_fail "$lib"
}

# Writes pkg-config file $1.pc: Cflags $2, Libs $3, Requires $4, Version $5.
write_pc() {
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, built with emscripten from Debian's source
Version: ${5:-0}
Requires: $4
Cflags: $2
Libs: -L\${libdir} $3
PC
}

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/SDL2" "$prefix/include/freetype2" \
         "$prefix/include/bullet" "$prefix/lib/cmake/SDL2"

echo "web deps: fetching sources" >&2
fmt_src="$(fetch fmtlib)"; spdlog_src="$(fetch spdlog)"; json_src="$(fetch nlohmann-json3)"
cli_src="$(fetch cli11)"; sdl="$(fetch libsdl2)"
ft="$(fetch freetype)"; ttf="$(fetch libsdl2-ttf)"; img="$(fetch libsdl2-image)"
mix="$(fetch libsdl2-mixer)"
bt="$(fetch bullet)"; sqlite_src="$(fetch sqlite3)"

# The header-only and small C++ libraries through their own CMake, beside the rest.
(cmake_build "$fmt_src" -DFMT_DOC=OFF -DFMT_TEST=OFF &&
  cmake_build "$spdlog_src" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
    -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF) &
cxx_pid=$!
(cmake_build "$json_src" -DJSON_BuildTests=OFF &&
  cmake_build "$cli_src" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF \
    -DCLI11_BUILD_DOCS=OFF) &
headers_pid=$!

# Bullet: the three libraries the game links, each from its single-file build.
for part in LinearMath BulletCollision BulletDynamics; do
  case "$part" in
    LinearMath) unit=src/btLinearMathAll.cpp ;;
    BulletCollision) unit=src/btBulletCollisionAll.cpp ;;
    BulletDynamics) unit=src/btBulletDynamicsAll.cpp ;;
  esac
  compile_lib "lib$part.a" "$bt" "-I$bt/src" "$unit" &
done

# SQLite: the amalgamation is generated from the source tree by its own native
# tools (tclsh), then compiled once with emcc. One connection in one thread:
# no threads, no extension loading; WAL needs shared memory that the browser's
# file system does not give, so the store falls back to a rollback journal.
(
  echo "web deps:   libsqlite3.a" >&2
  mkdir -p "$work/build-sqlite3" && cd "$work/build-sqlite3" &&
    "$sqlite_src/configure" --disable-tcl --disable-readline >>"$log" 2>&1 &&
    make -j "$jobs" sqlite3.c >>"$log" 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$log" 2>&1 &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/"
) || log_fail sqlite3 &

# SDL: the emscripten video, events, audio, joystick, power and file system
# drivers and the portable core, as SDL_config_emscripten.h selects them.
sdl_files=()
for d in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
         filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten loadso/dlopen \
         locale locale/emscripten misc misc/emscripten power power/emscripten render \
         render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic timer \
         timer/unix video video/emscripten video/dummy video/yuv2rgb; do
  for f in "$sdl/src/$d"/*.c; do sdl_files+=("src/${f#"$sdl/src/"}"); done
done
compile_lib libSDL2.a "$sdl" "-I$sdl/include" "${sdl_files[@]}"
cp "$sdl"/include/*.h "$prefix/include/SDL2/"
sdl_version="$(version_of libsdl2)"
sdl_version="${sdl_version%%+*}"
write_pc sdl2 "-I\${includedir}/SDL2" "-lSDL2" "" "$sdl_version"
cat >"$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<CM
# SDL2, built with emscripten from Debian's source.
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES
    IMPORTED_LOCATION "$prefix/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "$prefix/include/SDL2")
endif()
set(SDL2_FOUND TRUE)
CM

# FreeType: the modules of its default configuration (its own zlib copy for gzip fonts).
ft_files=(src/autofit/autofit.c src/base/ftbase.c src/base/ftbbox.c src/base/ftbdf.c
          src/base/ftbitmap.c src/base/ftcid.c src/base/ftdebug.c src/base/ftfstype.c
          src/base/ftgasp.c src/base/ftglyph.c src/base/ftgxval.c src/base/ftinit.c
          src/base/ftmm.c src/base/ftotval.c src/base/ftpatent.c src/base/ftpfr.c
          src/base/ftstroke.c src/base/ftsynth.c src/base/ftsystem.c src/base/fttype1.c
          src/base/ftwinfnt.c src/bdf/bdf.c src/cache/ftcache.c src/cff/cff.c src/cid/type1cid.c
          src/gzip/ftgzip.c src/lzw/ftlzw.c src/pcf/pcf.c src/pfr/pfr.c src/psaux/psaux.c
          src/pshinter/pshinter.c src/psnames/psnames.c src/raster/raster.c src/sdf/sdf.c
          src/sfnt/sfnt.c src/smooth/smooth.c src/svg/svg.c src/truetype/truetype.c
          src/type1/type1.c src/type42/type42.c src/winfonts/winfnt.c)
compile_lib libfreetype.a "$ft" "-DFT2_BUILD_LIBRARY -I$ft/include" "${ft_files[@]}"
cp -r "$ft/include/." "$prefix/include/freetype2/"

compile_lib libSDL2_ttf.a "$ttf" "-I$prefix/include/SDL2 -I$prefix/include/freetype2" SDL_ttf.c
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
write_pc SDL2_ttf "-I\${includedir}/SDL2" "-lSDL2_ttf -lfreetype" sdl2

# SDL_image with PNG only, through the stb decoder and the miniz writer in its own source.
img_files=()
for f in "$img"/IMG*.c; do
  case "$f" in *IMG_WIC.c) continue ;; esac
  img_files+=("${f#"$img/"}")
done
compile_lib libSDL2_image.a "$img" "-I$prefix/include/SDL2 -DLOAD_PNG -DUSE_STBIMAGE" \
  "${img_files[@]}"
cp "$img/SDL_image.h" "$prefix/include/SDL2/"
write_pc SDL2_image "-I\${includedir}/SDL2" "-lSDL2_image" sdl2

# SDL_mixer with WAVE and OGG Vorbis only, the Vorbis through the stb_vorbis decoder
# its own source carries (so no libogg or libvorbis to build), on SDL's Web Audio driver.
compile_lib libSDL2_mixer.a "$mix" \
  "-I$prefix/include/SDL2 -I$mix/include -I$mix/src -I$mix/src/codecs -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" \
  src/mixer.c src/music.c src/utils.c src/effect_position.c src/effect_stereoreverse.c \
  src/effects_internal.c src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/mp3utils.c \
  src/codecs/music_wav.c src/codecs/music_ogg_stb.c
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"
write_pc SDL2_mixer "-I\${includedir}/SDL2" "-lSDL2_mixer" sdl2

(cd "$bt/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
write_pc bullet "-I\${includedir}/bullet" "-lBulletDynamics -lBulletCollision -lLinearMath" \
  "" 3.24

# tweeny's source is not on the mirror; it is headers only, the same in every
# architecture, so the headers of the installed libtweeny-dev serve as they are.
tweeny_dir="$(dpkg -L libtweeny-dev 2>/dev/null | grep -m1 '/include/tweeny$' || true)"
[ -n "$tweeny_dir" ] || { echo "web deps: libtweeny-dev is not installed (scripts/setup)" >&2; exit 1; }
cp -r "$tweeny_dir" "$prefix/include/"

# Every background job must have succeeded.
for job in $(jobs -p); do
  wait "$job" || { echo "web deps: a library failed to build; see $log" >&2; exit 1; }
done
for lib in libLinearMath.a libBulletCollision.a libBulletDynamics.a libsqlite3.a; do
  [ -f "$prefix/lib/$lib" ] || log_fail "$lib"
done

printf '%s' "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "web deps: done" >&2
echo "$prefix"
