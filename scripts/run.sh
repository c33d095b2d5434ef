#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DBRIMLET_BUILD_TESTS=OFF -DBRIMLET_BUILD_BENCH=OFF -DBRIMLET_CORE_EXCLUDE=
exec "./${BUILD_DIR:-build}/brimlet-client"
