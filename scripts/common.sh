# Shared by ./play and ./test: the build folders, one line per step, and a configure+build step
# whose full output goes to a log file that is shown only when the step fails.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# Prints "NAME: TEXT" on standard error, so that standard output stays the program's.
say() { echo "$*" >&2; }

# Shows the part of a log that tells why a step failed: every failed compile or link with its
# messages when the build says which, otherwise the end of the log.
show_log() {
  local log="$1"
  if grep -q '^FAILED: ' "$log"; then
    # Ninja's "FAILED:" blocks run up to the next progress line.
    awk '/^FAILED: /{on=1} /^\[[0-9]+\/[0-9]+\] /{on=0} on' "$log" | head -200 >&2
  else
    tail -n 60 "$log" >&2
  fi
  say "  (the whole output is in $log)"
}

# cache_differs DIR TYPE [CMAKE ARGS...]: prints the first of the build type and the project's
# -DNAME=VALUE settings that DIR's CMake cache holds otherwise (or not at all), and succeeds when
# there is one. The compilers and the toolchain file are left out: CMake stores them as full
# paths, which never read as given.
cache_differs() {
  local dir="$1" type="$2"; shift 2
  local cache="$dir/CMakeCache.txt" arg key value held
  for arg in "-DCMAKE_BUILD_TYPE=$type" "$@"; do
    [[ "$arg" =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || continue
    key="${BASH_REMATCH[1]}" value="${BASH_REMATCH[3]}"
    [[ "$key" == CMAKE_*_COMPILER || "$key" == CMAKE_TOOLCHAIN_FILE ]] && continue
    held="$(grep -m1 "^$key:" "$cache" 2>/dev/null | cut -d= -f2-)" || true
    if [ "$held" != "$value" ]; then
      echo "$key=${held:-(unset)}, wanted $value"
      return 0
    fi
  done
  return 1
}

# configure_and_build DIR TYPE [CMAKE ARGS...]: configures DIR once (and again when its cache was
# made with other settings, say by an older version of this script), then builds it, printing
# "configuring" and a progress count of the build steps; returns non-zero on failure.
configure_and_build() {
  local dir="$1"; shift
  local type="$1"; shift
  local name="${dir#"$root"/}"
  mkdir -p "$dir"
  local differs=""
  if [ -f "$dir/build.ninja" ]; then differs="$(cache_differs "$dir" "$type" "$@" || true)"; fi
  if [ ! -f "$dir/build.ninja" ] || [ -n "$differs" ]; then
    if [ -n "$differs" ]; then
      say "$name: configured otherwise ($differs): configuring again ($type)"
    else
      say "$name: configuring ($type)"
    fi
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" \
      >"$dir/configure.log" 2>&1; then
      say "$name: configuring failed"
      show_log "$dir/configure.log"
      return 1
    fi
  fi
  local log="$dir/build.log"
  local status
  # Ninja's "[done/total]" lines become one progress line: rewritten in place on a terminal,
  # every tenth of the way elsewhere (CI logs).
  cmake --build "$dir" -j "$jobs" -- -k 0 2>&1 | tee "$log" | awk -v name="$name" -v tty="$([ -t 2 ] && echo 1)" '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2, length($1) - 2), n, "/")
      if (n[1] == 0) next
      if (tty) { printf "\r%s: building %d/%d", name, n[1], n[2] > "/dev/stderr"; shown = 1 }
      else if (n[2] > 0 && int(n[1] * 10 / n[2]) > last) { last = int(n[1] * 10 / n[2]); printf "%s: building %d/%d\n", name, n[1], n[2] > "/dev/stderr" }
      done = n[1]; total = n[2]
    }
    END {
      if (shown) printf "\r%s: built %d/%d steps\033[K\n", name, done, total > "/dev/stderr"
      else if (done == 0) printf "%s: up to date\n", name > "/dev/stderr"
    }'
  status="${PIPESTATUS[0]}"
  if [ "$status" -ne 0 ]; then
    say "$name: the build failed"
    show_log "$log"
    return "$status"
  fi
  # Warnings do not fail a local build, but they are worth a line.
  local warnings
  warnings="$(grep -c 'warning: ' "$log" || true)"
  [ "$warnings" -gt 0 ] && say "$name: $warnings compiler warnings (see $log)"
  return 0
}

# build_game: the game alone in build-release, as ./play builds it for a player (and ./test
# checks that it still builds so): its libraries compiled in batches, over one precompiled header
# of the standard library and GLM, at -O2, since the first build is the player's wait and -O3
# makes it a tenth longer.
build_game() {
  configure_and_build "$root/build-release" Release -DSKYGUARD_GAME_ONLY=ON -DSKYGUARD_UNITY_BUILD=ON \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
}

# web_configure_and_build DIR TYPE PREFIX: the browser build, with emscripten's CMake toolchain
# and the libraries scripts/deps-web made in PREFIX.
web_configure_and_build() {
  local dir="$1" type="$2" prefix="$3"
  # Debian's node-acorn lives there; a Node.js from elsewhere does not look in it.
  NODE_PATH=/usr/share/nodejs configure_and_build "$dir" "$type" \
    -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
    -DSKYGUARD_WEB_PREFIX="$prefix"
}

# install_packages NAME PACKAGE...: installs with apt-get those of the packages that are missing,
# saying which under NAME; apt's own output goes to a log shown only when it fails.
install_packages() {
  local name="$1"; shift
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "$name: all $# installed"
    return 0
  fi
  local log="${TMPDIR:-/tmp}/skyguard-deps.log"
  say "$name: installing ${missing[*]} (log: $log)"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { say "$name: not root and no sudo; install: ${missing[*]}"; return 1; }
    sudo=(sudo)
  fi
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    say "$name: installing failed (the whole output is in $log)"
    return 1
  fi
}
