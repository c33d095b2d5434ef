#!/usr/bin/env bash
# Runs inside dbus-run-session (see run_keyring_tests.sh): starts gnome-keyring unlocked and runs the phases
# that need it. The daemon is stopped by its PID on every exit path.
set -euo pipefail

work="$BRIMLET_KEYRING_WORK"
binary="$BRIMLET_KEYRING_BINARY"

printf %s brimlet-test-password |
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/daemon.log" 2>&1 &
daemon=$!
stop_daemon() {
  kill -CONT "$daemon" 2>/dev/null || true
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
}
trap stop_daemon EXIT

bus_call() {
  timeout 10 dbus-send --session --print-reply "$@"
}

owned=no
for _ in $(seq 1 100); do
  if bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    owned=yes
    break
  fi
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.1
done
if [ "$owned" != yes ]; then
  echo "gnome-keyring-daemon did not take org.freedesktop.secrets:" >&2
  cat "$work/daemon.log" >&2
  exit 1
fi

status=0
echo "== phase: unlocked"
BRIMLET_KEYRING_PHASE=unlocked "$binary" --gtest_filter="UnlockedKeyring.*" || status=1

echo "== phase: locked"
collection=$(bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.ReadAlias string:default | sed -n 's/.*object path "\(.*\)"/\1/p')
bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.Lock \
  "array:objpath:$collection" >/dev/null
BRIMLET_KEYRING_PHASE=locked "$binary" --gtest_filter="LockedKeyring.*" || status=1

echo "== phase: hung (daemon stopped)"
kill -STOP "$daemon"
BRIMLET_KEYRING_PHASE=hung "$binary" --gtest_filter="HungKeyring.*" || status=1
kill -CONT "$daemon"

exit "$status"
