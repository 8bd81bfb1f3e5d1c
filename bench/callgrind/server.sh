#!/usr/bin/env bash
# The X server's instructions for the running clock, and the clock's own:
# Xvfb and the program (a copy in a temporary folder) each under callgrind,
# uninstrumented until the clock is up (its companion file written), then
# both instrumented for SECONDS, and the totals of each printed. Two of these
# at once (two builds of the program, say) count the same wall-clock seconds,
# and so the same frames.
#
#   bench/callgrind/server.sh [BUILD_DIR] [--exe FILE] [--seconds S] [--cache] [--xvfb ARG]... [-- ARGS...]
#
# --cache simulates the X server's caches too (callgrind's --cache-sim=yes:
# its data reads and writes and their misses, where copying more pixels costs
# more than its few instructions show); --xvfb gives Xvfb one more argument
# (--xvfb -extension --xvfb MIT-SHM); ARGS go to the program (-- --zoom 2).
# Needs valgrind and Xvfb.
set -euo pipefail
build=build exe='' seconds=60
xvfb_args=() args=() cache=()
while (($#)); do
  case $1 in
    --exe) exe=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --cache) cache=(--cache-sim=yes); shift ;;
    --xvfb) xvfb_args+=("${2:?}"); shift 2 ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
exe=$(readlink -f "${exe:-$build/ui/brontal}")
[[ -x $exe ]] || { echo "no program at $exe" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-server.XXXXXX")
cp "$exe" "$tmp/brontal"
valgrind --tool=callgrind --instr-atstart=no ${cache[@]+"${cache[@]}"} --callgrind-out-file="$tmp/xvfb.out" \
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp ${xvfb_args[@]+"${xvfb_args[@]}"} \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
prog=
finish() {
  [[ -n $prog ]] && kill "$prog" 2>/dev/null 2>&1
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null 2>&1
  wait 2>/dev/null || true
}
trap finish EXIT
for ((i = 0; i < 600; i++)); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
cd "$tmp"
DISPLAY=:$(<"$tmp/display") valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$tmp/clock.out" \
  ./brontal ${args[@]+"${args[@]}"} >"$tmp/log" 2>&1 &
prog=$!
# Up once it has written its companion file; a few ticks more to settle.
for ((i = 0; i < 1200; i++)); do [[ -s $tmp/Quivenly.ini ]] && break; sleep 0.05; done
[[ -s $tmp/Quivenly.ini ]] || { echo "the clock did not come up" >&2; exit 1; }
sleep 3
callgrind_control -i on "$xvfb" >/dev/null 2>&1
callgrind_control -i on "$prog" >/dev/null 2>&1
sleep "$seconds"
callgrind_control -i off "$prog" >/dev/null 2>&1
callgrind_control -i off "$xvfb" >/dev/null 2>&1
kill -TERM "$prog"
wait "$prog" || true
prog=
kill -TERM "$xvfb"
wait "$xvfb" || true
xvfb=
total() { sed -n 's/^totals: *//p' "$1" | tail -1; }
events() { sed -n 's/^events: *//p' "$1" | tail -1; }
printf 'X server: %s (%s) in %s s\n' "$(total "$tmp/xvfb.out")" "$(events "$tmp/xvfb.out")" "$seconds"
printf 'clock:    %s (%s) in %s s\n' "$(total "$tmp/clock.out")" "$(events "$tmp/clock.out")" "$seconds"
echo "(callgrind output: $tmp/xvfb.out, $tmp/clock.out)"
