#!/usr/bin/env bash
# The Debian package made from this build: it holds the three programs, the
# desktop entry, the icons and the manual pages, with the libraries' packages
# in Depends; unpacked into a scratch root (dpkg -x), each program answers
# --version and the viewer shows the bundled sample headless as the README
# pictures it. The files are staged with `cmake --install` and packed by
# cpack from there, so the test builds nothing. Exit 77: skipped (a tool is
# missing).
#   deb_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

build=$1
source=$2
version=$3

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --strip --prefix "$scratch/stage/usr" >"$scratch/install.log" \
  || fail "cmake --install: $(cat "$scratch/install.log")"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" \
  -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$scratch/stage;/" \
  >"$scratch/cpack.log" 2>&1 || fail "cpack: $(cat "$scratch/cpack.log")"
deb="$scratch/out/lumagrid_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no package $deb: $(cat "$scratch/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libjpeg libpng libstdc++; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in bin/lumagrid bin/lumagrid-asm bin/lumagrid-info share/applications/lumagrid.desktop \
  share/man/man1/lumagrid.1 share/man/man1/lumagrid-asm.1 share/man/man1/lumagrid-info.1 \
  share/icons/hicolor/48x48/apps/lumagrid.png share/icons/hicolor/16x16/apps/lumagrid.png; do
  [[ -f "$root/usr/$file" ]] || fail "the package lacks /usr/$file"
done
desktop-file-validate "$root/usr/share/applications/lumagrid.desktop" \
  || fail "desktop-file-validate"

for program in lumagrid lumagrid-asm lumagrid-info; do
  answer=$("$root/usr/bin/$program" --version)
  [[ $answer == "$program $version" ]] || fail "$program --version says '$answer'"
done

# The snapshot and the README's picture, both written again by the packaged
# lumagrid-info, are the same bytes when their pixels are.
LUMAGRID_HEADLESS=1 LUMAGRID_SNAPSHOT="$scratch/shown.png" \
  "$root/usr/bin/lumagrid" "$source/data/flower.png" || fail "the viewer failed"
info="$root/usr/bin/lumagrid-info"
"$info" --png "$scratch/shown_rgba.png" "$scratch/shown.png"
"$info" --png "$scratch/expected_rgba.png" "$source/data/flower_four_levels.png"
cmp -s "$scratch/shown_rgba.png" "$scratch/expected_rgba.png" \
  || fail "the viewer's snapshot differs from data/flower_four_levels.png"
echo "passed: $(basename "$deb") installs into a scratch root and runs"
