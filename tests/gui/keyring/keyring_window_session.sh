#!/usr/bin/env bash
# Runs inside dbus-run-session (see run_keyring_window_tests.sh): the window's tests against gnome-keyring, with
# its keyring unlocked ("keyring") or with no keyring at all ("without-keyring"), as BRIMLET_KEYRING_PHASE says.
# The daemon is stopped by its PID on every exit path.
set -euo pipefail
source "$(dirname "$0")/../../services/keyring/keyring_env.sh"
if [ "$BRIMLET_KEYRING_PHASE" = keyring ]; then
  start_keyring_daemon "$BRIMLET_KEYRING_WORK"
  filter="KeyringWindow.*"
else
  start_keyring_daemon "$BRIMLET_KEYRING_WORK" without-keyring
  filter="NoKeyringWindow.*"
fi
status=0
"$BRIMLET_KEYRING_BINARY" --gtest_filter="$filter" || status=1
exit "$status"
