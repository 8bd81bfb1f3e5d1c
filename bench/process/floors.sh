#!/usr/bin/env bash
# What the idle clock's cost is made of: programs that do less and less of
# what the clock does each second, each run alone, in turns, on a fresh Xvfb
# screen with openbox (as run.sh runs the clock), CPU of the program and of
# the X server per minute from schedstat:
#   wake     a C program that wakes each second and does nothing
#   qt-wake  a Qt program on the display with a one-second timer, nothing in it
#   put      a C program with a window that gets one 40 x 14 image a second
#   brontal  the clock, idle, with its own starting values
#   xclock   xclock -analog -update 1
#
#   bench/process/floors.sh [BUILD_DIR] [--rounds N] [--seconds S]
#
# Needs gcc, g++, pkg-config with Qt6Gui and xcb, Xvfb, openbox and xclock.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
build=build rounds=3 seconds=30 warmup=8
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
exe=$(readlink -f "$build/ui/brontal")
[[ -x $exe ]] || { echo "no program at $exe" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-floors.XXXXXX")
pids=()
finish() {
  local pid
  for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap finish EXIT
gcc -O2 -o "$tmp/wake" "$here/floor/wake.c"
read -r -a xcb_flags <<<"$(pkg-config --cflags --libs xcb)"
read -r -a qt_flags <<<"$(pkg-config --cflags --libs Qt6Gui)"
gcc -O2 -o "$tmp/put" "$here/floor/put.c" "${xcb_flags[@]}"
g++ -O2 -fPIC -o "$tmp/qt-wake" "$here/floor/qt-wake.cpp" "${qt_flags[@]}"

# The run time in nanoseconds of all threads of a process.
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }

# one NAME COMMAND...: prints "NAME program-ms/min X-ms/min".
one() {
  local name=$1 dir xvfb wm prog p0 x0 p1 x1
  shift
  dir=$(mktemp -d "$tmp/run.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -br -noreset -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  pids=("$xvfb")
  for ((i = 0; i < 200; i++)); do [[ -s $dir/display ]] && break; sleep 0.05; done
  DISPLAY=:$(<"$dir/display")
  export DISPLAY
  openbox >"$dir/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  for ((i = 0; i < 200; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  (cd "$dir" && exec "$@") >"$dir/log" 2>&1 &
  prog=$!
  pids+=("$prog")
  sleep "$warmup"
  p0=$(runtime "$prog") x0=$(runtime "$xvfb")
  sleep "$seconds"
  p1=$(runtime "$prog") x1=$(runtime "$xvfb")
  kill -0 "$prog" 2>/dev/null || { cat "$dir/log" >&2; echo "$name ended early" >&2; exit 1; }
  kill "$prog" "$wm" "$xvfb" 2>/dev/null || true
  wait "$prog" "$wm" "$xvfb" 2>/dev/null || true
  pids=()
  awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v s="$seconds" \
    'BEGIN { printf "%s %.2f %.2f\n", n, p / 1e6 * 60 / s, x / 1e6 * 60 / s }'
}

echo "floors: $rounds round(s) of 5 programs, ${seconds} s each from second $warmup on; load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
: >"$tmp/runs"
for ((r = 1; r <= rounds; r++)); do
  # A fresh copy each round, so that each clock starts from its own
  # starting values.
  mkdir -p "$tmp/clock.$r" && cp "$exe" "$tmp/clock.$r/brontal"
  for what in wake qt-wake put brontal xclock; do
    case $what in
      brontal) one brontal "$tmp/clock.$r/brontal" ;;
      xclock) one xclock xclock -analog -update 1 ;;
      *) one "$what" "$tmp/$what" ;;
    esac >>"$tmp/runs"
    tail -n 1 "$tmp/runs" | sed "s/^/  round $r: /" >&2
  done
done
echo
printf '%-9s %8s %8s %8s %9s\n' program "CPU" "X" "CPU+X" "/ xclock"
awk '{ p[$1] = p[$1] " " $2; x[$1] = x[$1] " " $3; t[$1] = t[$1] " " ($2 + $3); if (!($1 in seen)) { seen[$1] = 1; o[++c] = $1 } }
  function median(list,    a, n, i, j, v) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > v + 0; j--) a[j + 1] = a[j]; a[j + 1] = v }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    ref = median(t["xclock"])
    for (i = 1; i <= c; i++) {
      k = o[i]
      printf "%-9s %8.1f %8.1f %8.1f %8.2fx\n", k, median(p[k]), median(x[k]), median(t[k]), median(t[k]) / ref
    }
  }' "$tmp/runs"
echo "(ms/min, medians; CPU of all threads of the program, X of the X server)"
