#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The npm peers the tests talk to (graphql-js and friends), exactly as locked.
(cd tests/peers && npm ci --no-audit --no-fund)
./scripts/build.sh -DCMAKE_BUILD_TYPE=Testing -DBRIMLET_BUILD_TESTS=ON -DBRIMLET_BUILD_BENCH=ON -DBRIMLET_CORE_EXCLUDE=
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
