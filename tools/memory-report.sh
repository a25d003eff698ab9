#!/usr/bin/env bash
# What the game's memory holds: the game and a bare GL window (tools/idle-cost/bare-window.c) side by side
# under Xvfb at 1600 x 900 with llvmpipe, as tools/idle-cost.sh runs them. Once the game has settled on
# its still screen, each process's resident memory is split by what its mappings hold (from
# /proc/<pid>/smaps): the program itself, the GL, audio, windowing and C++ libraries, the heap, other
# anonymous maps (the driver's textures and buffers, threads' heaps and stacks) and shared memory.
#
#   bash tools/memory-report.sh [settle seconds]
#
# STILL=board (the default) plays from the title through the choosers, the opening comic, the goals window
# and the tutorial question to the bare board of level 1-1; STILL=title stays on the title screen. GAME=<binary> measures that binary
# instead of building build-idle/ (Release). DISPLAY_NUMBER=<n> picks the X display (else a random one).
# KEEP=<folder> keeps the smaps of both processes and the game's output there. GAME_ENV="NAME=value ..."
# starts the game with these in its environment (a heap profiler's LD_PRELOAD, say), and HOOK=<command>
# runs once the figures are taken, with GAME_PID set (to take that profiler's snapshot). SHOT=<folder>
# keeps a screenshot of the desktop as measured.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
settle="${1:-10}"
still="${STILL:-board}"

for tool in Xvfb xdotool xwininfo gcc sdl2-config; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "missing $tool (Debian: xvfb xdotool x11-utils gcc libsdl2-dev)" >&2
        exit 1
    fi
done

if [ -z "${GAME:-}" ]; then
    "$root/tools/setup.sh" build-idle -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF \
        -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
    GAME="$root/build-idle/bin/game"
fi

. "$root/tools/idle-cost/start-both.sh"
xdotool windowfocus "$window" 2>/dev/null || true

sleep "$settle"
case "$still" in
board)
    # A fresh profile: the title, the mode, the pack and the level, the opening comic, the goals window
    # and the tutorial question.
    click_design -400 0   # the title's background: focus only
    click_design 0 -77    # Play
    click_design -149 -32 # Normal
    click_design -219 -60 # the first pack
    click_design -267 -102 # its first level
    sleep 2
    click_design 0 329    # the comic's Close
    # The tiles land before the goals window takes a click.
    sleep 4
    click_design 0 118    # the goals window's Play
    click_design 111 103  # the tutorial question's No
    sleep 2
    ;;
title) ;;
*)
    echo "STILL is board or title" >&2
    exit 2
    ;;
esac
xdotool mousemove 1599 899
sleep 1

if [ -n "${SHOT:-}" ]; then
    mkdir -p "$SHOT"
    import -window root "$SHOT/still.png" 2>/dev/null || true
fi
for pid in "$game" "$bare"; do
    cat "/proc/$pid/smaps" >"$scratch/smaps.$pid"
    grep -E '^(VmRSS|RssAnon|RssFile|RssShmem):' "/proc/$pid/status" >"$scratch/status.$pid"
done
if [ -n "${KEEP:-}" ]; then
    mkdir -p "$KEEP"
    cp "$scratch/smaps.$game" "$KEEP/game.smaps"
    cp "$scratch/smaps.$bare" "$KEEP/bare.smaps"
    cp "$scratch/game.log" "$KEEP/game.log"
fi
if [ -n "${HOOK:-}" ]; then
    GAME_PID="$game" bash -c "$HOOK"
fi

# Each mapping goes to one kind by its name; anonymous maps of a thread's heap (64 MB reservations) and
# the rest are told apart by size only, so both count as "anonymous".
report() {
    local name="$1" pid="$2"
    echo "$name: $(tr -s ' \n' ' ' <"$scratch/status.$pid")"
    awk -v game="$(basename "$GAME")" '
        function kind(path,   base) {
            if (path == "") return "anonymous (driver textures, thread heaps)"
            if (path ~ /^\/(dev|memfd|SYSV)/ || path ~ /\(deleted\)/) return "shared memory"
            if (path == "[heap]") return "heap (main arena)"
            if (path ~ /^\[stack/) return "stacks"
            if (path ~ /^\[/) return "kernel ([vdso], [vvar])"
            base = path; sub(/.*\//, "", base)
            if (base == game) return "the program"
            if (base ~ /^(libGL|libEGL|libGLX|libglapi|libgallium|libLLVM|libdrm|libgbm|libxshmfence|libvulkan|libelf|libz3|libedit|libsensors|libpciaccess|libexpat|libzstd|libz\.)/ || path ~ /dri\//)
                return "GL libraries (Mesa, LLVM)"
            if (base ~ /^(libopenal|libvorbis|libogg|libsndio|libpulse|libasound|libjack|libpipewire|libportaudio)/)
                return "audio libraries"
            if (base ~ /^(libSDL|libX|libxcb|libwayland|libxkb|libdecor|libdbus|libudev|libsystemd|libbsd|libmd|libICE|libSM)/)
                return "windowing libraries (SDL, X11)"
            if (base ~ /^(libstdc\+\+|libc\.|libc-|libm\.|libgcc|ld-linux|libpthread|libdl|librt)/)
                return "C and C++ runtime"
            if (base ~ /^(liblua|libpugixml|libpng|libtheora|libfreetype|libjpeg|libbrotli|libbz2)/)
                return "other libraries of the program"
            return "other libraries and files"
        }
        /^[0-9a-f]+-[0-9a-f]+ / { path = ""; if (NF >= 6) { path = $6; for (i = 7; i <= NF; i++) path = path " " $i }
                                  k = kind(path); next }
        /^Rss:/ { rss[k] += $2; total += $2 }
        /^Private_(Clean|Dirty):/ { priv[k] += $2 }
        END {
            for (k in rss) if (rss[k] >= 51.2) printf "  %8.1f MB rss %8.1f MB private  %s\n", rss[k] / 1024, priv[k] / 1024, k
            printf "  %8.1f MB rss in all\n", total / 1024
        }' "$scratch/smaps.$pid" | sort -k1,1nr
    # The largest anonymous maps one by one: driver buffers show up as single large maps.
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { anon = NF < 6; range = $1; perms = $2; next }
        /^Size:/ { size = $2 }
        /^Rss:/ { if (anon && $2 >= 1024) printf "      %7.1f MB of %7.1f MB  %s %s\n", $2 / 1024, size / 1024, perms, range }
    ' "$scratch/smaps.$pid" | sort -k1,1nr | head -n 12
}

echo "${width}x${height} windows, ${still} screen, ${settle} s settle"
report game "$game"
report bare "$bare"
