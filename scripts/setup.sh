#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: when everything is in place it only checks and returns.
# Built dependencies live in a cache outside the clone, keyed by name and version.
# Faults of a dependency are mended by a patch in cmake/patches/, applied to a
# copy of the header in the cache: the header's SHA-256 is checked before and
# after, and the folder's name says it is patched and by which result, so that
# an unpatched or otherwise patched folder is never taken for it.
# TORVANE_DEPS_CACHE moves the cache; CMake reads the same variable with the
# same default (cmake/Dependencies.cmake).
# Set-ups sharing a cache (two clones, or run.sh beside test.sh) take turns: the
# first holds a lock on the cache for its whole run and the others wait for it,
# then find its work done. Each dependency is built in a private folder and
# moved into place finished.
set -euo pipefail

# Every way out with a failure ends with an ERROR line naming the step.
step="starting"
said=""
failed_command=""
on_error() { failed_command=${BASH_COMMAND%%$'\n'*}; }
trap on_error ERR
trap 'rc=$?; if [ "$rc" -ne 0 ] && [ -z "$said" ]; then
  echo "[setup] ERROR: $step failed (exit code $rc${failed_command:+: $failed_command})" >&2; fi' EXIT

CACHE_ROOT="${TORVANE_DEPS_CACHE:-$HOME/.cache/torvane-yrra}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# miniaudio 0.11.22 and stb_image 2.30 (libstb-dev 0.0~git20241109), both
# from Debian 13: the patches, applied in order, the SHA-256 of each header as
# the package ships it and as patched, and the cache folder of the patched header.
MINIAUDIO_PATCHES="cmake/patches/miniaudio-0.11.22-decoder-init-error-path.patch
cmake/patches/miniaudio-0.11.22-msadpcm-reader.patch
cmake/patches/miniaudio-0.11.22-flac-crc-mismatch-budget.patch
cmake/patches/miniaudio-0.11.22-mp3-free-format-search.patch"
MINIAUDIO_SHA256="9019743287e443c55e5737a7297f38e5e358561701d6db2d905afb114390c410"
MINIAUDIO_PATCHED_SHA256="df1980d0ead3b9cea47503208ab5fed4eec77816a19afd267e33edf3ab122ed3"
MINIAUDIO_DIR="miniaudio-0.11.22-patched-df1980d0ead3"
STB_IMAGE_PATCHES="cmake/patches/stb_image-2.30-empty-image-data.patch cmake/patches/stb_image-2.30-png-inflate-limit.patch cmake/patches/stb_image-2.30-inflate-empty-blocks.patch cmake/patches/stb_image-2.30-decode-deadline.patch"
STB_IMAGE_SHA256="594c2fe35d49488b4382dbfaec8f98366defca819d916ac95becf3e75f4200b3"
STB_IMAGE_PATCHED_SHA256="efaa79fd4acbe6a6546cac84ec6b8a0908f27adb093d8648a3c80d8d5182fd51"
STB_IMAGE_DIR="stb_image-2.30-patched-efaa79fd4acb"
# The Dear ImGui release the project is tested with. Debian's archive keeps only
# its newest releases, so when this one is gone the newest from 1.92.0 is taken.
IMGUI_TESTED="1.92.2b"
DEPS="$CACHE_ROOT/deps"
APTDIR="$CACHE_ROOT/apt"
WORKDIR="$CACHE_ROOT/build"

log() { echo "[setup] $*" >&2; }
die() { echo "[setup] ERROR: $*" >&2; said=1; exit 1; }

step="preparing the cache folder $CACHE_ROOT"
mkdir -p "$DEPS" "$APTDIR" "$WORKDIR"
step="locking the cache folder $CACHE_ROOT"
exec 9>>"$CACHE_ROOT/setup.lock"
if ! flock -n 9; then
  log "another set-up is using $CACHE_ROOT; waiting for it to finish"
  flock 9
