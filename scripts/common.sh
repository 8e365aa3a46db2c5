# Shared by ./play and ./test: the build folders and a configure+build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

configure_and_build() {
  local dir="$1"; shift
  local type="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" -j "$jobs" -- -k 0 | grep -v -E '^\[[0-9]+/[0-9]+\] ' || true
  return "${PIPESTATUS[0]}"
}
