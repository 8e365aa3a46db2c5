"""The city map's geometry as the engine reads it (src/city/CityMap.h): a grid of square cells,
row 0 the north edge, column 0 the west edge, centred on the origin, x east and z north. The
size of a cell and of the grid come from the map file itself, so moving the map's edges moves
every generated position with it."""
import os

MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "city", "Downtown.city")


def _read(path):
    size, grid, in_grid = None, [], False
    with open(path) as f:
        for line in f.read().split("\n"):
            line = line.rstrip("\r")
            if in_grid:
                if line:
                    grid.append(line)
                continue
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "cell":
                size = float(words[1])
            elif words[0] == "grid":
                in_grid = True
    if size is None or not grid:
        raise SystemExit(f"{path}: needs a \"cell\" size and a grid")
    return size, len(grid), len(grid[0])


CELL, ROWS, COLUMNS = _read(MAP)


def cell(row, col, y=0.0):
    """The centre of a cell at height y, as [x, y, z] rounded to the centimetre."""
    return [round((col + 0.5 - COLUMNS * 0.5) * CELL, 2), y, round((ROWS * 0.5 - row - 0.5) * CELL, 2)]