fi
# Whatever an interrupted set-up left behind is nobody's now.
rm -rf "${WORKDIR:?}"/* "$DEPS"/.staging-*

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

DEB_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  clang libclang-rt-14-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxkbcommon-dev libwayland-dev wayland-protocols libasound2-dev libpulse-dev libdrm-dev
  libgbm-dev libegl-dev libgl-dev libgles-dev libvulkan-dev libudev-dev libdbus-1-dev
  mesa-vulkan-drivers vulkan-tools glslang-tools spirv-tools xvfb xauth xdotool imagemagick
  valgrind patch unzip
)

# 1. Debian 12 packages, asked of dpkg in one query.
step="checking the Debian packages"
declare -A installed=()
while IFS=$'\t' read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${DEB_PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${DEB_PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
step="installing Debian packages"
if [ ${#missing[@]} -gt 0 ]; then
  log "installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another set-up with a cache of its own may be installing packages too.
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq || die "apt-get update failed"
  if ! $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    die "could not install Debian packages: ${missing[*]}"
  fi
fi

# 2. A private apt configuration for the newer suites. The mirror comes from the
#    machine's own configuration; nothing of the machine's apt set-up is changed.
mirror_uri() {
  local f uri=""
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && uri=$(awk '/^URIs:/ {print $2; exit}' "$f")
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" {for(i=2;i<=NF;i++) if ($i ~ /^https?:/) {print $i; exit}}' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || die "no Debian mirror found in the machine's apt configuration"
  echo "$uri"
}

private_apt_ready=""
private_apt() {
  # $1 = suite; prepares state dirs and runs apt-get update once per suite
  local suite="$1" dir="$APTDIR/$1"
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  if [ ! -f "$dir/sources.list" ]; then
    local uri; uri=$(mirror_uri)
    {
      echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
    } >"$dir/sources.list"
  fi
  APT_OPTS=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
            -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
            -o "APT::Sandbox::User=root")
  if [[ " $private_apt_ready " != *" $suite "* ]]; then
    log "reading package lists of $suite"
    apt-get "${APT_OPTS[@]}" update -qq >/dev/null 2>&1 || die "apt-get update of $suite failed"
    private_apt_ready="$private_apt_ready $suite"
  fi
}

src_versions() { # suite pkg -> every source version, oldest first
  apt-cache "${APT_OPTS[@]}" showsrc "$2" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V
}
src_version() { # suite pkg -> newest source version
  src_versions "$1" "$2" | tail -1
}
upstream() { # Debian version -> upstream version
  local up=${1%%-*}; up=${up#*:}; echo "${up%%+*}"
}
bin_version() {
  apt-cache "${APT_OPTS[@]}" show "$2" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

ver_ge() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -1)" = "$2" ]; }

# Downloads a source package into a fresh work folder and unpacks it to WORK/src.
# apt checks the files against the suite's signed index before dpkg-source sees them.
fetch_source() { # pkg work
  mkdir -p "$2"
  (cd "$2" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$1" >/dev/null 2>&1) || die "could not download $1 source"
  (cd "$2" && dpkg-source -x --no-check ./*.dsc src >/dev/null) || die "could not unpack $1 source"
}

# Fast path: a stamp file marks each dependency folder that was finished; a
# folder without one (an interrupted set-up) is never used.
# A private work folder and a staging folder beside the final one, so that the
# move into place is a rename on the same file system.
new_work() { mktemp -d "$WORKDIR/$1.XXXXXX"; }
new_stage() { mktemp -d "$DEPS/.staging-$1.XXXXXX"; }
put_in_place() { # stage prefix
  touch "$1/.done"
  chmod 755 "$1"
  rm -rf "$2"
  mv -T "$1" "$2"
}
have_stamp() { ls "$DEPS"/"$1"-*/.done >/dev/null 2>&1; }
sha256() { sha256sum "$1" | cut -d ' ' -f 1; }
# Copies a header shipped by a package, checks that it is the one the
# project's patches were made for, patches the copy and checks the result.
patched_header() { # what header copy patches expected-sha256 patched-sha256
  local sum p
  sum=$(sha256 "$2")
  [ "$sum" = "$5" ] || die "$1 has SHA-256 $sum; the patches ($(echo $4)) are for the header with SHA-256 $5"
  cp "$2" "$3"
  for p in $4; do
    patch --quiet --forward --fuzz=0 --no-backup-if-mismatch --reject-file=- "$3" <"$ROOT/$p" >/dev/null 2>&1 \
      || die "$p does not apply to $1"
  done
  sum=$(sha256 "$3")
  [ "$sum" = "$6" ] || die "$1 patched with $(echo $4) has SHA-256 $sum, not $6"
}
finished_dir() { # name -> the newest finished folder of it
  local stamp
  stamp=$(ls -d "$DEPS"/"$1"-*/.done 2>/dev/null | sort -V | tail -1)
  if [ -n "$stamp" ]; then dirname "$stamp"; fi
}

