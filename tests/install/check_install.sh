#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a temporary
# prefix, the desktop entry and AppStream data checked by their validators,
# then the Debian package CPack makes from the same rules: its dependencies
# cover every shared library the programs load, apt would install it, and
# unpacked at its own paths the programs run and find their data.
# Usage: check_install.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sonalin-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
app=$prefix/lib/sonalin
for f in sonalin sonalin-commands sonalin-cli English.lng German.lng Voicbeep.wav RecEnd.wav splash.bmp \
         skins/default/default.skin skins/settings/settings.skin skins/settings/dialogs.skin help/English.html; do
  [ -e "$app/$f" ] || fail "the program folder lacks $f"
done
for p in sonalin sonalin-commands sonalin-cli; do
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$app/$p")" ] || fail "bin/$p does not lead to the program folder"
done
desktop-file-validate "$prefix/share/applications/org.sonalin.Sonalin.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.sonalin.Sonalin.metainfo.xml"
[ -s "$prefix/share/icons/hicolor/scalable/apps/org.sonalin.Sonalin.svg" ] || fail "no icon"

echo "== the Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(ls "$work"/package/sonalin_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
root=$work/root
dpkg-deb -x "$deb" "$root"
for p in sonalin sonalin-commands sonalin-cli; do
  [ -x "$root/usr/lib/sonalin/$p" ] || fail "the package lacks usr/lib/sonalin/$p"
  # Every library the program itself needs belongs to a package the
  # dependencies name (what those libraries need, their packages declare).
  libraries=$(ldd "$root/usr/lib/sonalin/$p")
  for needed in $(readelf -d "$root/usr/lib/sonalin/$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    lib=$(awk -v n="$needed" '$1 == n && $2 == "=>" {print $3}' <<<"$libraries")
    [ -n "$lib" ] || fail "$p needs $needed, which is not found"
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(readlink -f "$lib")" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "$p needs $lib, which no package owns"
    case ", $depends," in
      *", $owner "*|*", $owner,"*) ;;
      *) fail "$p needs $lib of $owner, which the package does not depend on" ;;
    esac
  done
done
if [ "$(id -u)" -eq 0 ] && apt-cache policy >/dev/null 2>&1; then
  apt-get install -s --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt"; fail "apt would not install the package"; }
  grep -q '^Inst sonalin ' "$work/apt.txt" || grep -q 'sonalin is already the newest' "$work/apt.txt" ||
    { cat "$work/apt.txt"; fail "apt did not plan to install the package"; }
else
  echo "(not root: apt's check of the package is left out)"
fi

# The recorder started through its link, headless and in the background, as
# a user's session would start it: it finds its skin in its own folder and
# keeps running until the session ends it, then saves its settings.
recorder_runs() {
  local program=$1 home=$work/home-$2
  mkdir -p "$home"
  mkdir -m 700 "$home/runtime"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    XDG_RUNTIME_DIR="$home/runtime" timeout -s TERM 3 "$program" auto 2>"$home/stderr" || status=$?
  [ "$status" -eq 124 ] || { cat "$home/stderr"; fail "$program ended by itself (status $status) instead of running"; }
  ! grep -q "Default skin not found" "$home/stderr" || fail "$program did not find its skin"
  [ -s "$home/config/sonalin/Settings.ini" ] || fail "$program did not save its settings when it was ended"
}
recorder_runs "$prefix/bin/sonalin" prefix

echo "== the unpacked programs run at the package's paths"
sox -n -r 8000 -c 1 -b 16 "$work/note.wav" synth 0.5 sine 440
"$root/usr/bin/sonalin-cli" info "$work/note.wav" | grep -q "8000" || fail "sonalin-cli from the package cannot read a note"
recorder_runs "$root/usr/bin/sonalin" package
echo "installed size: $(du -sk "$prefix" | cut -f1) KB, package: $(( $(stat -c %s "$deb") / 1024 )) KB"
echo "PASSED"
