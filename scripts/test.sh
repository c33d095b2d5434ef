#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DCMAKE_BUILD_TYPE=Testing -DBRIMLET_BUILD_TESTS=ON -DBRIMLET_BUILD_BENCH=ON -DBRIMLET_CORE_EXCLUDE=
# The npm peers the tests start, exactly as locked.
(cd tests/peers && npm ci --no-audit --no-fund)
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
