#!/usr/bin/env python3
"""Writes the game's icon: packaging/icons/com.skyguard.game.svg (drawn here) and PNGs of it at
the sizes desktops look for (packaging/icons/NxN/com.skyguard.game.png), rendered with
rsvg-convert (Debian package librsvg2-bin). Run from anywhere: python3 tools/gen_icons.py
"""
import os
import shutil
import subprocess
import sys

APP_ID = "com.skyguard.game"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
SIZES = [16, 32, 48, 64, 128, 256, 512]

# A dusk sky over a row of towers; the robot flies above them with its jets lit. 128 x 128
# units, drawn in simple shapes so that it still reads at 16 pixels.
TOWERS = [(8, 78), (22, 62), (36, 84), (48, 54), (64, 70), (78, 58), (92, 80), (106, 66)]


def towers():
    parts = []
    for i, (x, top) in enumerate(TOWERS):
        w = 14 if i % 2 == 0 else 12
        parts.append(f'<rect x="{x}" y="{top}" width="{w}" height="{128 - top}" fill="#1b2433"/>')
        # A few lit windows per tower.
        for row in range(top + 6, 118, 10):
            if (row // 10 + i) % 3 == 0:
                parts.append(f'<rect x="{x + 3}" y="{row}" width="3" height="4" fill="#ffd36b"/>')
            if (row // 10 + i) % 4 == 1:
                parts.append(f'<rect x="{x + w - 6}" y="{row}" width="3" height="4" fill="#ffd36b"/>')
    return "\n    ".join(parts)


SVG = f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <title>Skyguard</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2c4f8c"/>
      <stop offset="0.65" stop-color="#e0785a"/>
      <stop offset="1" stop-color="#f2b36b"/>
    </linearGradient>
    <linearGradient id="jet" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff3b0"/>
      <stop offset="0.5" stop-color="#ff9a2e"/>
      <stop offset="1" stop-color="#ff5a1f" stop-opacity="0"/>
    </linearGradient>
    <clipPath id="tile"><rect x="4" y="4" width="120" height="120" rx="24"/></clipPath>
  </defs>
  <g clip-path="url(#tile)">
    <rect x="0" y="0" width="128" height="128" fill="url(#sky)"/>
    {towers()}
    <g transform="translate(64 46) rotate(-8)">
      <path d="M-13 18 L-9 44 L-5 18 Z" fill="url(#jet)"/>
      <path d="M5 18 L9 44 L13 18 Z" fill="url(#jet)"/>
      <rect x="-30" y="-6" width="14" height="8" rx="3" fill="#c9d3df"/>
      <rect x="16" y="-6" width="14" height="8" rx="3" fill="#c9d3df"/>
      <rect x="-33" y="-4" width="6" height="4" fill="#ff7a3d"/>
      <rect x="27" y="-4" width="6" height="4" fill="#ff7a3d"/>
      <path d="M-16 -12 L16 -12 L13 18 L-13 18 Z" fill="#e7edf4" stroke="#2a3445" stroke-width="3" stroke-linejoin="round"/>
      <rect x="-9" y="-26" width="18" height="14" rx="4" fill="#e7edf4" stroke="#2a3445" stroke-width="3"/>
      <rect x="-6" y="-22" width="12" height="5" rx="2" fill="#39c6ff"/>
      <path d="M-7 -2 L7 -2 L5 8 L-5 8 Z" fill="#ff7a3d"/>
    </g>
  </g>
  <rect x="4" y="4" width="120" height="120" rx="24" fill="none" stroke="#0f1622" stroke-opacity="0.35" stroke-width="2"/>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    svg_path = os.path.join(OUT, APP_ID + ".svg")
    with open(svg_path, "w") as f:
        f.write(SVG)
    if not shutil.which("rsvg-convert"):
        sys.exit("gen_icons: rsvg-convert is missing (apt-get install librsvg2-bin); the SVG is written")
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        os.path.join(folder, APP_ID + ".png"), svg_path], check=True)


if __name__ == "__main__":
    main()
