#!/usr/bin/env bash
# Whole-process benchmark: Brontal against xclock and oclock, one after the
# other on one Xvfb screen with openbox, for a few rounds, and against the
# floor, a Qt Widgets program that does the idle clock's whole duty each
# second and nothing more (floor/duty.cpp: its round window, about 470
# changed pixels put with xcb_put_image, the companion file rewritten in
# place), built here with the build's C++ compiler and Qt's and xcb's headers.
#
#   bench/process/run.sh [BUILD_DIR] [--rounds N] [--seconds S] [options]
#
#   BUILD_DIR            build folder holding ui/brontal (default: build)
#   --rounds N           rounds of all programs, in turns (default 3)
#   --seconds S          length of each run from exec, in seconds (default 60)
#   --warmup W           seconds after exec left out of the figures
#                        (default 10; a quarter of S for runs under 40 s)
#   --exe FILE           the program to measure in place of BUILD_DIR/ui/brontal
#   --label NAME         its name in the table (default: brontal)
#   --variant NAME 'VAR=VALUE ... [exe=FILE] [arg=ARG ...] [set=KEY=VALUE ...]'
#                        also measure the program with these environment
#                        variables in every round (repeatable); exe=FILE
#                        runs FILE in its place, each arg=ARG gives it one
#                        more argument (arg=--zoom arg=2) and each
#                        set=KEY=VALUE one line of its Brontal.ini
#                        (set=Digital=1 set=Date=1)
#   --programs LIST      which of brontal,xclock,oclock,floor to run
#                        (default brontal,xclock,oclock)
#   --no-settings-rounds skip the extra rounds with floating and with the
#                        digital time and date
#   --session-bus        run everything under a D-Bus session bus of its own
#                        with the accessibility bus launcher on it, as on a
#                        desktop
#   --raw FILE           also write one tab-separated line per run to FILE:
#                        name, round, first frame ms, steady seconds,
#                        program ns, ticks, wakeups, X server ns, ticks,
#                        wakeups, window manager ns, VmHWM kB, RssAnon kB,
#                        USS kB, wakeups/s by thread, threads, thread names
#   --openings N         at the end, open and close the menu N times and then
#                        the alarm and chime dialog in a running Brontal that
#                        shows the digital time and date, and show how its
#                        memory changes (default 100; 0 skips the round)
#   --dialog-openings M  the dialog's openings in that round (default: as
#                        many as the menu's, at most 100; 0 skips them)
#   --openings-every K   read the memory every K menu openings (default N/20)
#   --openings-submenu   open the character submenu too at each menu opening
#   --openings-only      run only that round (about a minute for 100, two
#                        and a half for --openings 10000)
#   --keep               keep the temporary folder (logs, settings files)
#
# For each run it reads /proc while the program runs alone on the screen:
# CPU of the program and of the X server in the steady part (after the
# warm-up), voluntary context switches of all threads (wakeups), peak RSS
# (VmHWM), private memory (USS from smaps_rollup, and RssAnon) at the end of
# the run, and the time from exec to the first frame on the screen
# (first-frame.py, the same pixel test for every program).
#
# The openings round reads VmHWM, RssAnon, Private_Dirty and USS at the
# start, after a warm-up of one menu and one dialog, every K menu openings
# and after half and all of them, and after half and all of the dialog's
# (openings.py opens the menu through XTest and closes it with Escape, and
# drives the dialog with xdotool and closes it with Cancel), and judges the
# growth over the second half of each, where a one-off has settled and a
# leak still climbs: at most 16 kB of VmHWM, RssAnon and Private_Dirty for
# the menu, 32 kB for the dialog's fewer and larger openings. For the menu
# it prints the series too, with the slope over its second half and the
# native windows made on the screen meanwhile.
# It fails (exit code 1) when a window does not come or go within seconds,
# the program ends, or its settings file comes back changed.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)

build=build
rounds=3
seconds=60
warmup=
exe=
label=brontal
programs=brontal,xclock,oclock
settings_rounds=1
session_bus=0
raw_out=
keep=0
openings=100
dialog_openings=
openings_every=
openings_submenu=
openings_only=0
menu_tolerance_kb=16
dialog_tolerance_kb=32
variant_names=()
variant_envs=()

