#!/usr/bin/env bash
# The real clock's tick under callgrind: the program runs from a copy in a
# temporary folder on a private Xvfb screen, uninstrumented for its start,
# then instrumented for SECONDS, and the instructions per call of the tick
# and of its parts are printed.
#
#   bench/callgrind/tick.sh [BUILD_DIR] [--exe FILE] [--seconds S] [--texts] [-- ARGS...]
#
# --texts shows the digital time and date; ARGS go to the program
# (-- --zoom 2). Needs valgrind and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build exe='' seconds=40 texts=0
args=()
while (($#)); do
  case $1 in
    --exe) exe=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --texts) texts=1; shift ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
exe=$(readlink -f "${exe:-$build/ui/brontal}")
[[ -x $exe ]] || { echo "no program at $exe" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-callgrind.XXXXXX")
cp "$exe" "$tmp/brontal"
((texts)) && printf '[Brontal]\nDigital=1\nDate=1\n' >"$tmp/Brontal.ini"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
prog=
finish() {
  [[ -n $prog ]] && kill "$prog" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap finish EXIT
for ((i = 0; i < 200; i++)); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
cd "$tmp"
DISPLAY=:$(<"$tmp/display") valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$tmp/callgrind.out" \
  ./brontal ${args[@]+"${args[@]}"} >"$tmp/log" 2>&1 &
prog=$!
sleep 10
callgrind_control -i on "$prog" >/dev/null
sleep "$seconds"
kill -TERM "$prog"
wait "$prog" || true
prog=
python3 "$here/per-call.py" "$tmp/callgrind.out" \
  'Heartbeat::arm\(int\)::\{lambda|ClockEngine::Tick|ComposeFrame\(|FramePresenter::present|XcbFrameOutput::put|QuivenlyFile::write'
echo "(callgrind output: $tmp/callgrind.out)"
