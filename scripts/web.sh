#!/usr/bin/env bash
# Builds the browser version into build-web/site (or $WEB_BUILD_DIR/site): the first run fetches
# Debian's sources of SDL2, FreeType, HarfBuzz, SDL2_image (libpng, zlib) and SDL2_mixer (Ogg,
# Vorbis) and builds them with emscripten into build-web/deps; later runs reuse them. Then it
# builds the app and lays out the page. Serve the site folder with any static file server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$root/build-web}"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${WEB_JOBS:-$(nproc)}"

"$root/scripts/setup.sh" "$root/web/packages.txt"
# Debian's emscripten keeps its acorn module in Debian's node folder, where this node may not look.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$deps/downloads" "$deps/src" "$deps/build" "$prefix"

# --- sources: a private apt setup with source entries mirroring this machine's own ----------------
apt_dir="$deps/apt"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
apt_ready=0
prepare_apt() {
  [ "$apt_ready" = 1 ] && return
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/I' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  echo "web: reading the source package lists"
  apt-get "${apt_opts[@]}" update -qq
  apt_ready=1
}

# Downloads and unpacks source package $1 into $deps/src/$1 (once). A version that the archive
# lists but cannot serve is skipped for the next one it has.
fetch() {
  local pkg="$1" dir="$deps/src/$1"
  [ -f "$dir/.unpacked" ] && return
  prepare_apt
  local dl="$deps/downloads/$pkg" version ok=0
  while read -r version; do
    rm -rf "$dl"; mkdir -p "$dl"
    if (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only -qq "$pkg=$version" >/dev/null 2>&1); then
      ok=1; break
    fi
    echo "web: $pkg $version could not be downloaded; trying an older version"
  done < <(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p')
  [ "$ok" = 1 ] || { echo "web: no source of $pkg could be downloaded" >&2; exit 1; }
  rm -rf "$dir"
  dpkg-source --no-check -x "$(ls "$dl"/*.dsc | head -1)" "$dir" >/dev/null
  echo "web: $pkg $version unpacked"
  touch "$dir/.unpacked"
}

# --- libraries -----------------------------------------------------------------------------------
# Builds and installs CMake project $1 (source package $2) with the given cache settings, again only
# when those settings change.
build_dep() {
  local name="$1" pkg="$2"; shift 2
  # Small before fast, as the app (cmake/Web.cmake).
  set -- -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" "$@"
  local stamp="$deps/build/$name.done" settings
  settings="$(printf '%s\n' "$@")"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$settings" ] && return
  fetch "$pkg"
  echo "web: building $name"
  local start=$SECONDS bdir="$deps/build/$name"
  rm -rf "$bdir"
  emcmake cmake -S "$deps/src/$pkg" -B "$bdir" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" > "$bdir.log" 2>&1 \
    && cmake --build "$bdir" -j"$jobs" >> "$bdir.log" 2>&1 \
    && cmake --install "$bdir" >> "$bdir.log" 2>&1 \
    || { tail -40 "$bdir.log"; echo "web: building $name failed (log: $bdir.log)" >&2; exit 1; }
  echo "web: $name built in $((SECONDS - start)) s"
  printf '%s' "$settings" > "$stamp"
}

# zlib's CMake file wants a Windows resource that Debian's source leaves out: its own configure
# script builds the static library.
build_zlib() {
  local stamp="$deps/build/zlib.done"
  [ -f "$stamp" ] && return
  fetch zlib
  echo "web: building zlib"
  local start=$SECONDS bdir="$deps/build/zlib"
  rm -rf "$bdir"; cp -a "$deps/src/zlib" "$bdir"
  (cd "$bdir" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a \
    && emmake make install) > "$bdir.log" 2>&1 \
    || { tail -40 "$bdir.log"; echo "web: building zlib failed (log: $bdir.log)" >&2; exit 1; }
  echo "web: zlib built in $((SECONDS - start)) s"
  touch "$stamp"
}

deps_start=$SECONDS
zlib=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
build_zlib
build_dep libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${zlib[@]}"
build_dep freetype freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "${zlib[@]}"
build_dep harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
build_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# CMake's type-size checks cannot read emscripten's objects: the sizes of wasm32 are given.
sizes=(-DHAVE_INT16_SIZE=1 -DINT16_SIZE=2 -DHAVE_UINT16_SIZE=1 -DUINT16_SIZE=2 -DHAVE_U_INT16_SIZE=1
       -DU_INT16_SIZE=2 -DHAVE_INT32_SIZE=1 -DINT32_SIZE=4 -DHAVE_UINT32_SIZE=1 -DUINT32_SIZE=4
       -DHAVE_U_INT32_SIZE=1 -DU_INT32_SIZE=4 -DHAVE_INT64_SIZE=1 -DINT64_SIZE=8 -DHAVE_SHORT_SIZE=1
       -DSHORT_SIZE=2 -DHAVE_INT_SIZE=1 -DINT_SIZE=4 -DHAVE_LONG_SIZE=1 -DLONG_SIZE=4
       -DHAVE_LONG_LONG_SIZE=1 -DLONG_LONG_SIZE=8)
build_dep ogg libogg -DINSTALL_DOCS=OFF "${sizes[@]}"
build_dep vorbis libvorbis -DOGG_LIBRARY="$prefix/lib/libogg.a" -DOGG_INCLUDE_DIR="$prefix/include"
build_dep sdl2_image libsdl2-image -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" "${zlib[@]}"
build_dep sdl2_mixer libsdl2-mixer -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=VORBISFILE
echo "web: libraries ready ($((SECONDS - deps_start)) s)"

# Debian's header-only libraries, linked in one by one (the rest of /usr/include stays out).
mkdir -p "$prefix/host-headers"
for h in nlohmann toml++ CLI; do ln -sfn "/usr/include/$h" "$prefix/host-headers/$h"; done

# --- the assets, the app and the page ------------------------------------------------------------
app="$out/app"
site="$out/site"
native="$root/build/vellaro"
# The page's copy of the assets, its pictures made smaller (web/shrink_pictures.py; the committed
# ones stay as the art generator makes them).
/usr/bin/python3 "$root/web/shrink_pictures.py" "$root/assets" "$out/assets-web" "$out/pictures-cache" "$out/pictures.md"
# and its fonts cut down to the letters the app draws (web/subset_fonts.py).
/usr/bin/python3 "$root/web/subset_fonts.py" "$out/assets-web/fonts"
echo "web: building the app"
app_start=$SECONDS
emcmake cmake -S "$root" -B "$app" -DCMAKE_BUILD_TYPE=Release -DVELLARO_WEB_DEPS="$prefix" \
  -DVELLARO_WEB_ASSETS="$out/assets-web" > "$out/app-configure.log" 2>&1 || { cat "$out/app-configure.log"; exit 1; }
cmake --build "$app" -j"$jobs" --target vellaro
echo "web: app built in $((SECONDS - app_start)) s"

# The manifest's screenshots come from the native binary's store shots (made again when it changes).
if [ ! -x "$native" ]; then
  "$root/scripts/setup.sh"
  BUILD_TARGET=vellaro "$root/scripts/build.sh"
fi
shots="$out/store-shots"
if [ ! -f "$shots/.done" ] || [ "$native" -nt "$shots/.done" ]; then
  echo "web: store shots for the manifest"
  rm -rf "$shots"
  "$native" --store-shots "$shots" >/dev/null
  touch "$shots/.done"
fi

rm -rf "$site"
mkdir -p "$site"
/usr/bin/python3 "$root/web/make_page.py" "$root" "$app" "$shots" "$site"
/usr/bin/python3 "$root/web/make_icons.py" "$root/assets" "$site"
# The offline worker's generator and the browser test's tools, exactly as the lock file pins them.
command -v npm >/dev/null || { "$root/scripts/setup.sh" <(echo npm); }
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$root/web/make_sw.mjs" "$site"
# Compressed copies beside each file, for a server that serves them as they are (README).
find "$site" -type f ! -name '*.gz' ! -name '*.br' -print0 | while IFS= read -r -d '' f; do
  gzip -9 -n -k -f "$f"
  brotli -q 11 -k -f "$f"
done
echo "web: the page is in $site"