die() { echo "process bench: $*" >&2; exit 2; }
while (($#)); do
  case "$1" in
    --rounds) rounds=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --warmup) warmup=${2:?}; shift 2 ;;
    --exe) exe=${2:?}; shift 2 ;;
    --label) label=${2:?}; shift 2 ;;
    --variant) variant_names+=("${2:?}"); variant_envs+=("${3?}"); shift 3 ;;
    --programs) programs=${2:?}; shift 2 ;;
    --no-settings-rounds) settings_rounds=0; shift ;;
    --session-bus) session_bus=1; shift ;;
    --raw) raw_out=${2:?}; shift 2 ;;
    --openings) openings=${2:?}; shift 2 ;;
    --dialog-openings) dialog_openings=${2:?}; shift 2 ;;
    --openings-every) openings_every=${2:?}; shift 2 ;;
    --openings-submenu) openings_submenu=submenu; shift ;;
    --openings-only) openings_only=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --*) die "unknown option $1 (see --help)" ;;
    *) build=$1; shift ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || die "--rounds takes a positive whole number"
[[ $seconds =~ ^[1-9][0-9]*$ ]] || die "--seconds takes a positive whole number"
[[ $openings =~ ^[0-9]+$ ]] || die "--openings takes a whole number"
((openings_only && openings == 0)) && die "--openings-only needs --openings above 0"
dialog_openings=${dialog_openings:-$((openings < 100 ? openings : 100))}
[[ $dialog_openings =~ ^[0-9]+$ ]] || die "--dialog-openings takes a whole number"
# With no openings (--openings 0) there is nothing to read the memory of.
openings_every=${openings_every:-$(((openings + 19) / 20 > 0 ? (openings + 19) / 20 : 1))}
[[ $openings_every =~ ^[1-9][0-9]*$ ]] || die "--openings-every takes a positive whole number"
if [[ -z $warmup ]]; then
  warmup=10
  ((seconds < 40)) && warmup=$(((seconds + 3) / 4))
fi
if ! [[ $warmup =~ ^[0-9]+$ ]] || ((warmup >= seconds)); then
  die "--warmup must be a whole number below --seconds"
fi
exe=${exe:-$build/ui/brontal}
tools=(Xvfb openbox xprop xdotool python3)
((openings_only)) || tools+=(xclock oclock)
((openings)) && tools+=(xwininfo)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || die "$tool is missing (./setup.sh build installs the packages)"
done
[[ -x $exe ]] || die "no program at $exe (build it first: ./setup.sh build)"
exe=$(readlink -f "$exe")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brontal-process.XXXXXX")
raw=$tmp/runs.tsv
: >"$raw"
xvfb_pid='' wm_pid='' bus_pid='' a11y_pid='' prog_pid='' open_pid=

