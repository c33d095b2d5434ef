#!/usr/bin/env bash
# Runs the window's keyring test program, one phase at a time: with a private gnome-keyring on a private session
# bus, then with a gnome-keyring that has no keyring, then with no session bus at all.
# Usage: run_keyring_window_tests.sh TEST_BINARY
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../services/keyring/keyring_env.sh"
keyring_runner_setup "$1"
binary="$BRIMLET_KEYRING_BINARY" work="$BRIMLET_KEYRING_WORK"

status=0
echo "== phase: keyring"
BRIMLET_KEYRING_PHASE=keyring timeout 240 dbus-run-session -- bash "$here/keyring_window_session.sh" || status=1

echo "== phase: absent (a Secret Service without any keyring)"
rm -rf "$XDG_DATA_HOME/keyrings"
BRIMLET_KEYRING_PHASE=absent timeout 120 dbus-run-session -- bash "$here/keyring_window_session.sh" || status=1

echo "== phase: absent (no session bus)"
BRIMLET_KEYRING_PHASE=absent DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus" timeout 120 "$binary" \
  --gtest_filter="NoKeyringWindow.*" || status=1

exit "$status"
