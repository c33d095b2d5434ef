#!/usr/bin/env bash
# Runs a test program against real Secret Services, one phase at a time: a private gnome-keyring on a private
# session bus (unlocked, then locked, then stopped), a gnome-keyring without any keyring, a bus without any Secret
# Service, and no bus at all. Usage: run_keyring_tests.sh TEST_BINARY
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/keyring_env.sh"
keyring_runner_setup "$1"
binary="$BRIMLET_KEYRING_BINARY" work="$BRIMLET_KEYRING_WORK"

status=0
timeout 180 dbus-run-session -- bash "$here/keyring_session.sh" || status=1

echo "== phase: without-keyring (a Secret Service without any keyring)"
rm -rf "$XDG_DATA_HOME/keyrings"
timeout 120 dbus-run-session -- bash "$here/keyring_session.sh" without-keyring || status=1

# A bus on which nothing provides org.freedesktop.secrets and nothing can be started.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
echo "== phase: absent (bus without Secret Service)"
BRIMLET_KEYRING_PHASE=absent timeout 60 dbus-run-session --config-file="$work/bus.conf" -- "$binary" --gtest_filter="AbsentKeyring.*" || status=1

echo "== phase: absent (no session bus)"
BRIMLET_KEYRING_PHASE=absent DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus" timeout 60 "$binary" --gtest_filter="AbsentKeyring.*" || status=1

exit "$status"