# 3. SDL3 from Debian 13's source package.
step="building SDL"
if ! have_stamp sdl3; then
  private_apt trixie
  v=$(src_version trixie libsdl3)
  [ -n "$v" ] || die "source package libsdl3 not found in trixie"
  up=${v%%-*}; up=${up#*:}; up=${up%%+*}
  ver_ge "$up" 3.2.0 || die "libsdl3 $up is older than 3.2.0"
  step="building SDL $up"
  prefix="$DEPS/sdl3-$up"
  work=$(new_work "sdl3-$up")
  stage=$(new_stage "sdl3-$up")
  log "building SDL $up"
  fetch_source libsdl3 "$work"
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib >"$work/configure.log" 2>&1 \
    || { tail -30 "$work/configure.log" || true; die "SDL configure failed"; }
  cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" || true; die "SDL build failed"; }
  cmake --install "$work/build" --prefix "$stage" >/dev/null || die "SDL install failed"
  put_in_place "$stage" "$prefix"
  rm -rf "$work"
fi

# 4. Dear ImGui sources from Debian testing (compiled by the project itself):
#    the tested release when the cache or the archive has it.
step="fetching Dear ImGui"
imgui_dir=""
if [ -f "$DEPS/imgui-$IMGUI_TESTED/.done" ]; then
  imgui_dir="$DEPS/imgui-$IMGUI_TESTED"
elif have_stamp imgui; then
  imgui_dir=$(finished_dir imgui)
else
  pick=""
  for suite in forky sid; do
    private_apt "$suite"
    while read -r v; do
      if [ "$(upstream "$v")" = "$IMGUI_TESTED" ]; then pick="$v"; fi
    done < <(src_versions "$suite" imgui)
    if [ -n "$pick" ]; then break; fi
  done
  if [ -z "$pick" ]; then
    for suite in forky sid; do
      private_apt "$suite"
      pick=$(src_version "$suite" imgui)
      if [ -n "$pick" ]; then break; fi
    done
    [ -n "$pick" ] || die "source package imgui not found in forky or sid"
    log "Dear ImGui $IMGUI_TESTED is no longer in the archive; taking $(upstream "$pick")"
  fi
  private_apt "$suite"
  up=$(upstream "$pick")
  ver_ge "$up" 1.92.0 || die "imgui $up is older than 1.92.0"
  prefix="$DEPS/imgui-$up"
  step="fetching Dear ImGui $up"
  work=$(new_work "imgui-$up")
  stage=$(new_stage "imgui-$up")
  log "fetching Dear ImGui $up from $suite"
  fetch_source "imgui=$pick" "$work"
  mkdir -p "$stage/backends"
  cp "$work"/src/*.h "$work"/src/*.cpp "$stage/"
  for b in imgui_impl_sdl3 imgui_impl_sdlrenderer3 imgui_impl_sdlgpu3; do
    cp "$work/src/backends/$b".* "$stage/backends/" 2>/dev/null || true
  done
  cp "$work/src/backends/imgui_impl_sdlgpu3_shaders.h" "$stage/backends/" 2>/dev/null || true
  [ -f "$stage/backends/imgui_impl_sdl3.cpp" ] || die "imgui source lacks the SDL3 backend"
  put_in_place "$stage" "$prefix"
  rm -rf "$work"
  imgui_dir="$prefix"
fi

# 5. miniaudio, header only, from Debian 13's binary package, patched.
step="fetching miniaudio"
if [ ! -f "$DEPS/$MINIAUDIO_DIR/.done" ]; then
  private_apt trixie
  v=$(bin_version trixie libminiaudio-dev)
  [ -n "$v" ] || die "package libminiaudio-dev not found in trixie"
  up=$(upstream "$v")
  step="fetching miniaudio $up"
  work=$(new_work "miniaudio-$up")
  stage=$(new_stage "miniaudio-$up")
  log "fetching miniaudio $up"
  (cd "$work" && apt-get "${APT_OPTS[@]}" download -qq libminiaudio-dev >/dev/null 2>&1) || die "could not download libminiaudio-dev"
  # Unpacked into the cache rather than installed system-wide: only the header is needed.
  dpkg-deb -x "$work"/libminiaudio-dev_*.deb "$work/x" || die "could not unpack libminiaudio-dev"
  hdr=$(find "$work/x" -name miniaudio.h | head -1)
  [ -n "$hdr" ] || die "libminiaudio-dev holds no miniaudio.h"
  mkdir -p "$stage/include"
  cp -r "$(dirname "$hdr")"/. "$stage/include/"
  step="patching miniaudio $up"
  patched_header "miniaudio.h of libminiaudio-dev $v" "$hdr" "$stage/include/miniaudio.h" \
    "$MINIAUDIO_PATCHES" "$MINIAUDIO_SHA256" "$MINIAUDIO_PATCHED_SHA256"
  put_in_place "$stage" "$DEPS/$MINIAUDIO_DIR"
  rm -rf "$work"
fi

# 6. stb_image.h alone from Debian 13's libstb-dev, patched; the other stb
#    headers (the image writer, the font rasteriser) are Debian 12's, installed above.
step="fetching stb_image"
if [ ! -f "$DEPS/$STB_IMAGE_DIR/.done" ]; then
  private_apt trixie
  v=$(bin_version trixie libstb-dev)
  [ -n "$v" ] || die "package libstb-dev not found in trixie"
  step="fetching stb_image of libstb-dev $v"
  work=$(new_work stb_image)
  stage=$(new_stage stb_image)
  log "fetching stb_image of libstb-dev $v"
  (cd "$work" && apt-get "${APT_OPTS[@]}" download -qq "libstb-dev=$v" >/dev/null 2>&1) || die "could not download libstb-dev"
  dpkg-deb -x "$work"/libstb-dev_*.deb "$work/x" || die "could not unpack libstb-dev"
  hdr=$(find "$work/x" -name stb_image.h | head -1)
  [ -n "$hdr" ] || die "libstb-dev holds no stb_image.h"
  mkdir -p "$stage/include"
  step="patching stb_image of libstb-dev $v"
  patched_header "stb_image.h of libstb-dev $v" "$hdr" "$stage/include/stb_image.h" \
    "$STB_IMAGE_PATCHES" "$STB_IMAGE_SHA256" "$STB_IMAGE_PATCHED_SHA256"
  put_in_place "$stage" "$DEPS/$STB_IMAGE_DIR"
  rm -rf "$work"
fi

# Write the prefixes for CMake: finished folders only.
step="writing $CACHE_ROOT/deps.cmake"
sdl=$(finished_dir sdl3)
[ -n "$sdl" ] && [ -n "$imgui_dir" ] || die "a dependency folder is not finished"
cat >"$CACHE_ROOT/deps.cmake.tmp" <<EOT
set(YRRA_SDL3_PREFIX "$sdl" CACHE PATH "" FORCE)
set(YRRA_IMGUI_DIR "$imgui_dir" CACHE PATH "" FORCE)
set(YRRA_MINIAUDIO_DIR "$DEPS/$MINIAUDIO_DIR/include" CACHE PATH "" FORCE)
set(YRRA_STB_IMAGE_DIR "$DEPS/$STB_IMAGE_DIR/include" CACHE PATH "" FORCE)
EOT
mv "$CACHE_ROOT/deps.cmake.tmp" "$CACHE_ROOT/deps.cmake"
imgui_note=""
[ "${imgui_dir##*/imgui-}" = "$IMGUI_TESTED" ] || imgui_note=" (tested with $IMGUI_TESTED)"
log "SDL ${sdl##*/sdl3-}, Dear ImGui ${imgui_dir##*/imgui-}$imgui_note, miniaudio ${MINIAUDIO_DIR#miniaudio-}, stb_image ${STB_IMAGE_DIR#stb_image-} ready ($CACHE_ROOT)"
