#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-release}
./scripts/install-deps.sh
./scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DBRIMLET_BUILD_TESTS=OFF -DBRIMLET_BUILD_BENCH=OFF -DBRIMLET_CORE_EXCLUDE=
exec "./$BUILD_DIR/brimlet-client"
