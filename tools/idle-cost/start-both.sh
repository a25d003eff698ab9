# Sourced by tools/idle-cost.sh and tools/memory-report.sh, with root and GAME set: an X server at
# 1600 x 900, the bare GL window, then the game with a fresh profile; sets bare, game and window, cleans up
# at exit, and gives click_design, design_in_window and wait_until. DISPLAY_NUMBER=<n> picks the display,
# GAME_ENV="NAME=value ..." goes into the game's environment, SCREEN_WAIT=<seconds> is how long anything
# waited for may take to come (120 s; a loaded machine is slow, not wrong).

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

wait_limit="${SCREEN_WAIT:-120}"
# Runs a command over and over until it succeeds, or fails once it has not within the wait limit.
wait_until() {
    local deadline=$((SECONDS + wait_limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

gcc -O2 -o "$scratch/bare-window" "$root/tools/idle-cost/bare-window.c" $(sdl2-config --cflags --libs) -lGL

# Without a number the server takes the first free display itself: two runs at once never share one.
if [ -n "${DISPLAY_NUMBER:-}" ]; then
    echo "$DISPLAY_NUMBER" >"$scratch/display"
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
fi
pids+=($!)
x_up() {
    [ -s "$scratch/display" ] && DISPLAY=":$(head -n 1 "$scratch/display")" xwininfo -root >/dev/null 2>&1
}
if ! wait_until x_up; then
    echo "the X server did not start within $wait_limit s" >&2
    exit 1
fi
display=":$(head -n 1 "$scratch/display")"
export DISPLAY="$display"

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
window_of() { # the last window of a process, into window
    window="$(xdotool search --pid "$1" 2>/dev/null | tail -n 1 || true)"
    [ -n "$window" ]
}
if ! wait_until window_of "$bare"; then
    echo "the bare window did not open within $wait_limit s" >&2
    exit 1
fi

# env execs the game, so that the pid is the game's own.
XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" env ${GAME_ENV:-} "$GAME" >"$scratch/game.log" 2>&1 &
game=$!
pids+=($game)

if ! wait_until window_of "$game"; then
    echo "the game opened no window within $wait_limit s; its output:" >&2
    cat "$scratch/game.log" >&2
    exit 1
fi

# A place on the design screen (units from its centre) as a pixel of the window, into px and py, mapped as
# the game fits the screen to it. The window's place (wx, wy, ww, wh) is read each time, so a window that
# settles late is still met.
design_in_window() {
    read -r wx wy ww wh < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} /Width:/ {w = $2}
             /Height:/ {h = $2} END {print x, y, w, h}')
    read -r px py < <(awk -v x="$1" -v y="$2" -v w="$ww" -v h="$wh" 'BEGIN {
        s = h / 768; if (w / 1024 < s) s = w / 1024
        printf "%d %d\n", w / 2 + x * s, h / 2 + y * s}')
}

# A click on a button by its place on the design screen, then a wait (2 s unless given).
click_design() {
    design_in_window "$1" "$2"
    xdotool mousemove $((wx + px)) $((wy + py)) sleep 0.3 click 1
    sleep "${3:-2}"
}
