#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: tools/setup.sh <build folder> [extra cmake arguments...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?build folder}"
shift

packages=(
    g++ cmake make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
    libpugixml-dev libpng-dev libstb-dev liblua5.2-dev
    libopenal-dev libvorbis-dev libogg-dev libtheora-dev
    libfreetype-dev fonts-dejavu-core python3
    # The window's full screen, maximising, icon and class are tested on an X server of the test's own,
    # bare and under a window manager.
    xvfb openbox
)

bash "$root/tools/install-packages.sh" "${packages[@]}"

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$root/$build" "$@"
cmake --build "$root/$build" -j "$jobs"
