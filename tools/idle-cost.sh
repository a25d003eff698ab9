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
#
# Each click waits for the screen it belongs to, and each reading for its screen, seen in shots of the
# window: settle counts from the title. A screen that has not come within SCREEN_WAIT seconds (120), or a
# reading that is not a number, ends the run with a line saying so and exit code 1.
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

screens=(title mode pack level comics goals board pause hint flight)
still="${STILL:-title}"
if [ "$still" = "all" ]; then
    # Every screen in turn, each in a run of its own with the bare window beside it: one line each, and
    # the screens without a reading said at the end.
    failed=()
    for screen in "${screens[@]}"; do
        if ! line="$(GAME="$GAME" STILL="$screen" bash "${BASH_SOURCE[0]}" "$@" | tail -n 1)"; then
            failed+=("$screen")
            continue
        fi
        echo "$line"
    done
    if [ "${#failed[@]}" -gt 0 ]; then
        echo "no reading for: ${failed[*]}" >&2
        exit 1
    fi
    exit 0
fi
if [[ " ${screens[*]} " != *" $still "* ]]; then
    echo "STILL is one of: ${screens[*]} all" >&2
    exit 2
fi

. "$root/tools/idle-cost/start-both.sh"
read -r gameWidth gameHeight < <(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
if [ "$gameWidth" != "$width" ] || [ "$gameHeight" != "$height" ]; then
    echo "note: the game's window is ${gameWidth}x${gameHeight}, the bare one ${width}x${height}" >&2
fi
xdotool windowfocus "$window" 2>/dev/null || true

# What shows each screen once it has come (its window fully open, what lies under it dimmed): places on
# the design screen, away from text, tiles and anything that moves, and the colour of each there. Taken
# from shots of the game, with the pointer away from every button.
declare -A looks=(
    [title]="-40,-77=97,152,159 -614,-321=13,28,31"              # Play, the sky undimmed
    [mode]="-190,-32=96,152,158 0,-150=247,242,232 -614,-321=7,14,16" # Normal, the window, the sky dimmed
    [pack]="-267,-102=143,185,151 0,-250=247,242,232 0,-34=90,92,91"  # the first pack, the window, a lock
    [level]="-290,-102=94,153,159 0,-250=247,242,232 -149,-32=247,242,232" # level 1, the window
    [comics]="-40,329=97,152,159 -600,0=0,0,0"                   # Close, the black around the page
    [goals]="-40,99=105,159,165 0,-30=247,242,232 -614,-321=49,59,76" # Play, the window, the pause dimmed
    [question]="80,103=193,123,114 -40,99=115,165,125 0,-30=247,242,232" # No, Yes, the window
    [board]="-614,-321=97,118,152 -500,-290=36,67,56"            # the pause button and the board lit
    [pause]="0,-100=67,131,138 -149,-32=247,242,232 -500,-290=18,34,28" # Resume, the window, the board dimmed
)
declare -A names=(
    [title]="the title" [mode]="the mode chooser" [pack]="the pack chooser" [level]="the level chooser"
    [comics]="the opening comics" [goals]="the goals window" [question]="the tutorial question"
    [board]="the bare board" [pause]="the pause window"
)

# Whether one shot of the window shows the screen: every place within 8 of its colour in each channel.
# What differs is left in seen for the message of a screen that never comes.
looks_like() {
    local place xy format="" wanted=""
    for place in ${looks[$1]}; do
        xy="${place%%=*}"
        design_in_window "${xy%,*}" "${xy#*,}"
        format+="$px,$py=%[fx:int(255*p{$px,$py}.r+0.5)],%[fx:int(255*p{$px,$py}.g+0.5)],%[fx:int(255*p{$px,$py}.b+0.5)] "
        wanted+="${place#*=} "
    done
    import -window "$window" "$scratch/look.png" 2>/dev/null || return 1
    seen="$(convert "$scratch/look.png" -format "$format" info: 2>/dev/null)" || return 1
    awk -v seen="$seen" -v wanted="$wanted" 'BEGIN {
        n = split(seen, s, " "); split(wanted, w, " "); bad = 0
        for (i = 1; i <= n; ++i) {
            split(s[i], at, "="); split(at[2], c, ","); split(w[i], e, ",")
            for (k = 1; k <= 3; ++k) if (c[k] - e[k] > 8 || e[k] - c[k] > 8) { bad = 1 }
        }
        exit bad}'
}
# Two shots in a row, so that a window still opening, or a fade passing, does not count.
looks_twice() {
    looks_like "$1" && looks_like "$1"
}
wait_for() {
    if ! wait_until looks_twice "$1"; then
        echo "${names[$1]} did not come within $wait_limit s (window pixel=colour seen: $seen; design place=colour wanted: ${looks[$1]})" >&2
        if ! kill -0 "$game" 2>/dev/null; then
            echo "the game has exited; its output:" >&2
            cat "$scratch/game.log" >&2
        fi
        if [ -n "${SHOT:-}" ]; then
            mkdir -p "$SHOT"
            cp "$scratch/look.png" "$SHOT/$1-not-reached.png" 2>/dev/null || true
        fi
        exit 1
    fi
}
# A click on a button of the screen that is there, the pointer then away from every button, so that no
# hover state differs between runs, and the wait for the screen the click leads to.
click_to() {
    click_design "$1" "$2" 0
    xdotool mousemove 1599 899
    wait_for "$3"
}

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
# two largest pieces (none smaller than a corner of a tile).
hint_pair() {
    import -window "$window" "$scratch/a.png"
    sleep 0.4
    import -window "$window" "$scratch/b.png"
    compare -metric AE -fuzz 2% "$scratch/a.png" "$scratch/b.png" -compose src -highlight-color white \
        -lowlight-color black "$scratch/diff.png" 2>/dev/null || true
    convert "$scratch/diff.png" -morphology Close Disk:4 -define connected-components:verbose=true \
        -connected-components 8 null: 2>/dev/null |
        awk '/srgb\(255,255,255\)|gray\(255\)|white/ && $4 >= 200 {split($3, c, ","); print $4, c[1], c[2]}' |
        sort -nr | head -n 2 | awk -v x="$wx" -v y="$wy" '{printf "%d %d\n", x + $2, y + $3}'
}

