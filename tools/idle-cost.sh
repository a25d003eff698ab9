#!/usr/bin/env bash
# What a still screen costs: the game and a bare GL window (tools/idle-cost/bare-window.c, which only
# clears and presents at 60 frames a second) side by side under Xvfb at 1600 x 900 with llvmpipe. Both
# settle, then each is measured over the same interval: CPU in cores (from /proc/<pid>/stat), resident
# memory, threads, and the CPU of each thread (threads of one name summed).
#
#   bash tools/idle-cost.sh [settle seconds] [interval seconds]
#
# The still screen is the one the game opens on, the title; STILL=mode, pack and level stop on the
# choosers on the way to level 1-1, STILL=comics on its comics, STILL=goals on its goals window over the board once the tiles have
# landed, STILL=board plays on past the goals window and the tutorial question to the bare board,
# STILL=pause opens the pause window over it, STILL=hint waits there for the idle hint and measures
# it pulsing, and STILL=flight clicks the pair the hint lights and measures its flight off the board (three
# pairs, each from the click to 1.5 s after it). GAME=<binary> measures that binary instead of building
# build-idle/ (Release). SHOT=<folder> keeps a screenshot of the desktop as measured. The last line sums it
# up: the screen, the game's and the bare window's CPU and their ratio; STILL=all gives that line for
# every screen.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
settle="${1:-10}"
interval="${2:-10}"

for tool in Xvfb xdotool xwininfo gcc sdl2-config import compare convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "missing $tool (Debian: xvfb xdotool x11-utils gcc libsdl2-dev imagemagick)" >&2
        exit 1
    fi
done

if [ -z "${GAME:-}" ]; then
    "$root/tools/setup.sh" build-idle -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF \
        -DZEL_BUILD_BENCHMARKS=OFF >/dev/null
    GAME="$root/build-idle/bin/game"
fi

if [ "${STILL:-}" = "all" ]; then
    # Every screen in turn, each in a run of its own with the bare window beside it: one line each.
    for screen in title mode pack level comics goals board pause hint flight; do
        GAME="$GAME" STILL="$screen" bash "${BASH_SOURCE[0]}" "$@" | tail -n 1
    done
    exit 0
fi

. "$root/tools/idle-cost/start-both.sh"
read -r gameWidth gameHeight < <(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
if [ "$gameWidth" != "$width" ] || [ "$gameHeight" != "$height" ]; then
    echo "note: the game's window is ${gameWidth}x${gameHeight}, the bare one ${width}x${height}" >&2
fi
xdotool windowfocus "$window" 2>/dev/null || true

sleep "$settle"
still="${STILL:-title}"
# The way from the title to the board of level 1-1, each step with the screen it stops on.
steps=(
    "mode 0 -77"         # the title's Play opens the mode chooser
    "pack -149 -32"      # Normal
    "level -219 -61"     # the first pack
    "comics -267 -102 4" # level 1 opens with its comics
    "goals 0 329 6"      # the comics' Close; the tiles land and the goals window opens
)
if [ "$still" != "title" ]; then
    # The first click after the pointer enters the window only gives it focus; it lands on nothing.
    click_design -400 0
    for step in "${steps[@]}"; do
        read -r name x y wait <<<"$step"
        click_design "$x" "$y" "${wait:-2}"
        [ "$name" = "$still" ] && break
    done
    case "$still" in
    mode | pack | level | comics | goals)
        ;;
    *)
        click_design 0 99    # the goals window's Play
        click_design 111 103 # the tutorial question's No
        xdotool mousemove 1599 899
        if [ "$still" = "pause" ]; then
            click_design -614 -321 # the board's pause button
            xdotool mousemove 1599 899
        fi
        # The idle hint lights a pair, and animates it, about 9 s after the tutorial question is answered:
        # the bare board is measured before it.
        if [ "$interval" -gt 5 ] && [ "$still" != "hint" ]; then
            interval=5
        fi
        if [ "$still" = "hint" ]; then
            sleep 12
        fi
        ;;
    esac
fi
# The pointer leaves the window so that no hover state differs between runs.
xdotool mousemove 1599 899

if [ -n "${SHOT:-}" ]; then
    mkdir -p "$SHOT"
    import -window root "$SHOT/$still.png" 2>/dev/null || true
fi

ticks="$(getconf CLK_TCK)"
cpu_of() { # total ticks of a process or a thread
    sed 's/.*) //' "$1" | awk '{print $12 + $13}'
}
threads_of() {
    for task in /proc/"$1"/task/*; do
        printf '%s\t%s\t%s\n' "${task##*/}" "$(cat "$task/comm" 2>/dev/null)" "$(cpu_of "$task/stat" 2>/dev/null)"
    done
}

