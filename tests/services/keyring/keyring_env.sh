# Sourced by the scripts that run tests against a real Secret Service.

# Private HOME and XDG folders under the work folder, so that no real keyring of the user is ever touched.
keyring_private_folders() {
  local work="$1"
  export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY
}

keyring_bus_call() {
  timeout 10 dbus-send --session --print-reply "$@"
}

# Inside dbus-run-session: starts gnome-keyring (its PID in keyring_daemon, stopped on every exit path) and waits
# until it owns org.freedesktop.secrets on the session bus. With "without-keyring" it has no keyring at all (no
# default one, and none can be made without a prompt); otherwise its default keyring is unlocked.
start_keyring_daemon() {
  local work="$1" mode="${2:-unlocked}"
  if [ "$mode" = without-keyring ]; then
    gnome-keyring-daemon --foreground --components=secrets </dev/null >"$work/daemon.log" 2>&1 &
  else
    printf %s brimlet-test-password |
      gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/daemon.log" 2>&1 &
  fi
  keyring_daemon=$!
  trap stop_keyring_daemon EXIT
  for _ in $(seq 1 100); do
    if keyring_bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      return 0
    fi
    kill -0 "$keyring_daemon" 2>/dev/null || break
    sleep 0.1
  done
  echo "gnome-keyring-daemon did not take org.freedesktop.secrets:" >&2
  cat "$work/daemon.log" >&2
  return 1
}

stop_keyring_daemon() {
  kill -CONT "$keyring_daemon" 2>/dev/null || true
  kill "$keyring_daemon" 2>/dev/null || true
  wait "$keyring_daemon" 2>/dev/null || true
}

# The start of a runner script: the tools checked, the test program's path in BRIMLET_KEYRING_BINARY, a work
# folder (removed on exit) in BRIMLET_KEYRING_WORK with the private folders in it.
keyring_runner_setup() {
  local binary="$1"
  for tool in dbus-run-session dbus-send gnome-keyring-daemon secret-tool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; return 1; }
  done
  BRIMLET_KEYRING_BINARY=$(realpath "$binary")
  BRIMLET_KEYRING_WORK=$(mktemp -d "${TMPDIR:-/tmp}/brimlet-keyring-XXXXXX")
  export BRIMLET_KEYRING_BINARY BRIMLET_KEYRING_WORK
  trap 'rm -rf "$BRIMLET_KEYRING_WORK"' EXIT
  keyring_private_folders "$BRIMLET_KEYRING_WORK"
}
