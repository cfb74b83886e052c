#!/bin/sh
# The menu entry starts the program in the home folder, whatever folder the
# launcher is in and whatever the home folder's name: GLib's launcher (as the
# desktops use) runs the entry with a stand-in `quarnet` that notes its folder.
#   menu_entry_test.sh DESKTOP_FILE
set -eu
entry=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnet-menu.XXXXXX")
trap 'rm -rf "$work"' EXIT
home="$work/主文件夹 with space"
mkdir -p "$work/bin" "$home" "$work/elsewhere"
cat >"$work/bin/quarnet" <<'PROBE'
#!/bin/sh
pwd >"$QUARNET_PROBE.tmp" && mv "$QUARNET_PROBE.tmp" "$QUARNET_PROBE"
PROBE
chmod +x "$work/bin/quarnet"
cd "$work/elsewhere"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" PATH="$work/bin:$PATH" QUARNET_PROBE="$work/started-in" \
  gio launch "$entry"
# The launcher returns once the program is started; its note may come later.
tries=0
while [ ! -f "$work/started-in" ]; do
  tries=$((tries + 1))
  [ $tries -le 600 ] || { echo "the entry started nothing"; exit 1; }
  sleep 0.1
done
started=$(cat "$work/started-in")
[ "$started" = "$home" ] || { echo "started in '$started', expected '$home'"; exit 1; }
echo "started in the home folder"
