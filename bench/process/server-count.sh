#!/usr/bin/env bash
# The X server's instructions for one program: Xvfb runs under callgrind on a
# screen of its own with openbox, uninstrumented while both and the program
# start, then instrumented for SECONDS while the program runs alone, and the
# instructions of that stretch are printed (in all, a second and a minute),
# with the server functions that took the most of them and the calls of the
# drawing and clipping functions that a frame's PutImage passes through. A
# deterministic count, unlike the CPU time of a loaded machine: three runs
# of the idle clock over a minute came within 2 % of each other.
#
#   bench/process/server-count.sh [options] PROGRAM [-- ARGS...]
#
#   PROGRAM        floor: the floor of process/floor/duty.cpp, built here;
#                  a path: the program copied into a folder of its own and
#                  run from there (the clock writes Brontal.ini beside itself);
#                  a name: a command on the PATH (xclock), run as it is
#   ARGS           the program's arguments (-- --zoom 2; -- -analog -update 1)
#   --build DIR    the build whose C++ compiler builds the floor (default build)
#   --seconds S    the instrumented stretch (default 60)
#   --warmup W     seconds from the program's window showing to the
#                  stretch (default 15; Xvfb runs many times slower under
#                  callgrind, and the start's requests take it a while)
#   --set KEY=VAL  one line of the copied program's Brontal.ini (repeatable)
#   --top N        the server functions listed, by their own instructions
#                  (default 15)
#   --pointer-away the pointer moved to the screen's corner before the
#                  program starts; where it is left at the screen's centre
#                  (as process/run.sh leaves it), over a centred window,
#                  Xvfb's software cursor is taken off and drawn again each
#                  time a PutImage meets it
#   --cache        simulate the server's caches too (callgrind's
#                  --cache-sim=yes: its data reads and their misses, where
#                  copying more pixels costs more than its instructions show)
#   --xvfb ARG     one more argument for Xvfb (repeatable:
#                  --xvfb -extension --xvfb MIT-SHM)
#   --keep         keep the temporary folder (the callgrind output, logs)
#
# Xvfb of Debian has no symbols but its exported ones: a static function's
# instructions are counted under its object's address ("0x..."), and those of
# the region code under the exported entry that calls it.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
build=build seconds=60 warmup=15 top=15 keep=0 away=0 program=
sets=() args=() cache=() xvfb_args=()
die() { echo "server-count: $*" >&2; exit 2; }
while (($#)); do
  case $1 in
    --build) build=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --warmup) warmup=${2:?}; shift 2 ;;
    --set) sets+=("${2:?}"); shift 2 ;;
    --top) top=${2:?}; shift 2 ;;
    --cache) cache=(--cache-sim=yes); shift ;;
    --xvfb) xvfb_args+=("${2:?}"); shift 2 ;;
    --keep) keep=1; shift ;;
    --pointer-away) away=1; shift ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --*) die "unknown option $1 (see --help)" ;;
    *) [[ -z $program ]] || die "one program only"; program=$1; shift ;;
  esac
done
[[ -n $program ]] || die "which program? (see --help)"
for tool in Xvfb openbox xprop xdotool valgrind vgdb callgrind_annotate python3; do
  command -v "$tool" >/dev/null || die "$tool is missing"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-server-count.XXXXXX")
xvfb='' wm='' prog=''
finish() {
  local pid
  for pid in $prog $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  ((keep)) && echo "(kept: $tmp)" || rm -rf "$tmp"
}
trap finish EXIT
# A monitor command to the server's callgrind, carried out when the server
# next runs: vgdb's default of interrupting a system call under way can end
# a read from a client with EINTR, which the server takes for the client's
# death (openbox's, say), so it is kept from interrupting anything.
control() { vgdb --pid="$xvfb" --max-invoke-ms=0 "$@" >/dev/null; }