# The two tiles the hint pulses on: what differs between two shots of the window, as the centres of its
# two largest pieces.
hint_pair() {
    import -window "$window" "$scratch/a.png"
    sleep 0.4
    import -window "$window" "$scratch/b.png"
    compare -metric AE -fuzz 2% "$scratch/a.png" "$scratch/b.png" -compose src -highlight-color white \
        -lowlight-color black "$scratch/diff.png" 2>/dev/null || true
    convert "$scratch/diff.png" -morphology Close Disk:4 -define connected-components:verbose=true \
        -connected-components 8 null: 2>/dev/null |
        awk '/srgb\(255,255,255\)|gray\(255\)|white/ {split($3, c, ","); print $4, c[1], c[2]}' |
        sort -nr | head -n 2 | awk -v x="$wx" -v y="$wy" '{printf "%d %d\n", x + $2, y + $3}'
}

declare -A start end rss threads
for pid in "$game" "$bare"; do
    start[$pid]="$(cpu_of /proc/$pid/stat)"
    end[$pid]=0
    threads_of "$pid" >"$scratch/threads.$pid.before"
done
if [ "$still" = "flight" ]; then
    # Only the flights count: the waits for each hint are left out of the sums.
    interval=0
    for flight in 1 2 3; do
        sleep 11
        mapfile -t tiles < <(hint_pair)
        if [ "${#tiles[@]}" -lt 2 ]; then
            echo "no pulsing pair found for flight $flight" >&2
            break
        fi
        for pid in "$game" "$bare"; do
            end[$pid]=$((end[$pid] - $(cpu_of /proc/$pid/stat)))
        done
        xdotool mousemove ${tiles[0]} click 1 sleep 0.1 mousemove ${tiles[1]} click 1 sleep 1.4
        for pid in "$game" "$bare"; do
            end[$pid]=$((end[$pid] + $(cpu_of /proc/$pid/stat)))
        done
        xdotool mousemove 1599 899
        interval=$((interval + 15))
    done
    # Tenths of a second, so that the sums read as ticks over seconds below.
    interval="$(awk -v i="$interval" 'BEGIN {print i / 10}')"
    for pid in "$game" "$bare"; do
        end[$pid]=$((start[$pid] + end[$pid]))
    done
else
    sleep "$interval"
    for pid in "$game" "$bare"; do
        end[$pid]="$(cpu_of /proc/$pid/stat)"
    done
fi
for pid in "$game" "$bare"; do
    threads_of "$pid" >"$scratch/threads.$pid.after"
    rss[$pid]="$(awk '/VmRSS/ {print $2}' /proc/$pid/status)"
    threads[$pid]="$(ls /proc/$pid/task | wc -l)"
done

report() {
    local name="$1" pid="$2"
    awk -v n="$name" -v t="$ticks" -v i="$interval" -v a="${start[$pid]}" -v b="${end[$pid]}" \
        -v r="${rss[$pid]}" -v th="${threads[$pid]}" \
        'BEGIN {printf "%-5s cpu %.3f cores  rss %.1f MB  threads %d\n", n, (b - a) / t / i, r / 1024, th}'
    # The threads' ticks cover the waits between flights too.
    if [ "$still" = "flight" ]; then
        return
    fi
    # Thread names with a number at the end are one pool (llvmpipe-0, llvmpipe-1...).
    awk -F'\t' -v t="$ticks" -v i="$interval" -v p="$pid" '
        NR == FNR {before[$1] = $3; next}
        {name = $1 == p ? "main thread" : $2; sub(/-?[0-9]+$/, "", name)
         cores[name] += ($3 - before[$1]) / t / i; count[name]++}
        END {for (n in cores) printf "      %.3f cores  %s (%d)\n", cores[n], n, count[n]}' \
        "$scratch/threads.$pid.before" "$scratch/threads.$pid.after" | sort -nr
}

echo "${width}x${height} windows, ${interval} s after ${settle} s, load$(uptime | sed 's/.*load average://')"
report game "$game"
report bare "$bare"
awk -v s="$still" -v t="$ticks" -v i="$interval" -v ga="${start[$game]}" -v gb="${end[$game]}" \
    -v ba="${start[$bare]}" -v bb="${end[$bare]}" 'BEGIN {
        g = (gb - ga) / t / i; b = (bb - ba) / t / i
        printf "%-7s game %.3f cores  bare %.3f cores  ratio %.2f\n", s, g, b, (b > 0 ? g / b : 0)}'
