#!/usr/bin/env bash
# The bytes the running clock writes each second, nearly all of them the
# frame's pixels on their way to the X server (libxcb's writev; the
# character-number file adds one byte): wchar of /proc/PID/io over 20 s, from
# 6 s after the start, on a private Xvfb screen without a window manager.
#
#   bench/process/sent-bytes.sh [BUILD_DIR] [--exe FILE] [-- ARGS...]
#
# ARGS go to the program (-- --zoom 2).
set -euo pipefail
build=build exe=''
args=()
while (($#)); do
  case $1 in
    --exe) exe=${2:?}; shift 2 ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
exe=$(readlink -f "${exe:-$build/ui/brontal}")
[[ -x $exe ]] || { echo "no program at $exe" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-sent.XXXXXX")
cp "$exe" "$tmp/brontal"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
prog=
finish() {
  [[ -n $prog ]] && kill "$prog" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap finish EXIT
for ((i = 0; i < 200; i++)); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
cd "$tmp"
DISPLAY=:$(<"$tmp/display") ./brontal ${args[@]+"${args[@]}"} >"$tmp/log" 2>&1 &
prog=$!
written() { awk '/^wchar/ { print $2 }' "/proc/$prog/io"; }
sleep 6
before=$(written)
sleep 20
after=$(written)
echo "$(( (after - before) / 20 )) bytes/s written ($exe ${args[*]})"
