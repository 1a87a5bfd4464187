#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, starts the services the tests need, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh asan

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

services_up() { :; }
services_down() { :; }
[ -f scripts/services.sh ] && source scripts/services.sh
services_up
trap services_down EXIT

ctest --test-dir build/asan --output-on-failure -j "${LESTRA_JOBS:-$(nproc)}" "$@"