# The idle hint, seen pulsing on a pair: its two tiles into tiles.
hint_seen() {
    design_in_window 0 0
    mapfile -t tiles < <(hint_pair)
    [ "${#tiles[@]}" -ge 2 ]
}
wait_for_hint() {
    if ! wait_until hint_seen; then
        echo "the idle hint did not light a pair within $wait_limit s" >&2
        exit 1
    fi
}

xdotool mousemove 1599 899
wait_for title
sleep "$settle"
# The way from the title to the board of level 1-1, each step with the screen it stops on.
steps=(
    "0 -77 mode"         # the title's Play opens the mode chooser
    "-149 -32 pack"      # Normal
    "-219 -61 level"     # the first pack
    "-267 -102 comics"   # level 1 opens with its comics
    "0 329 goals"        # the comics' Close; the tiles land and the goals window opens
    "0 99 question"      # the goals window's Play
    "111 103 board"      # the tutorial question's No
)
if [ "$still" != "title" ]; then
    # The first click after the pointer enters the window only gives it focus; it lands on nothing.
    click_design -400 0 0
    xdotool mousemove 1599 899
    for step in "${steps[@]}"; do
        read -r x y name <<<"$step"
        click_to "$x" "$y" "$name"
        [ "$name" = "$still" ] && break
    done
    case "$still" in
    mode | pack | level | comics | goals)
        ;;
    *)
        if [ "$still" = "pause" ]; then
            click_to -614 -321 pause # the board's pause button
        fi
        # The idle hint lights a pair, and animates it, about 9 s after the tutorial question is answered:
        # the bare board is measured before it.
        if [ "$interval" -gt 5 ] && [ "$still" != "hint" ]; then
            interval=5
        fi
        if [ "$still" = "hint" ]; then
            wait_for_hint
        fi
        ;;
    esac
fi

if [ -n "${SHOT:-}" ]; then
    mkdir -p "$SHOT"
    import -window root "$SHOT/$still.png" 2>/dev/null || true
fi

declare -A start end rss threads
for pid in "$game" "$bare"; do
    start[$pid]="$(cpu_of /proc/$pid/stat)"
    end[$pid]=0
    threads_of "$pid" >"$scratch/threads.$pid.before"
done
if [ "$still" = "flight" ]; then
    # Only the flights count: the waits for each hint are left out of the sums.
    interval=0
    for _ in 1 2 3; do
        wait_for_hint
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
    # The screen must still be there at the end: nothing came over it while it was measured.
    on="$still"
    [ "$still" = "hint" ] && on=board
    if ! looks_like "$on"; then
        echo "${names[$on]} went while it was measured (window pixel=colour seen: $seen)" >&2
        exit 1
    fi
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

# Figures that are not numbers are no reading: a process gone, nothing measured.
for pid in "$game" "$bare"; do
    for figure in "${start[$pid]}" "${end[$pid]}" "${rss[$pid]}" "${threads[$pid]}"; do
        [[ "$figure" =~ ^[0-9]+$ ]] || interval=0
    done
    if ! awk -v i="$interval" -v a="${start[$pid]}" -v b="${end[$pid]}" 'BEGIN {exit !(i > 0 && b >= a)}'; then
        echo "no reading of $still for process $pid: ticks '${start[$pid]}' to '${end[$pid]}', rss '${rss[$pid]}'," \
            "threads '${threads[$pid]}' over '${interval}' s" >&2
        exit 1
    fi
done

echo "${width}x${height} windows, ${interval} s after ${settle} s, load$(uptime | sed 's/.*load average://')"
report game "$game"
report bare "$bare"
awk -v s="$still" -v t="$ticks" -v i="$interval" -v ga="${start[$game]}" -v gb="${end[$game]}" \
    -v ba="${start[$bare]}" -v bb="${end[$bare]}" 'BEGIN {
        g = (gb - ga) / t / i; b = (bb - ba) / t / i
        printf "%-7s game %.3f cores  bare %.3f cores  ratio %.2f\n", s, g, b, (b > 0 ? g / b : 0)}'
