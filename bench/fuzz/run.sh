#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer: crashes, memory beyond a limit, and inputs slower than
# linear, which at the largest input size show as units of a second or more.
#   bench/fuzz/run.sh [SECONDS_PER_READER] [READER...]
# Readers: yaml openapi_json postman env curl graphql_query ws_log_search (all by default); 180 seconds each by
# default. Builds in build-fuzz/ (BUILD_DIR overrides) with clang 16 from Debian, which it installs when missing.
# Findings (crash-*, oom-*, timeout-*, slow-unit-*) and each reader's corpus stay in the build folder.
# bench/fuzz/scale.py then grows each corpus unit to several sizes and lists the readers' slower-than-linear ones.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-180}"
shift || true
readers=("$@")
((${#readers[@]})) || readers=(yaml openapi_json postman env curl graphql_query ws_log_search)

if ! command -v clang++-16 >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-16-dev 2>/dev/null | grep -q "ok installed"; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev
fi

cmake -S "$root/bench/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j4 --target $(printf 'fuzz_%s ' "${readers[@]}")

for reader in "${readers[@]}"; do
  corpus="$build/corpus/$reader"
  findings="$build/findings/$reader"
  mkdir -p "$corpus" "$findings"
  cp -n "$root/bench/fuzz/seeds/$reader"/* "$corpus"/ 2>/dev/null || true
  echo "== $reader: $seconds s"
  # 64 KB inputs: a linear reader takes milliseconds on them, a quadratic one seconds.
  (cd "$findings" && "$build/fuzz_$reader" "$corpus" -max_total_time="$seconds" -max_len=65536 -len_control=20 \
      -timeout=3 -rss_limit_mb=2048 -malloc_limit_mb=1024 -report_slow_units=1 -print_final_stats=1 \
      -close_fd_mask=1 2>&1 | grep -E "Slowest unit|^==|ERROR|SUMMARY|stat::number_of_executed_units|stat::peak_rss_mb|Test unit written" || true)
  ls "$findings"
done
