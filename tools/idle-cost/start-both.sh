# Sourced by tools/idle-cost.sh and tools/memory-report.sh, with root and GAME set: an X server at
# 1600 x 900, the bare GL window, then the game with a fresh profile; sets bare, game and window, cleans up
# at exit, and gives click_design. DISPLAY_NUMBER=<n> picks the display, GAME_ENV="NAME=value ..." goes
# into the game's environment.

scratch="$(mktemp -d)"
pids=()
cleanup() {
    # The X server goes last, so that no client dies of losing it.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

gcc -O2 -o "$scratch/bare-window" "$root/tools/idle-cost/bare-window.c" $(sdl2-config --cflags --libs) -lGL

display=":${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}"
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
done

export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
mkdir -p "$scratch/data" "$scratch/run"
chmod 700 "$scratch/run"

# The bare window first, at the game's window size: the game opens last and keeps the focus (a game
# without it pauses). A first start fills the desktop.
width=1600
height=900
"$scratch/bare-window" "$width" "$height" &
bare=$!
pids+=($bare)
sleep 1

# env execs the game, so that the pid is the game's own.
XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" env ${GAME_ENV:-} "$GAME" >"$scratch/game.log" 2>&1 &
game=$!
pids+=($game)

window=""
for _ in $(seq 100); do
    window="$(xdotool search --pid "$game" 2>/dev/null | tail -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "the game opened no window; its output:" >&2
    cat "$scratch/game.log" >&2
    exit 1
fi

# Buttons by their place on the design screen (units from its centre), mapped as the game fits it; the
# window's place (wx, wy, ww, wh) is read at each click, so a window that settles late is still hit.
click_design() {
    local point
    read -r wx wy ww wh < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} /Width:/ {w = $2}
             /Height:/ {h = $2} END {print x, y, w, h}')
    point="$(awk -v x="$1" -v y="$2" -v wx="$wx" -v wy="$wy" -v w="$ww" -v h="$wh" 'BEGIN {
        s = h / 768; if (w / 1024 < s) s = w / 1024
        printf "%d %d", wx + w / 2 + x * s, wy + h / 2 + y * s}')"
    xdotool mousemove $point sleep 0.3 click 1
    sleep "${3:-2}"
}
