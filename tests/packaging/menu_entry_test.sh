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
# A pipe: reading it waits for the program's note itself, however busy the
# machine, and gives up only if nothing is ever started.
mkfifo "$work/started-in"
cat >"$work/bin/quarnet" <<'PROBE'
#!/bin/sh
pwd >"$QUARNET_PROBE"
PROBE
chmod +x "$work/bin/quarnet"
cd "$work/elsewhere"
# Nothing of the caller's session: no display, no session bus (the launcher
# would make the program a part of that session), and the per-user folders
# all inside the home folder of our own.
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
  -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
  HOME="$home" PATH="$work/bin:$PATH" QUARNET_PROBE="$work/started-in" \
  gio launch "$entry"
# The launcher returns once the program is started; its note may come later.
started=$(timeout 120 cat "$work/started-in") || { echo "the entry started nothing"; exit 1; }
[ "$started" = "$home" ] || { echo "started in '$started', expected '$home'"; exit 1; }
echo "started in the home folder"
