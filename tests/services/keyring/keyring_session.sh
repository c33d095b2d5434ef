#!/usr/bin/env bash
# Runs inside dbus-run-session (see run_keyring_tests.sh): starts gnome-keyring unlocked and runs the phases
# that need it, or, given "without-keyring", starts it with no keyring at all and runs that phase alone.
# The daemon is stopped by its PID on every exit path.
set -euo pipefail

work="$BRIMLET_KEYRING_WORK"
binary="$BRIMLET_KEYRING_BINARY"
source "$(dirname "$0")/keyring_env.sh"

if [ "${1:-}" = without-keyring ]; then
  start_keyring_daemon "$work" without-keyring
  BRIMLET_KEYRING_PHASE=without-keyring "$binary" --gtest_filter="WithoutKeyring.*"
  exit
fi

start_keyring_daemon "$work"

status=0
echo "== phase: unlocked"
BRIMLET_KEYRING_PHASE=unlocked "$binary" --gtest_filter="UnlockedKeyring.*" || status=1

echo "== phase: locked"
collection=$(keyring_bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.ReadAlias string:default | sed -n 's/.*object path "\(.*\)"/\1/p')
keyring_bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.Lock \
  "array:objpath:$collection" >/dev/null
BRIMLET_KEYRING_PHASE=locked "$binary" --gtest_filter="LockedKeyring.*" || status=1

echo "== phase: hung (daemon stopped)"
kill -STOP "$keyring_daemon"
BRIMLET_KEYRING_PHASE=hung "$binary" --gtest_filter="HungKeyring.*" || status=1
kill -CONT "$keyring_daemon"

exit "$status"
