#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds GMP and MPFR for WebAssembly from Debian's own source packages, into
# $1 (default build-web/deps): sources in src/, the installed headers and
# static libraries in prefix/. prefix/debian-versions names the Debian
# versions of GMP and MPFR and the emscripten version it was built from and
# with; a second run that finds the same names there does nothing, one that
# finds others (or none) builds prefix/ again.
#
# The sources come through apt-get source with a private sources list and
# private package lists, so the system's apt configuration stays as it is.
# The versions are those Debian bookworm ships; dpkg-source -x checks the
# tarballs against the checksums of the .dsc, whose own checksums apt checked
# against the signed Sources index.
set -euo pipefail
cd "$(dirname "$0")/.."

deps_dir="$(realpath -m "${1:-build-web/deps}")"
prefix="$deps_dir/prefix"
gmp_version="2:6.2.1+dfsg1-1.1"
mpfr_version="4.2.0-1"

source scripts/lib.sh
nl_web_env

# The cache's key.
key="gmp $gmp_version
mpfr $mpfr_version
emscripten $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo unknown)"
if [ -f "$prefix/lib/libmpfr.a" ] && [ -f "$prefix/lib/libgmp.a" ] && [ -f "$prefix/include/mpfr.h" ] \
   && [ "$(cat "$prefix/debian-versions" 2>/dev/null)" = "$key" ]; then
  exit 0
fi
# Another key: sources and builds of the versions named now.
if [ -d "$prefix" ]; then
  rm -rf "$prefix" "$deps_dir/src"
fi
jobs="$(nproc)"
src="$deps_dir/src"
mkdir -p "$src" "$prefix"

# The deb-src line: the first Debian mirror of the system's sources.
mirror="$(grep -hoE '^(URIs:|deb) *https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
  | head -n1 | grep -oE 'https?://[^ ]*')" || true
mirror="${mirror:-http://deb.debian.org/debian}"
apt_dir="$deps_dir/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" > "$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Get::List-Cleanup=0"
)

fetch() {  # package version folder-glob
  local package="$1" version="$2" upstream
  upstream="${version#*:}"; upstream="${upstream%-*}"
  if [ ! -f "$src/$package.done" ]; then
    if ! ls "$src"/"${package}"_*.dsc >/dev/null 2>&1; then
      [ -f "$apt_dir/lists.done" ] || { apt-get "${apt_options[@]}" update -qq; touch "$apt_dir/lists.done"; }
      (cd "$src" && apt-get "${apt_options[@]}" source --download-only "$package=$version")
    fi
    local dsc
    dsc="$(ls "$src"/"${package}"_*.dsc | head -n1)"
    rm -rf "$src/$package"
    # The checksums of every file listed in the .dsc; dpkg-source checks them
    # again and the signature too when Debian's keyring is installed.
    (cd "$src" && dsc_sums "$dsc")
    dpkg-source -x "$dsc" "$src/$package"
    touch "$src/$package.done"
  fi
}

# The SHA-256 lines of a .dsc, checked against the files beside it.
dsc_sums() {
  awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f&&NF==3{print $1"  "$3}' "$1" | sha256sum -c --quiet -
}

fetch gmp "$gmp_version"
fetch mpfr4 "$mpfr_version"

# The C compiler of both builds: emcc, but a call that only compiles goes
# straight to emcc's clang with the flags emcc itself would add (emcc
# --cflags), which makes the same object without emcc's start of a Python
# program: most of the time of some six hundred compiles and of the
# configure scripts' checks. Preprocessing and linking stay with emcc.
wasm_cc="$deps_dir/wasm-cc"
clang_dir="$(em-config LLVM_ROOT)"
{
  echo '#!/bin/sh'
  echo 'for arg; do [ "$arg" = -c ] && exec '"'$clang_dir/clang'"' '"$(emcc --cflags)"' "$@"; done'
  echo 'exec emcc "$@"'
} >"$wasm_cc"
chmod +x "$wasm_cc"

# GMP: generic C code (no assembly for a host that is none of the known
# processors); the Debian tarball leaves out the manual, whose Makefile.in
# the configure step still expects.
if [ ! -f "$prefix/lib/libgmp.a" ]; then
  [ -f "$src/gmp/doc/Makefile.in" ] || { mkdir -p "$src/gmp/doc"; printf 'all:\ninstall:\n%%:\n\t@:\n' > "$src/gmp/doc/Makefile.in"; }
  rm -rf "$deps_dir/gmp-build"; mkdir -p "$deps_dir/gmp-build"
  (cd "$deps_dir/gmp-build" \
    && emconfigure "$src/gmp/configure" --host=none --prefix="$prefix" --disable-assembly \
         --disable-shared --enable-static CC="$wasm_cc" CFLAGS="-O2" >configure.log 2>&1 \
    && emmake make -j"$jobs" >make.log 2>&1 && emmake make install >install.log 2>&1) \
    || { echo "GMP build failed; see $deps_dir/gmp-build/*.log" >&2; exit 1; }
  # gmp.h names the compiler it was built with: emcc, not the path of the
  # shortcut above.
  sed -i 's|^#define __GMP_CC .*|#define __GMP_CC "emcc"|' "$prefix/include/gmp.h"
fi

if [ ! -f "$prefix/lib/libmpfr.a" ]; then
  rm -rf "$deps_dir/mpfr-build"; mkdir -p "$deps_dir/mpfr-build"
  (cd "$deps_dir/mpfr-build" \
    && emconfigure "$src/mpfr4/configure" --host=none --prefix="$prefix" --with-gmp="$prefix" \
         --disable-shared --enable-static CC="$wasm_cc" CFLAGS="-O2" >configure.log 2>&1 \
    && emmake make -j"$jobs" -C src >make.log 2>&1 && emmake make -C src install >install.log 2>&1) \
    || { echo "MPFR build failed; see $deps_dir/mpfr-build/*.log" >&2; exit 1; }
fi

echo "$key" > "$prefix/debian-versions"