mkdir -p "$tmp/run"
case $program in
  floor)
    cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
    read -r -a flags <<<"$(pkg-config --cflags --libs Qt6Widgets xcb)"
    "${cxx:-c++}" -std=c++20 -O2 -fPIC -o "$tmp/run/floor" "$here/floor/duty.cpp" "${flags[@]}" ||
      die "the floor did not build"
    cmd=(./floor) ;;
  */*)
    [[ -x $program ]] || die "no program at $program"
    cp "$(readlink -f "$program")" "$tmp/run/"
    cmd=("./$(basename "$program")")
    if ((${#sets[@]})); then printf '[Brontal]\n' >"$tmp/run/Brontal.ini"; printf '%s\n' "${sets[@]}" >>"$tmp/run/Brontal.ini"; fi ;;
  *) command -v "$program" >/dev/null || die "no command $program"; cmd=("$program") ;;
esac

valgrind --tool=callgrind --instr-atstart=no ${cache[@]+"${cache[@]}"} --callgrind-out-file="$tmp/xvfb.out" \
  Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp -noreset ${xvfb_args[@]+"${xvfb_args[@]}"} \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for ((i = 0; i < 1200; i++)); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || die "Xvfb did not start (see $tmp/xvfb.log)"
export DISPLAY=:$(<"$tmp/display")
openbox >"$tmp/openbox.log" 2>&1 &
wm=$!
for ((i = 0; i < 600; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
# Under a server this slow openbox names itself well before it takes
# windows to manage.
sleep 3
(cd "$tmp/run" && exec "${cmd[@]}" ${args[@]+"${args[@]}"}) >"$tmp/program.log" 2>&1 &
prog=$!
((away)) && xdotool mousemove 1023 767
for ((i = 0; i < warmup * 10; i++)); do
  xdotool search --onlyvisible --pid "$prog" >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --pid "$prog" >/dev/null 2>&1 || die "the program's window did not show in $warmup s"
sleep "$warmup"
kill -0 "$prog" 2>/dev/null || { cat "$tmp/program.log" >&2; die "the program ended early (log above)"; }
control zero
control instrumentation on
sleep "$seconds"
control dump
control instrumentation off
kill -0 "$prog" 2>/dev/null || { cat "$tmp/program.log" >&2; die "the program ended early (log above)"; }
kill -0 "$wm" 2>/dev/null || { cat "$tmp/openbox.log" >&2; die "openbox ended (log above)"; }
dump=$(ls -t "$tmp"/xvfb.out.* 2>/dev/null | head -1)
[[ -n $dump ]] || die "callgrind wrote no dump"

total=$(sed -n 's/^summary: *//p; s/^totals: *//p' "$dump" | head -1 | awk '{print $1}')
printf '%s %s over %s s: %s server instructions, %.0f a second, %.1f M a minute\n' \
  "$program" "${args[*]:-}" "$seconds" "$total" "$(awk -v t="$total" -v s="$seconds" 'BEGIN{print t/s}')" \
  "$(awk -v t="$total" -v s="$seconds" 'BEGIN{print t/s*60/1e6}')"
if ((${#cache[@]})); then
  echo "-- the server's data reads and misses (first level, last level)"
  sed -n 's/^events: *//p' "$dump" | head -1
  sed -n 's/^summary: *//p; s/^totals: *//p' "$dump" | head -1
fi
echo "-- the server functions by their own instructions"
callgrind_annotate --threshold=100 "$dump" 2>/dev/null |
  awk -v top="$top" '/^-+$/ {rule++} rule >= 3 && /^ *[0-9,]+ / && shown++ < top {print}'
echo "-- calls and instructions a call, inclusive"
python3 "$here/../callgrind/per-call.py" "$dump" \
  '^(fbPutImage|fbBlt|fbBltStip|miDoCopy|RegionIntersect|RegionUnion|RegionSubtract|RegionValidate|ProcShape|WriteToClient|Dispatch|ReadRequestFromClient|FlushAllOutput|WaitForSomething|miPaintWindow|damage.*|ProcPutImage|ChangeGC|ValidateGC|fbValidateGC|ProcessWorkQueue|TimerCheck)$' || true
