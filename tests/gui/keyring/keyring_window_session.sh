#!/usr/bin/env bash
# Runs inside dbus-run-session (see run_keyring_window_tests.sh): the window's tests against gnome-keyring,
# unlocked. The daemon is stopped by its PID on every exit path.
set -euo pipefail
source "$(dirname "$0")/../../services/keyring/keyring_env.sh"
start_keyring_daemon "$BRIMLET_KEYRING_WORK"
status=0
BRIMLET_KEYRING_PHASE=keyring "$BRIMLET_KEYRING_BINARY" --gtest_filter="KeyringWindow.*" || status=1
exit "$status"