# Ends what this script started, by process id: the program under test, the
# window manager, the X server and the bus with the services it activated.
descendants() {
  local parent=$1 stat pid rest ppid
  for stat in /proc/[0-9]*/stat; do
    read -r rest <"$stat" 2>/dev/null || continue
    pid=${rest%% *}; rest=${rest##*) }; ppid=${rest#* }; ppid=${ppid%% *}
    if [[ $ppid == "$parent" ]]; then descendants "$pid"; echo "$pid"; fi
  done
}
stop_pid() {
  local pid=$1 i
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  local pid bus
  stop_pid "$open_pid"
  stop_pid "$prog_pid"
  stop_pid "$wm_pid"
  stop_pid "$xvfb_pid"
  for bus in "$a11y_pid" "$bus_pid"; do
    [[ -n $bus ]] || continue
    for pid in $(descendants "$bus"); do kill -TERM "$pid" 2>/dev/null || true; done
    stop_pid "$bus"
  done
  if ((keep)); then echo "process bench: kept $tmp" >&2; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now_us() { NOW=${EPOCHREALTIME//[!0-9]/}; }
sleep_until_us() {
  now_us
  local left=$(($1 - NOW))
  ((left > 0)) && sleep "$((left / 1000000)).$(printf '%06d' $((left % 1000000)))"
  return 0
}

# One reading of a process: S_TICKS, the utime+stime of all its threads, the
# dead ones included, in clock ticks; and for each live thread, keyed by its
# id in the associative array named by $2: "wakeups<TAB>run time<TAB>name",
# the voluntary context switches and the schedstat run time in nanoseconds.
sample() {
  local pid=$1 line t k v rt name
  local -a f
  local -n into=$2
  into=()
  S_TICKS=0
  read -r line <"/proc/$pid/stat" || return 1
  line=${line##*) }
  read -r -a f <<<"$line"
  S_TICKS=$((f[11] + f[12]))
  for t in /proc/"$pid"/task/*; do
    read -r rt _ <"$t/schedstat" 2>/dev/null || continue
    read -r name <"$t/comm" 2>/dev/null || continue
    while read -r k v _; do
      if [[ $k == voluntary_ctxt_switches: ]]; then
        # shellcheck disable=SC2034  # into names the caller's array
        into[${t##*/}]="$v"$'\t'"$rt"$'\t'"${name// /_}"
      fi
    done <"$t/status"
  done
  return 0
}

# The change between two readings (arrays named by $1 and $2) over the
# threads alive at the second, a thread started in between counting from
# zero: D_VCS wakeups, D_NS run time, and D_THREADS, the wakeups per second
# ($3 seconds) of each thread name.
difference() {
  local -n first=$1 second=$2
  local tid out none=$'0\t0\t-'
  out=$(for tid in "${!second[@]}"; do
      printf '%s\t%s\t%s\n' "$tid" "${second[$tid]}" "${first[$tid]:-$none}"
    done | sort -n | awk -F'\t' -v s="$3" '
      { v += $2 - $5; ns += $3 - $6; n[$4] += $2 - $5; if (!($4 in seen)) { seen[$4] = 1; o[++c] = $4 } }
      END {
        printf "%d %d ", v, ns
        for (i = 1; i <= c; i++) printf "%s%s:%.1f", (i > 1 ? "," : ""), o[i], n[o[i]] / s
      }')
  read -r D_VCS D_NS D_THREADS <<<"$out"
}

# Memory at the end of a run: M_HWM and M_ANON from status, M_USS
# (Private_Clean + Private_Dirty) and M_DIRTY (Private_Dirty) from
# smaps_rollup, all in kB; M_THREADS the thread names.
memory() {
  local pid=$1 k v t name
  M_HWM=0 M_ANON=0 M_USS=0 M_DIRTY=0 M_THREADS=
  while read -r k v _; do
    case $k in VmHWM:) M_HWM=$v ;; RssAnon:) M_ANON=$v ;; esac
  done <"/proc/$pid/status"
  while read -r k v _; do
    case $k in
      Private_Clean:) M_USS=$((M_USS + v)) ;;
      Private_Dirty:) M_USS=$((M_USS + v)) M_DIRTY=$v ;;
    esac
  done <"/proc/$pid/smaps_rollup"
  for t in /proc/"$pid"/task/*; do
    read -r name <"$t/comm" 2>/dev/null || continue
    M_THREADS+=${M_THREADS:+,}${name// /_}
  done
  return 0
}

start_display() {
  mkdir -m 700 "$tmp/runtime"
  export XDG_RUNTIME_DIR=$tmp/runtime
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
  if ((session_bus)); then
    command -v dbus-daemon >/dev/null || die "dbus-daemon is missing"
    dbus-daemon --session --nofork --print-address=1 >"$tmp/bus" 2>"$tmp/bus.log" &
    bus_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do [[ -s $tmp/bus ]] && break; sleep 0.05; done
    [[ -s $tmp/bus ]] || die "the session bus did not start (see $tmp/bus.log)"
    read -r DBUS_SESSION_BUS_ADDRESS <"$tmp/bus"
    export DBUS_SESSION_BUS_ADDRESS
    # A desktop session starts the accessibility bus before any program;
    # toolkits look for it on the session bus but do not start it.
    local launcher=/usr/libexec/at-spi-bus-launcher
    if [[ -x $launcher ]]; then
      "$launcher" >"$tmp/a11y.log" 2>&1 &
      a11y_pid=$!
      for ((i = 0; i < 100; i++)); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
          string:org.a11y.Bus >/dev/null 2>&1 && break
        sleep 0.05
      done
    fi
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp -noreset \
    3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 200; i++)); do [[ -s $tmp/display ]] && break; sleep 0.05; done
  [[ -s $tmp/display ]] || die "Xvfb did not start (see $tmp/xvfb.log)"
  DISPLAY=:$(<"$tmp/display")
  export DISPLAY
  openbox >"$tmp/openbox.log" 2>&1 &
  wm_pid=$!
  # openbox is ready once it names itself on the root window.
  for ((i = 0; i < 200; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  # The pointer rests in the screen's far corner, off every program's window,
  # as on a desktop where nobody holds it over the clock. Left at the centre,
  # where Xvfb puts it, it lies over the clock and the floor (xclock sits in
  # the top left corner): Xvfb's software cursor is then taken off and drawn
  # again for each of their PutImages, about a million instructions a minute
  # of the server's that xclock does not pay (process/server-count.sh).
  xdotool mousemove 1023 767
  sleep 0.5
}

# measure LABEL ROUND KIND [ENV ...] [--ini TEXT]
# KIND is brontal, xclock or oclock. Brontal runs from a fresh copy in a
# folder of its own, with the settings file TEXT beside it if given.
run_count=0
measure() {
  local what=$1 round=$2 kind=$3
  shift 3
  local -a envs=() cmd=()
  local ini='' dir inst program=$exe
  local -a args=()
  while (($#)); do
    case $1 in
      --ini) ini=$2; shift 2 ;;
      exe=*) program=$(readlink -f "${1#exe=}"); [[ -x $program ]] || die "no program at ${1#exe=}"; shift ;;
      arg=*) args+=("${1#arg=}"); shift ;;
      set=*) ini=${ini:-[Brontal]}$'\n'${1#set=}; shift ;;
      *) envs+=("$1"); shift ;;
    esac
  done
  run_count=$((run_count + 1))
  dir=$tmp/run$run_count
  mkdir -p "$dir"
  case $kind in
    brontal) cp "$program" "$dir/"; inst=$(basename "$program"); cmd=("./$inst" ${args[@]+"${args[@]}"})
      [[ -n $ini ]] && printf '%s\n' "$ini" >"$dir/Brontal.ini" ;;
    xclock) cmd=(xclock -analog -update 1); inst=xclock ;;
    floor) cmd=("$floor_exe"); inst=floor ;;
    oclock) cmd=(oclock); inst=oclock ;;
  esac

  local -a poll
  coproc POLL { exec python3 "$here/first-frame.py" "$inst" "$((seconds < 20 ? seconds : 20))"; }
  poll=("${POLL[@]}")
  local line t0 frame=-1 said when
  read -r line <&"${poll[0]}" || die "first-frame.py did not start"
  now_us; t0=$NOW
  (cd "$dir" && exec env ${envs[@]+"${envs[@]}"} "${cmd[@]}") >"$dir/log" 2>&1 &
  prog_pid=$!
  if read -r line <&"${poll[0]}"; then
    read -r said when _ <<<"$line"
    if [[ $said == frame ]]; then
      frame=$(awk -v a="$t0" -v b="$when" 'BEGIN { printf "%.1f", (b * 1e6 - a) / 1000 }')
    fi
  fi
  wait "$POLL_PID" 2>/dev/null || true

  local a_t a_pt a_xt secs
  # shellcheck disable=SC2034  # filled and read through name references
  local -A pa=() pb=() xa=() xb=() wa=() wb=()
  sleep_until_us $((t0 + warmup * 1000000))
  kill -0 "$prog_pid" 2>/dev/null || { cat "$dir/log" >&2; die "$what ended early (log above)"; }
  now_us; a_t=$NOW
  sample "$prog_pid" pa; a_pt=$S_TICKS
  sample "$xvfb_pid" xa; a_xt=$S_TICKS
  sample "$wm_pid" wa
  sleep_until_us $((t0 + seconds * 1000000))
  kill -0 "$prog_pid" 2>/dev/null || { cat "$dir/log" >&2; die "$what ended early (log above)"; }
  now_us
  secs=$(awk -v a="$a_t" -v b="$NOW" 'BEGIN { printf "%.6f", (b - a) / 1e6 }')
  sample "$prog_pid" pb
  local p_ticks=$((S_TICKS - a_pt))
  memory "$prog_pid"
  sample "$xvfb_pid" xb
  local x_ticks=$((S_TICKS - a_xt))
  sample "$wm_pid" wb
  difference wa wb "$secs"
  local w_ns=$D_NS
  difference xa xb "$secs"
  local x_ns=$D_NS x_vcs=$D_VCS
  difference pa pb "$secs"
  local p_ns=$D_NS p_vcs=$D_VCS per_thread=$D_THREADS
  stop_pid "$prog_pid"; prog_pid=
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
    "$what" "$round" "$frame" "$secs" "$p_ns" "$p_ticks" "$p_vcs" "$x_ns" "$x_ticks" "$x_vcs" \
    "$w_ns" "$M_HWM" "$M_ANON" "$M_USS" "$per_thread" "${#pb[@]}" "$M_THREADS" >>"$raw"
  awk -F'\t' -v n="$round" 'END {
    printf "  %-22s round %s: first frame %s ms, CPU %.1f + X %.1f ms/min, %.1f wakeups/s, peak RSS %.1f MB, USS %.2f MB, wakeups/s by thread %s\n",
      $1, n, $3, $5 / 1e6 * 60 / $4, $8 / 1e6 * 60 / $4, $7 / $4, $12 / 1024, $14 / 1024, $15
  }' "$raw" >&2
  sleep 1
}

# openings MENUS DIALOGS EVERY: Brontal from a fresh copy with both alarm
# groups of the dialog shown and the digital time and date on the clock,
# driven by openings.py; OPEN_TSV gets one line per checkpoint: name, VmHWM,
# RssAnon, Private_Dirty and USS in kB, threads, native windows made since
# the menus began. Returns 1 with OPEN_ERROR set when a window did not come
# or go, the program ended or the settings changed.
openings() {
  local menus=$1 dialogs=$2 every=$3 dir hour line names made name
  local -a out
  run_count=$((run_count + 1))
  dir=$tmp/run$run_count
  OPEN_TSV=$tmp/openings.tsv OPEN_ERROR=
  : >"$OPEN_TSV"
  mkdir -p "$dir"
  cp "$exe" "$dir/brontal"
  hour=$(date +%-H)
  # Every key as the program writes them, the alarm half a day away and the
  # sound files missing, so nothing sounds; the file comes back the same.
  printf '%s\n' '[Brontal]' Chara=0 Top=0 Bottom=0 CharaTop=0 Digital=1 Date=1 Fuyo=0 X=442 Y=314 \
    Alam=1 Jiho=1 "Houre=$(((hour + 12) % 24))" Min=30 "Afile=$dir/alarm.wav" "Jfile=$dir/chime.wav" \
    Random=0 "Time=$hour" >"$dir/Brontal.ini"
  grep -v '^Time=' "$dir/Brontal.ini" >"$dir/settings.before"
  (cd "$dir" && exec ./brontal) >"$dir/log" 2>&1 &
  prog_pid=$!
  coproc OPEN { exec python3 -B "$here/openings.py" "$prog_pid" "$dir" "$menus" "$dialogs" "$every" $openings_submenu 2>"$dir/openings.log"; }
  # shellcheck disable=SC2153  # bash sets OPEN_PID for the coprocess
  open_pid=$OPEN_PID
  # Copies that stay open when the coprocess ends and bash closes its own.
  exec {open_in}<&"${OPEN[0]}" {open_out}>&"${OPEN[1]}"
  while :; do
    # Each stop comes after at most half of the openings, a few milliseconds
    # each for the menu and a fraction of a second for the dialog;
    # openings.py gives up on a window after a few seconds.
    if ! read -r -t $((60 + menus / 20 + dialogs)) line <&"$open_in"; then
      OPEN_ERROR="openings.py stopped answering or ended ($(tail -n 3 "$dir/openings.log" | tr '\n' ' '))"
      break
    fi
    case $line in
      "at "*)
        read -r _ names made <<<"$line"
        if ! kill -0 "$prog_pid" 2>/dev/null; then
          OPEN_ERROR="Brontal ended ($(tail -n 3 "$dir/log" | tr '\n' ' '))"
          break
        fi
        memory "$prog_pid"
        IFS=, read -r -a out <<<"$M_THREADS"
        local threads=${#out[@]}
        IFS=, read -r -a out <<<"$names"
        for name in "${out[@]}"; do
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$M_HWM" "$M_ANON" "$M_DIRTY" "$M_USS" "$threads" "${made:-0}" >>"$OPEN_TSV"
        done
        echo go >&"$open_out" ;;
      done) break ;;
      "error "*) OPEN_ERROR=${line#error }; break ;;
      *) OPEN_ERROR="openings.py said: $line"; break ;;
    esac
  done
  exec {open_in}<&- {open_out}>&-
  stop_pid "$open_pid"; open_pid=
  stop_pid "$prog_pid"; prog_pid=
  # The program has saved its settings as it ended.
  if [[ -z $OPEN_ERROR ]] && ! grep -v '^Time=' "$dir/Brontal.ini" | cmp -s - "$dir/settings.before"; then
    OPEN_ERROR="the settings file changed: $(grep -v '^Time=' "$dir/Brontal.ini" |
      diff "$dir/settings.before" - | grep '^[<>]' | tr '\n' ' ')"
  fi
  [[ -z $OPEN_ERROR ]]
}

# The openings report from OPEN_TSV: for the menu and then the dialog, each
# figure before, half-way and after, the growth, the growth per opening and
# the growth over the second half; for the menu also its readings every K
# openings, the slope of RssAnon over the second half (least squares), the
# steps in which it rose and the native windows made. The verdict weighs the
# second half of VmHWM, RssAnon and Private_Dirty against each block's
# tolerance: a one-off (a cache filled by the first openings, the heap top
# that the allocator moves ahead) has settled by then, and a leak still
# climbs. USS is shown but not judged: its Private_Clean part is library
# pages that count as private while no other process maps them, so it moves
# with the other programs on the machine.
openings_report() {
  local menus=$1 dialogs=$2
  awk -F'\t' -v menus="$menus" -v dialogs="$dialogs" -v menu_tol="$menu_tolerance_kb" -v dialog_tol="$dialog_tolerance_kb" '
    {
      hwm[$1] = $2; anon[$1] = $3; dirty[$1] = $4; uss[$1] = $5; thr[$1] = $6; made[$1] = $7
      if ($1 ~ /^menu@/) at[++points] = substr($1, 6) + 0
    }
    function row(what, v, judged,   a, h, b, growth, late) {
      a = v[from]; b = v[phase]; h = halfway == "" ? a : v[halfway]
      growth = b - a; late = b - h
      printf "  %-18s %9d %9s %9d %+9d %+12.2f %+10d\n", what, a, halfway == "" ? "-" : h, b, growth, growth / count, late
      if (!judged) return
      if (late > (what == "threads" ? 0 : tol)) {
        steady = steady (steady == "" ? "" : ", ") sprintf("%s %+d", what, late)
        if (per == "" || what == "RssAnon kB") per = sprintf("%s %+.2f", what, late / (count - done))
      } else if (growth > tol) {
        grew = grew (grew == "" ? "" : ", ") sprintf("%s %+d then %+d", what, growth - late, late)
        if (4 * late > growth - late) settles = 0
      }
    }
    function block(name, start, n, t,   half) {
      phase = name; from = start; count = n; tol = t; steady = grew = per = ""; settles = 1
      half = int(count / 2)
      halfway = (name "-half") in hwm ? name "-half" : ""; done = halfway == "" ? 0 : half
      printf "%-20s %9s %9s %9s %9s %12s %10s\n", name " x " count, start == "warm-up" ? "warm-up" : "before",
        halfway == "" ? "" : "at " half, "after", "growth", "per opening", "last " (count - done)
      row("VmHWM kB", hwm, 1); row("RssAnon kB", anon, 1); row("Private_Dirty kB", dirty, 1)
      row("USS kB", uss, 0); row("threads", thr, 1)
      if (steady != "") {
        note[name] = sprintf("%s: GROWS over the last %d openings: %s (%s per opening)", name, count - done, steady, per)
        grows = grows (grows == "" ? "" : " and ") name
      } else if (grew != "") {
        note[name] = sprintf("%s: %s in the first %d and the last %d openings: %s", name, grew, done, count - done,
          settles ? "a one-off that settled" : "less than the tolerance over the last, but no clear one-off")
      } else note[name] = sprintf("%s: no growth", name)
      tols = tols (tols == "" ? "" : "; ") sprintf("%d kB over the last %d of the %s, so a leak of %.4f kB an opening shows",
        tol, count - done, name, tol / (count - done))
    }
    # The menu readings in order, and the slope of RssAnon over those of the
    # second half.
    function series(   i, k, last, up, m, sx, sy, sxx, sxy, slope, late) {
      printf "menu, every %d openings:\n", at[1]
      printf "  %9s %11s %17s %9s %13s\n", "openings", "RssAnon kB", "Private_Dirty kB", "VmHWM kB", "windows made"
      printf "  %9s %11d %17d %9d %13s\n", "warm-up", anon["warm-up"], dirty["warm-up"], hwm["warm-up"], "-"
      last = anon["warm-up"]
      for (i = 1; i <= points; i++) {
        k = "menu@" at[i]
        printf "  %9d %11d %17d %9d %13d\n", at[i], anon[k], dirty[k], hwm[k], made[k]
        if (anon[k] > last) up++
        last = anon[k]
        if (2 * at[i] >= menus) { m++; sx += at[i]; sy += anon[k]; sxx += at[i] * at[i]; sxy += at[i] * anon[k] }
      }
      slope = m > 1 ? (m * sxy - sx * sy) / (m * sxx - sx * sx) : 0
      late = anon["menu"] - anon[("menu-half" in anon) ? "menu-half" : "warm-up"]
      printf "menu: RssAnon %+d kB over the last %d openings (%s at most %d kB), a slope of %+.2f kB a thousand openings over them,\n",
        late, menus - (("menu-half" in anon) ? int(menus / 2) : 0), late <= menu_tol ? "flat:" : "RISES, more than", menu_tol, slope * 1000
      printf "  up in %d of %d steps; %d native windows made on the screen for %d openings\n", up, points, made["menu"], menus
    }
    END {
      if (("start" in hwm) && ("warm-up" in hwm))
        printf "the first menu and dialog: VmHWM %+d kB, RssAnon %+d kB, Private_Dirty %+d kB (from %d, %d and %d kB)\n",
          hwm["warm-up"] - hwm["start"], anon["warm-up"] - anon["start"], dirty["warm-up"] - dirty["start"],
          hwm["start"], anon["start"], dirty["start"]
      if (!("menu" in hwm)) exit
      block("menu", "warm-up", menus, menu_tol)
      if (points) series()
      if (dialogs && ("dialog" in hwm)) block("dialog", "menu", dialogs, dialog_tol)
      print note["menu"]
      if ("dialog" in note) print note["dialog"]
      printf "verdict: %s (VmHWM, RssAnon and Private_Dirty, and no thread more: %s;\n", grows == "" ? "no growth" : "GROWS, " grows, tols
      printf "  memory moves by whole pages and the heap top by a few)\n"
    }' "$OPEN_TSV"
}

start_display
IFS=, read -r -a wanted <<<"$programs"
runs=()
for p in "${wanted[@]}"; do
  case $p in brontal|xclock|oclock|floor) runs+=("$p") ;; *) die "unknown program $p in --programs" ;; esac
done
# The floor, built with the compiler that built the program where the build
# folder names it.
floor_exe=
if [[ " ${runs[*]} " == *" floor "* ]]; then
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
  pkg-config --exists Qt6Widgets xcb || die "pkg-config finds no Qt6Widgets or xcb (./setup.sh build installs them)"
  read -r -a floor_flags <<<"$(pkg-config --cflags --libs Qt6Widgets xcb)"
  mkdir -p "$tmp/floor-build"
  floor_exe=$tmp/floor-build/floor
  "${cxx:-c++}" -std=c++20 -O2 -fPIC -o "$floor_exe" "$here/floor/duty.cpp" "${floor_flags[@]}" ||
    die "the floor did not build"
fi
for i in "${!variant_names[@]}"; do runs+=("variant:$i"); done
((${#runs[@]})) || die "nothing to run"
# The openings round needs the real program and its menu.
((openings)) && { ((openings_only)) || [[ " ${runs[*]} " == *" brontal "* ]]; } || openings=0

total=$((rounds * ${#runs[@]}))
[[ " ${runs[*]} " == *" brontal "* ]] && ((settings_rounds)) && total=$((total + 2))
((openings_only)) && total=0
eta=$((total * (seconds + 2) + (openings ? 10 + openings * 3 / 1000 + (openings / openings_every) * 6 / 10 + dialog_openings * 6 / 10 : 0)))
{
  if ((openings_only)); then
    echo "Brontal process benchmark: only the openings round, $openings x the menu and $dialog_openings x the dialog;"
  else
    echo "Brontal process benchmark: $rounds round(s) of ${#runs[@]} program(s), $seconds s each, warm-up $warmup s$( ((openings)) && echo ", then $openings openings");"
  fi
  echo "  about $( ((eta < 120)) && echo "$eta s" || echo "$(((eta + 30) / 60)) min"). Xvfb $DISPLAY 1024x768x24 + openbox$( ((session_bus)) && echo ', own session bus')."
} >&2

timed_rounds() {
  for ((r = 1; r <= rounds; r++)); do
    # Each round starts one program later, so none always runs first.
    n=${#runs[@]}
    for ((k = 0; k < n; k++)); do
      item=${runs[$(((k + r - 1) % n))]}
      case $item in
        brontal) measure "$label" "$r" brontal ;;
        xclock|oclock|floor) measure "$item" "$r" "$item" ;;
        variant:*)
          i=${item#variant:}
          read -r -a extra <<<"${variant_envs[$i]}"
          measure "$label ${variant_names[$i]}" "$r" brontal ${extra[@]+"${extra[@]}"} ;;
      esac
    done
  done
  if [[ " ${runs[*]} " == *" brontal "* ]] && ((settings_rounds)); then
    measure "$label floating" 1 brontal --ini $'[Brontal]\nFuyo=1'
    measure "$label digital+date" 1 brontal --ini $'[Brontal]\nDigital=1\nDate=1'
  fi
  [[ -n $raw_out ]] && cp "$raw" "$raw_out"

  echo
  echo "Process benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "$rounds x $seconds s (figures from second $warmup on)$( ((session_bus)) && echo ', session bus')"
  awk -F'\t' -v label="$label" -v tick_ms="$((1000 / $(getconf CLK_TCK)))" '
    function median(list,   n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    !($1 in seen) { seen[$1] = 1; order[++count] = $1 }
    {
      secs[$1] += $4; p[$1] += $5; pt[$1] += $6; pv[$1] += $7; x[$1] += $8; xt[$1] += $9; w[$1] += $11
      if ($3 >= 0) frames[$1] = frames[$1] " " $3
      hwm[$1] = hwm[$1] " " $12; anon[$1] = anon[$1] " " $13; uss[$1] = uss[$1] " " $14
      threads[$1] = $16; runs[$1]++
    }
    END {
      for (i = 1; i <= count; i++) {
        k = order[i]; m = 60 / secs[k]
        cpu[k] = p[k] / 1e6 * m; xs[k] = x[k] / 1e6 * m; sum[k] = cpu[k] + xs[k]
        stat[k] = (pt[k] + xt[k]) * tick_ms * m; wake[k] = pv[k] / secs[k]; wm[k] = w[k] / 1e6 * m
        fr[k] = frames[k] == "" ? -1 : median(frames[k])
        hw[k] = median(hwm[k]) / 1024; us[k] = median(uss[k]) / 1024; an[k] = median(anon[k]) / 1024
      }
      fmt = "%-24s %8s %7s %8s %8s %6s %8s %7s %7s %7s %7s %7s %4s\n"
      printf fmt, "", "CPU", "X", "CPU+X", "CPU+X", "WM", "wakeups", "threads", "peak", "USS", "anon", "first", ""
      printf fmt, "program", "ms/min", "ms/min", "ms/min", "(stat)", "ms/min", "per s", "", "RSS MB", "MB", "MB", "frame", "runs"
      for (i = 1; i <= count; i++) {
        k = order[i]
        printf "%-24s %8.1f %7.1f %8.1f %8.0f %6.1f %8.1f %7d %7.1f %7.2f %7.2f %7s %4d\n", k, cpu[k], xs[k], sum[k],
          stat[k], wm[k], wake[k], threads[k], hw[k], us[k], an[k], fr[k] < 0 ? "none" : sprintf("%.0fms", fr[k]), runs[k]
      }
      if ((label in seen) && ("xclock" in seen)) {
        b = label; c = "xclock"
        printf "%-24s %7.1fx %6.1fx %7.2fx %8s %6s %7.1fx %7s %6.2fx %6.2fx %6.2fx %6.2fx\n", b " / xclock",
          ratio(cpu[b], cpu[c]), ratio(xs[b], xs[c]), ratio(sum[b], sum[c]), "", "", ratio(wake[b], wake[c]), "",
          ratio(hw[b], hw[c]), ratio(us[b], us[c]), ratio(an[b], an[c]), ratio(fr[b], fr[c])
        printf "%-24s %8s %7s %8s %8s %6s %8s %7s %7s %7s %7s %7s\n", "target", "", "", "<=1.00x", "", "", "<=21/s", "",
          "<=3.00x", "<=4MB", "", "<=1.00x"
      }
      # Each program against xclock and against the floor: the CPU of the
      # program and the X server together, and the private memory.
      if (("xclock" in seen) && ("floor" in seen)) {
        printf "\n%-24s %12s %11s %11s %10s %10s %9s\n", "", "CPU+X", "CPU+X", "CPU", "X", "anon", "anon"
        printf "%-24s %12s %11s %11s %10s %10s %9s\n", "program", "/ xclock", "/ floor", "/ floor", "/ floor", "/ xclock", "/ floor"
        for (i = 1; i <= count; i++) {
          k = order[i]
          if (k == "xclock" || k == "oclock") continue
          printf "%-24s %11.2fx %10.2fx %10.2fx %9.2fx %9.2fx %8.2fx\n", k, ratio(sum[k], sum["xclock"]), ratio(sum[k], sum["floor"]),
            ratio(cpu[k], cpu["floor"]), ratio(xs[k], xs["floor"]), ratio(an[k], an["xclock"]), ratio(an[k], an["floor"])
        }
      }
    }
    function ratio(a, b) { return b > 0 ? a / b : 0 }
  ' "$raw"
  echo "CPU: run time from schedstat (ns, all threads); (stat): utime+stime of program and X server from /proc/PID/stat"
  echo "($((1000 / $(getconf CLK_TCK))) ms ticks). Rates over the steady part of all runs; memory at the end of each run and first frame (exec to"
  echo "the drawn window on the screen): medians. Private memory target: USS or anon at most 4 MB."
}

((openings_only)) || timed_rounds
status=0
if ((openings)); then
  echo
  echo "Openings, $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg): $label with the digital time and date," \
    "$openings x the menu (right click,$([[ -n $openings_submenu ]] && echo ' the character submenu,') Escape), then $dialog_openings x the dialog (from the menu, Cancel), after one of each"
  if openings "$openings" "$dialog_openings" "$openings_every"; then
    openings_report "$openings" "$dialog_openings"
  else
    [[ -s $OPEN_TSV ]] && openings_report "$openings" "$dialog_openings"
    echo "openings: FAILED: $OPEN_ERROR"
    status=1
  fi
fi
# The exit status: 1 when the openings round failed.
((status == 0))
