#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# With BRIMLET_SANITIZE=1 the suite is built with AddressSanitizer and UndefinedBehaviorSanitizer into its own
# folder (build-sanitize/ unless BUILD_DIR says otherwise) and runs with leak detection.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The tests' protocol peers (npm packages, pinned by the lock file).
if [ -f tests/peers/package.json ]; then (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error); fi
# No test runs a benchmark, so the benchmarks are not built here (configure with -DBRIMLET_BUILD_BENCH=ON to run them).
options=(-DCMAKE_BUILD_TYPE=Testing -DBRIMLET_BUILD_TESTS=ON -DBRIMLET_BUILD_BENCH=OFF -DBRIMLET_CORE_EXCLUDE=)
if [ "${BRIMLET_SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-sanitize}
  options+=(-DBRIMLET_SANITIZE=ON)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  options+=(-DBRIMLET_SANITIZE=OFF)
fi
./scripts/build.sh "${options[@]}"
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
