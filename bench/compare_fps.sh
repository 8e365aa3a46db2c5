#!/bin/bash
# Frame rates of two builds side by side: each round runs every case once with the old binaries
# and once with the new (which goes first alternates from round to round, so that a machine
# getting busier or quieter weighs on both alike), then prints each case's median of each.
#   bench/compare_fps.sh OLD_DIR NEW_DIR [ROUNDS]
# OLD_DIR and NEW_DIR hold play_frame and peer_city (a build tree's bench/ folder, or copies of
# its binaries). Environment: CORES (taskset list, default 0,1), FRAMES (play_frame --frames,
# default 300), CASES (a subset of: l3_075 l3_100 l3_075_aa fight_075 peer; default all).
# Pinned to CORES with one llvmpipe thread per core, under xvfb-run at 1280x720.
set -eu
old="${1:?usage: compare_fps.sh OLD_DIR NEW_DIR [ROUNDS]}"
new="${2:?usage: compare_fps.sh OLD_DIR NEW_DIR [ROUNDS]}"
rounds="${3:-5}"
CORES="${CORES:-0,1}"
FRAMES="${FRAMES:-300}"
CASES="${CASES:-l3_075 l3_100 l3_075_aa fight_075 peer}"
LP_NUM_THREADS=$(echo "$CORES" | awk -F, '{n=0; for(i=1;i<=NF;i++){ if (split($i,r,"-")==2) n+=r[2]-r[1]+1; else n++ } print n}')
export LP_NUM_THREADS
out=$(mktemp -d)

# run CASE DIR: one run of a case with a build's binaries; prints its frames a second and the CPU
# milliseconds a frame of all its threads (play_frame's cpu_ms_per_frame; "-" for peer_city). On a
# shared machine the CPU time drifts less than the wall clock: time other processes take from
# the pinned cores does not count in it.
run() {
  local args
  case "$1" in
    l3_075) args=(play_frame --window --scale 0.75 --antialias off --frames "$FRAMES") ;;
    l3_100) args=(play_frame --window --scale 1.0 --antialias off --frames "$FRAMES") ;;
    l3_075_aa) args=(play_frame --window --scale 0.75 --antialias on --frames "$FRAMES") ;;
    fight_075) args=(play_frame --fight --window --scale 0.75 --antialias off --frames "$FRAMES") ;;
    peer) args=(peer_city --window) ;;
    *) echo "unknown case $1" >&2; return 1 ;;
  esac
  local bin="$2/${args[0]}"
  local line
  line=$(taskset -c "$CORES" xvfb-run -a -s "-screen 0 1280x720x24" "$bin" "${args[@]:1}" 2>/dev/null |
    grep -E '^(PLAY|BENCH)_SUMMARY' | tail -1)
  if [ "$1" = peer ]; then
    echo "$line" | sed -n 's/.*render_ms_med=\([0-9.]*\).*/\1/p' | awk '{ if ($1 > 0) printf "%.1f -\n", 1000 / $1 }'
  else
    echo "$line" | sed -n 's/.* fps=\([0-9.]*\).*cpu_ms_per_frame=\([0-9.]*\).*/\1 \2/p'
  fi
}

for ((r = 1; r <= rounds; r++)); do
  for c in $CASES; do
    if ((r % 2)); then order="old new"; else order="new old"; fi
    for which in $order; do
      dir=$old; [ "$which" = new ] && dir=$new
      v=$(run "$c" "$dir")
      set -- ${v:-nan -}
      echo "$1" >>"$out/$c.$which"
      [ "$2" = - ] || echo "$2" >>"$out/$c.$which.cpu"
      echo "round $r $c $which ${v:-failed}" >&2
    done
  done
done

median() { [ -f "$1" ] || { echo -; return; }; sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
change() { awk -v o="$1" -v n="$2" 'BEGIN { if (o + 0 > 0 && n + 0 > 0) printf "%+.0f%%", 100 * (n - o) / o; else print "-" }'; }
printf "%-10s %7s %7s %6s   %7s %7s %6s   %s\n" case fps_old fps_new change cpu_old cpu_new change "fps runs (old | new)"
for c in $CASES; do
  o=$(median "$out/$c.old"); n=$(median "$out/$c.new")
  co=$(median "$out/$c.old.cpu"); cn=$(median "$out/$c.new.cpu")
  printf "%-10s %7s %7s %6s   %7s %7s %6s   %s | %s\n" "$c" "$o" "$n" "$(change "$o" "$n")" "$co" "$cn" \
    "$(change "$co" "$cn")" "$(tr '\n' ' ' <"$out/$c.old")" "$(tr '\n' ' ' <"$out/$c.new")"
done
echo "(medians of $rounds alternated runs; fps: frames a second (peer: peer_city's render frames a second from its median render time); cpu: CPU ms a frame of all threads; cores $CORES, LP_NUM_THREADS=$LP_NUM_THREADS)"
rm -rf "$out"
