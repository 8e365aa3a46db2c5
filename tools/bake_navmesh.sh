#!/bin/sh
# Bakes the city's navigation mesh and ships it as assets/city/Downtown.navmesh, so that a first
# start loads it instead of baking. The game checks it against a hash of the map's walkable
# geometry and the bake settings, and bakes on its own when they changed: run this again after
# changing the map or the NavMeshSurface settings in assets/prefabs/City.json.
#   tools/bake_navmesh.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/skyguard" --headless --assets "$root/assets" --data-dir "$data" --scene CityView --frames 1 >/dev/null
baked="$data/cache/navmesh-City-Downtown.bin"
if [ -f "$baked" ]; then
  cp "$baked" "$root/assets/city/Downtown.navmesh"
  echo "assets/city/Downtown.navmesh baked again"
else
  echo "assets/city/Downtown.navmesh is current"
fi
