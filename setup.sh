#!/usr/bin/env bash
# One entry point for people and CI:
#   ./setup.sh start   install what is missing, build, start the clock
#   ./setup.sh test    install what is missing, build, run every test
#   ./setup.sh build   install what is missing and build
#   ./setup.sh bench   install what is missing, build, run the benchmarks
#   ./setup.sh package install what is missing, build, make the Debian package in build/
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
command=${1:-}
case "$command" in start|test|build|bench|package) ;; *)
  echo "usage: $0 start|test|build|bench|package" >&2; exit 2 ;;
esac

jobs=$(nproc 2>/dev/null || echo 2)

install_missing() {
  local missing=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < packages.txt
  ((${#missing[@]})) || return 0
  echo "setup: installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root or install sudo to add: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# The test command asks for the tests and the benchmarks (so that they keep
# building), the bench command for the benchmarks; the others build the program.
build_main() {
  local wanted=()
  case "$command" in
    test) wanted=(-DBRONTAL_TESTS=ON -DBRONTAL_BENCH=ON) ;;
    bench) wanted=(-DBRONTAL_BENCH=ON) ;;
  esac
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${wanted[@]}" >/dev/null
  cmake --build build -j "$jobs"
}

run_tests() {
  # The main suite runs last, so its summary closes the output.
  echo "== short fuzzing runs =="
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRONTAL_ENGINE_ONLY=ON -DBRONTAL_FUZZ=ON -DBRONTAL_TESTS=OFF -DBRONTAL_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" --timeout 600)
  echo "== engine and settings tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRONTAL_ENGINE_ONLY=ON -DBRONTAL_SANITIZE=ON \
    -DBRONTAL_TESTS=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" --timeout 600)
  echo "== tests =="
  (cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
}

install_missing
build_main
case "$command" in
  build) ;;
  test) run_tests ;;
  bench) bench/run.sh build ;;
  package)
    (cd build && cpack --config CPackConfig.cmake -B "$PWD")
    echo "setup: the package is $(ls -t build/brontal_*.deb | head -n 1)" ;;
  start)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "setup: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set): Brontal is a desktop clock and needs a graphical session." >&2
      echo "setup: it is built at build/ui/brontal; start it from a desktop session." >&2
      exit 1
    fi
    exec build/ui/brontal ;;
esac
