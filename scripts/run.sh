#!/usr/bin/env bash
# Installs what is missing, builds the program with its ready sample station
# and starts it on that station.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"

build="$root/build"
# The program and its station only: tests and benchmarks have their own builds.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

exec "$build/bin/vesk" "$@"
