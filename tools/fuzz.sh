#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Debian's clang in build-fuzz/ (the other builds stay g++) and runs
# each of them for the given number of seconds on its seeds, a few at a time. A run goes on after a crash,
# a leak, a timeout or running out of memory; each input that did one is kept in build-fuzz/runs/<target>/.
# Usage: tools/fuzz.sh <seconds> [target...]   (targets: image atlas clip video nonogram nonogram_board comics
#        screen level profile strings font lua particle pack sound small_xml players; all of them when none is
#        named)
# ZEL_FUZZ_PARALLEL runs at once (3), ZEL_FUZZ_BUILD_JOBS compile jobs (nproc).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?seconds per target}"
shift
all=(image atlas clip video nonogram nonogram_board comics screen level profile strings font lua particle pack sound
    small_xml players)
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    targets=("${all[@]}")
fi
parallel="${ZEL_FUZZ_PARALLEL:-3}"
build_jobs="${ZEL_FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"

packages=(
    # Debian's clang; libFuzzer and the sanitizer runtimes are only recommended by it.
    clang libclang-rt-14-dev
    cmake make pkg-config
    libsdl2-dev libgl-dev libegl-dev libpugixml-dev libpng-dev libstb-dev liblua5.2-dev
    libopenal-dev libvorbis-dev libogg-dev libtheora-dev libfreetype-dev
)

bash "$root/tools/install-packages.sh" "${packages[@]}"

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF \
    -DZEL_BUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$build_jobs" --target "${targets[@]/%/_fuzz}" video_fuzz_seeds profile_fuzz_seeds \
    pack_fuzz_seeds

# Seeds: the shipped files each reader reads, flattened into one folder per target.
work="$build/runs"
seed_files() {
    local target="$1"
    local res="$root/Resources"
    case "$target" in
    # The small pictures, and the smallest photograph: a large JPEG takes the decoder a tenth of a second.
    image)
        find "$res" -name '*.png' -size -16k
        find "$res" -name '*.jpg' -printf '%s %p\n' | sort -n | head -1 | cut -d' ' -f2-
        ;;
    atlas) find "$res/atlases" -name '*.xml' ;;
    clip) find "$root/fuzz/seeds/clip" -type f ;;
    nonogram) find "$res/xml/levels_nonograms" -name '*.xml' ;;
    # A board of every size the packs use: a board takes the fuzzer a good part of a second.
    nonogram_board)
        declare -A sizes=()
        while IFS= read -r file; do
            size="$(grep -o '<cells width="[0-9]*" height="[0-9]*"' "$file" || true)"
            if [ -z "${sizes[$size]:-}" ]; then
                sizes[$size]=1
                echo "$file"
            fi
        done < <(find "$res/xml/levels_nonograms" -mindepth 2 -name '*.xml' | sort)
        ;;
    comics) find "$res/xml/comics" -name '*.xml' ;;
    screen) find "$res/xml/screens" "$res/xml/templates" "$root/fuzz/seeds/screen" -name '*.xml' ;;
    level) find "$res/xml/levels" -name '*.xml' ;;
    strings) echo "$res/xml/strings.xml"; find "$root/fuzz/seeds/strings" -type f ;;
    font) find "$res/fonts" -name '*.xml' ;;
    lua) find "$root/fuzz/seeds/lua" -type f ;;
    particle) find "$res/xml/effects" "$root/fuzz/seeds/particle" -name '*.xml' ;;
    # The sound effects: a music track is some 200 KB, and every mutation of it would be decoded whole.
    sound) find "$res/sounds/sfx" -name '*.ogg' ;;
    players) find "$root/fuzz/seeds/players" -type f ;;
    esac
}
for target in "${targets[@]}"; do
    seeds="$work/$target/seeds"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$work/$target/corpus" "$work/$target/found"
    case "$target" in
    video) "$build/bin/video_fuzz_seeds" "$seeds" ;;
    profile) "$build/bin/profile_fuzz_seeds" "$seeds" ;;
    pack) "$build/bin/pack_fuzz_seeds" "$seeds" ;;
    # Each shipped file behind the byte that picks its reader (the order of SmallXmlFuzz.cpp).
    small_xml)
        res="$root/Resources"
        for entry in 0:xml/config.xml 0:xml/editions/nonograms/config.xml 1:xml/sounds.xml 2:xml/music.xml \
            3:xml/config/trophies.xml 3:xml/editions/nonograms/trophies.xml 4:edition.xml \
            5:xml/editions/desktop_paid/resources_map.xml 5:xml/editions/nonograms/resources_map.xml; do
            file="${entry#*:}"
            { printf "\\$(printf '%03o' "${entry%%:*}")"; cat "$res/$file"; } >"$seeds/${entry%%:*}_${file//\//_}"
        done
        ;;
    *)
        while IFS= read -r file; do
            relative="${file#"$root"/}"
            cp "$file" "$seeds/${relative//\//_}"
        done < <(seed_files "$target")
        ;;
    esac
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The targets write each input to a file and profiles are synced to disk: in memory that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run() {
    local target="$1"
    local dir="$work/$target"
    touch "$dir/started"
    (cd "$dir" && "$build/bin/${target}_fuzz" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$dir/found/" \
        corpus seeds >"$dir/run.log" 2>&1) || true
}

echo "Fuzzing ${targets[*]} for $seconds s each, $parallel at a time; logs in $work/<target>/run.log"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    run "$target" &
done
wait

printf "%-14s %12s %8s %7s %6s %8s %5s\n" target inputs corpus crashes leaks timeouts ooms
found_any=0
for target in "${targets[@]}"; do
    dir="$work/$target"
    inputs="$(grep -aoE '^#[0-9]+' "$dir/run.log" | tail -1 | tr -d '#')"
    # Only this run's findings; those of earlier runs stay in the folder too.
    count() { find "$dir/found" -name "$1-*" -newer "$dir/started" | wc -l; }
    crashes="$(count crash)" leaks="$(count leak)" timeouts="$(count timeout)" ooms="$(count oom)"
    printf "%-14s %12s %8s %7s %6s %8s %5s\n" "$target" "${inputs:-?}" "$(find "$dir/corpus" -type f | wc -l)" \
        "$crashes" "$leaks" "$timeouts" "$ooms"
    if [ $((crashes + leaks + timeouts + ooms)) -gt 0 ]; then
        found_any=1
    fi
done
exit "$found_any"
