#!/usr/bin/env bash
# Sets everything up and runs the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/tools/setup.sh" build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON -DZEL_BUILD_BENCHMARKS=OFF \
    -DZEL_WERROR=ON

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
# The runtime of GCC 13 and older can mistake a dynamic TLS block for an old glibc header and crash the
# leak checker's tracer at exit; the GL driver's threads make that likely, so the interceptor stays off.
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$root/build-tests"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
